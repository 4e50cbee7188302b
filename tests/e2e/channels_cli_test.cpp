// The channel commands of the command-line program, run as a user would:
// check (and repair), export-csv and import-csv, with their exit codes.
#include "tests/e2e/waits.h"
#include "tests/support/temp_dir.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int code = -1;
    std::string out;
    std::string err;
};

class ChannelsCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The program writes its settings file: work on a copy of the installation.
        fs::copy(ZT_ROOT_DIR, dir / "root", fs::copy_options::recursive);
        ASSERT_EQ(run({"new", "-o", path("a.dat")}).code, 0);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    CliRun run(const QStringList& args) {
        QProcess p;
        p.setProgram(QString::fromStdString((dir / "root" / "V310" / "zt640hn-cli").string()));
        p.setArguments(QStringList{"--root", QString::fromStdString(path("root"))} + args);
        p.start();
        zt::test::waitForEnd(p, "zt640hn-cli " + args.join(' ').toStdString());
        return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
    }
    CliRun run(std::initializer_list<std::string> args) {
        QStringList list;
        for (const auto& a : args) list << QString::fromStdString(a);
        return run(list);
    }
    void patch(const std::string& file, std::size_t offset, const std::string& bytes) {
        std::fstream f(path(file), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(offset));
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string read(const std::string& file) {
        std::ifstream f(path(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    void write(const std::string& file, const std::string& text) {
        std::ofstream(path(file), std::ios::binary) << text;
    }
    zt::test::TempDir dir;
};

// Receive frequency of slot 1 of group g: 18 + g * 60 * 38 + 4; transmit 8 further.
std::size_t rxOffset(int g) { return 18 + static_cast<std::size_t>(g) * 60 * 38 + 4; }

TEST_F(ChannelsCli, CheckListsRepairsAndSaves) {
    CliRun clean = run({"check", path("a.dat")});
    EXPECT_EQ(clean.code, 0);
    EXPECT_EQ(clean.out, "All frequencys is in of range.\n");

    patch("a.dat", rxOffset(0), "29800000");
    patch("a.dat", rxOffset(2) + 8, "FFFFFFFF");
    const std::string faulty = read("a.dat");
    CliRun found = run({"check", path("a.dat")});
    EXPECT_EQ(found.code, 4);
    EXPECT_EQ(found.out, "A01 RX 29800000 -> 29.700000\nC01 TX FFFFFFFF -> 28.000000\n");
    EXPECT_EQ(read("a.dat"), faulty);

    CliRun fixed = run({"check", path("a.dat"), "--fix", "-o", path("b.dat")});
    EXPECT_EQ(fixed.code, 0) << fixed.err;
    EXPECT_EQ(read("a.dat"), faulty);
    EXPECT_EQ(run({"check", path("b.dat")}).code, 0);
    EXPECT_EQ(read("b.dat").substr(rxOffset(0), 16), "2970000028015000");
    EXPECT_EQ(read("b.dat").substr(rxOffset(2), 16), "2811500028000000");
}

TEST_F(ChannelsCli, CsvRoundTripAndRejectedRows) {
    write("in.csv", "Location,Name,Frequency,Duplex,Offset,Skip,Comment,Tone,Mode\r\n"
                    "67,B07,28.5,+,0.1,S,,88.5,FM\r\n"
                    "68,B08,31,,0,,,,FM\r\n"
                    "61,B01,28.145,,0,,,,FM\r\n");
    CliRun imp = run({"import-csv", path("in.csv"), "--into", path("a.dat"), "-o", path("b.dat")});
    EXPECT_EQ(imp.code, 0) << imp.err;
    EXPECT_EQ(imp.out, "line 3: Frequency 31: Frequency is out of range.\n");
    EXPECT_NE(imp.err.find("columns ignored: Tone, Mode"), std::string::npos) << imp.err;

    CliRun exp = run({"export-csv", path("b.dat"), "-o", path("b.csv")});
    EXPECT_EQ(exp.code, 0);
    const std::string csv = read("b.csv");
    EXPECT_NE(csv.find("\r\n67,B07,28.500000,+,0.100000,S,,B,7,0,1,0,0,0,0\r\n"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("B08"), std::string::npos);

    EXPECT_EQ(run({"import-csv", path("b.csv"), "--into", path("a.dat"), "-o", path("c.dat")}).code, 0);
    EXPECT_EQ(run({"export-csv", path("c.dat")}).out, csv);
}

TEST_F(ChannelsCli, AListNumberedFromZeroImportsWhole) {
    // As the multi-radio programmer exports it: locations from 0, its own columns.
    write("zero.csv", "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,Skip,Comment,Mode\r\n"
                      "0,Calling,28.015000,,0.000000,,88.5,,,USB\r\n"
                      "1,Beacon,28.200000,,0.000000,,88.5,S,,CW\r\n"
                      "2,Repeater,29.620000,-,0.100000,Tone,88.5,,Club output,FM\r\n");
    for (const char* lang : {"en", "zh"}) {
        CliRun imp = run({"--lang", lang, "import-csv", path("zero.csv"), "--into", path("a.dat"), "--group", "C",
                          "-o", path("b.dat")});
        EXPECT_EQ(imp.code, 0) << imp.err;
        EXPECT_EQ(imp.out, "");
        const char* shift = lang == std::string("en") ? "locations 0..2 taken as channels 1..3\n"
                                                      : "位置 0..2 作为信道 1..3\n";
        EXPECT_NE(imp.err.find(shift), std::string::npos) << imp.err;
    }
    const std::string csv = run({"export-csv", path("b.dat")}).out;
    EXPECT_NE(csv.find("\r\n121,C01,28.015000,,0.000000,,,C,1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n122,C02,28.200000,,0.000000,S,,C,2,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n123,C03,29.620000,-,0.100000,,,C,3,"), std::string::npos) << csv;
}

TEST_F(ChannelsCli, RefusalsHaveTheirExitCodes) {
    write("nofreq.csv", "Location,Name\r\n1,x\r\n");
    write("short.dat", "V310");
    const struct {
        std::vector<std::string> args;
        int code;
        const char* err;
    } cases[] = {
        {{"check", path("missing.dat")}, 3, "file error."},
        {{"check", path("short.dat")}, 3, ""},
        {{"export-csv", path("missing.dat")}, 3, "file error."},
        {{"import-csv", path("nofreq.csv"), "--into", path("a.dat")}, 3, "no Frequency column"},
        {{"import-csv", path("missing.csv"), "--into", path("a.dat")}, 3, "file error."},
        {{"import-csv", path("nofreq.csv")}, 2, "import-csv needs --into FILE"},
        {{"import-csv", path("nofreq.csv"), "--into", path("a.dat"), "--group", "G"}, 2, "A..F"},
        {{"check"}, 2, "usage"},
    };
    const std::string before = read("a.dat");
    for (const auto& c : cases) {
        QStringList args;
        for (const auto& a : c.args) args << QString::fromStdString(a);
        SCOPED_TRACE(args.join(' ').toStdString());
        CliRun r = run(args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(read("a.dat"), before);
}

} // namespace
