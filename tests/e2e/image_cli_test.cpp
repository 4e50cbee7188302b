// The radio memory as a file: image-pack and image-unpack of zt640hn-cli, and
// the virtual radio serving such a file on a pseudo-terminal.
#include "document/data_file.h"
#include "link/frame_codec.h"
#include "image/radio_image.h"
#include "tests/e2e/cli_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_app.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>

#include <fstream>
#include <iterator>

namespace zt {
namespace {

using test::TempDir;
using test::readUntil;
using test::waitForEnd;
using test::waitForWritten;

struct CliRun {
    int exitCode;
    QString err;
};

// Every run writes the settings file of its root: a root of this test's own,
// so that the build's root never changes under tests that copy it.
CliRun cli(const QStringList& args) {
    static const test::InstallCopy install;
    const test::RunResult r = install.cli(QStringList{"--lang", "en"} + args);
    return {r.exitCode, QString::fromStdString(r.err)};
}

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ImageCli, PackThenUnpackGivesTheDocumentBack) {
    TempDir dir;
    for (const char* band : {"0", "1"}) {
        SCOPED_TRACE(band);
        ASSERT_EQ(cli({"new", "--band", band, "-o", q(dir / "a.dat")}).exitCode, 0);
        ASSERT_EQ(cli({"image-pack", q(dir / "a.dat"), "-o", q(dir / "a.img")}).exitCode, 0);
        const auto image = fileBytes(dir / "a.img");
        ASSERT_EQ(image.size(), image::kImageSize);
        EXPECT_EQ(image[0x1D87], band[0] - '0');
        ASSERT_EQ(cli({"image-unpack", q(dir / "a.img"), "-o", q(dir / "b.dat")}).exitCode, 0);

        const auto a = readRecordFile(dir / "a.dat");
        const auto b = readRecordFile(dir / "b.dat");
        ASSERT_TRUE(a && b);
        EXPECT_EQ(b->GroupChannelCount, a->GroupChannelCount);
        for (int g = 0; g < kGroupCount; ++g)
            for (int s = 1; s <= a->GroupChannelCount[g]; ++s) EXPECT_EQ(b->slot(g, s), a->slot(g, s));
        EXPECT_EQ(b->OptionSettings, a->OptionSettings);
        EXPECT_EQ(b->BacklightColor, a->BacklightColor);
        EXPECT_EQ(b->LocalInformation, a->LocalInformation);
        EXPECT_EQ(b->ModelInfo.BandCode, a->ModelInfo.BandCode);
    }
}

TEST(ImageCli, RefusesFilesItCannotUse) {
    TempDir dir;
    {
        std::ofstream(dir / "short.img", std::ios::binary) << std::string(8191, '\xFF');
        std::ofstream(dir / "bad.dat", std::ios::binary) << "V310 too short";
    }
    struct Case {
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {{"image-unpack", q(dir / "short.img"), "-o", q(dir / "x.dat")}, 3},
        {{"image-unpack", q(dir / "missing.img"), "-o", q(dir / "x.dat")}, 3},
        {{"image-pack", q(dir / "bad.dat"), "-o", q(dir / "x.img")}, 3},
        {{"image-pack", q(dir / "missing.dat"), "-o", q(dir / "x.img")}, 3},
        {{"image-pack", q(dir / "bad.dat")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "x.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.img"));
}

/// Reads exactly n bytes from the port.
QByteArray readBytes(QSerialPort& port, int n) {
    return readUntil(
        port, [n](const QByteArray& got) { return got.size() >= n; },
        "a reply of " + std::to_string(n) + " bytes from the radio", 30);
}

QByteArray exchange(QSerialPort& port, const link::frames::Bytes& frame, int replyLength) {
    port.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    waitForWritten(port, "a frame to the radio", 30);
    return readBytes(port, replyLength);
}

QByteArray asBytes(const link::frames::Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// The radio serves a packed image at the pace of a 9600-baud line, stores a
// written block and keeps its memory file on leaving programming and on exit.
TEST(ImageCli, VirtualRadioServesItsMemoryFile) {
    test::testApp(); // the serial port's notifiers
    TempDir dir;
    ASSERT_EQ(cli({"new", "-o", q(dir / "a.dat")}).exitCode, 0);
    ASSERT_EQ(cli({"image-pack", q(dir / "a.dat"), "-o", q(dir / "radio.img")}).exitCode, 0);
    const auto packed = fileBytes(dir / "radio.img");

    QProcess radio;
    radio.start(QStringLiteral(ZT_PROGRAM_DIR "/zt640hn-radio"),
                {"--pty", "--memory", q(dir / "radio.img"), "--baud", "9600", "--log", q(dir / "frames.log")});
    const QByteArray first = readUntil(
        radio, [](const QByteArray& got) { return got.contains('\n'); }, "the virtual radio's device path", 30);
    const QString device = QString::fromLocal8Bit(first.left(first.indexOf('\n'))).trimmed();
    ASSERT_TRUE(device.startsWith("/dev/")) << device.toStdString();

    QSerialPort port(device);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    EXPECT_EQ(exchange(port, link::frames::programFrame(), 1), QByteArray(1, 0x06));
    EXPECT_EQ(exchange(port, link::frames::identRequestFrame(), 14), QByteArray("P6351   V310  "));

    QElapsedTimer clock;
    clock.start();
    const QByteArray block = exchange(port, link::frames::readBlockFrame(0x1D80, 64), 69);
    // 4 bytes out and 69 back at 10 bits a byte cannot take less than 76 ms.
    EXPECT_GE(clock.elapsed(), 76 - 1);
    EXPECT_EQ(block, asBytes(link::frames::blockFrame(0x1D80, std::span(packed).subspan(0x1D80, 64))));

    const link::frames::Bytes data(16, 0x5A);
    EXPECT_EQ(exchange(port, link::frames::blockFrame(0x0100, data), 1), QByteArray(1, 0x06));
    EXPECT_EQ(exchange(port, link::frames::leaveFrame(), 1), QByteArray(1, 0x06));
    port.close();
    auto saved = fileBytes(dir / "radio.img");
    ASSERT_EQ(saved.size(), image::kImageSize);
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + 0x100, saved.begin() + 0x110), data);

    // A client of its own after the first one left, then the end of the run.
    QSerialPort again(device);
    ASSERT_TRUE(again.open(QIODevice::ReadWrite));
    EXPECT_EQ(exchange(again, link::frames::programFrame(), 1), QByteArray(1, 0x06));
    EXPECT_EQ(exchange(again, link::frames::blockFrame(0x0200, data), 1), QByteArray(1, 0x06));
    again.close();
    radio.terminate();
    waitForEnd(radio, "the virtual radio", 30);
    EXPECT_EQ(radio.exitCode(), 0);
    saved = fileBytes(dir / "radio.img");
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + 0x200, saved.begin() + 0x210), data);

    // One line per frame each way, a microsecond clock and the bytes in hex.
    std::ifstream log(dir / "frames.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_NE(lines[0].find(" RX 50 52 4F 47 52 41 4D"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" TX 06"), std::string::npos) << lines[1];
    long long previous = 0;
    for (const std::string& line : lines) {
        const long long t = std::stoll(line);
        EXPECT_GE(t, previous);
        previous = t;
    }
}

} // namespace
} // namespace zt
