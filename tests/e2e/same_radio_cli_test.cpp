// One transfer, one radio, from the command line against virtual radios: a
// write that starts again after the radio stopped answering goes on only with
// the radio it began writing, on the device it opened at the start.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <thread>

namespace zt::test {
namespace {

using nlohmann::json;

struct SameRadioCli : ::testing::Test {
    TempDir dir;
    SameRadioCli() {
        copyInstallation(dir / "root");
        std::filesystem::create_directories(dir / "m");
    }
    QString path(const std::string& name) const { return QString::fromStdString((dir / name).string()); }

    void startCli(QProcess& p, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        p.setProcessEnvironment(env);
        p.start(programPath("zt640hn-cli"), QStringList{"--root", path("root"), "--history", "sqlite:" + path("h.sqlite")} + args);
        waitForStart(p, "zt640hn-cli");
    }
    CliRun cli(const QStringList& args) {
        QProcess p;
        startCli(p, args);
        waitForEnd(p, "zt640hn-cli " + args.join(' ').toStdString(), 120);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
                p.readAllStandardError().toStdString()};
    }
    /// Starts a write of club.dat on `port` and returns once it has written a few percent.
    void startWrite(QProcess& p, const QString& port) {
        startCli(p, {"--retries", "8", "--port", port, "write", path("club.dat")});
        p.setReadChannel(QProcess::StandardError);
        readUntil(p, [](const QByteArray& got) { return got.contains("\n3%"); }, "the write to reach 3%", 60);
    }
    /// Whether `memory` holds the channels of club.dat (0x0010-0x1D5F: slots and bitmaps).
    bool holdsClub(const std::filesystem::path& memory) {
        const auto club = fileBytes(dir / "club.img");
        const auto held = fileBytes(memory);
        return club.size() == 8192 && held.size() == 8192 &&
               std::equal(club.begin() + 0x10, club.begin() + 0x1D60, held.begin() + 0x10);
    }
};

TEST_F(SameRadioCli, AnotherRadioPluggedInDuringAWriteIsNotWrittenAndTheFirstIsNamedHalfWritten) {
    ASSERT_EQ(cli({"new", "-o", path("club.dat")}).exitCode, 0);
    ASSERT_EQ(cli({"image-pack", path("club.dat"), "-o", path("club.img")}).exitCode, 0);
    RadioProcess queue({"--radios", "2", "--serial", "SIM-A000001", "--memory-dir", path("m"), "--baud", "9600"});
    QProcess p;
    startWrite(p, queue.device());
    // The first radio is pulled out; two seconds later the second answers.
    queue.unplug();
    waitForEnd(p, "the write", 120);
    EXPECT_EQ(p.exitCode(), 1);
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(err.find("The radio on the cable is now SIM-A000002, not SIM-A000001, which was being written: "
                       "SIM-A000001 is half-written."),
              std::string::npos)
        << err;
    queue.stop();
    EXPECT_FALSE(holdsClub(dir / "m" / "SIM-A000002.img"));
    EXPECT_FALSE(holdsClub(dir / "m" / "SIM-A000001.img"));

    // The history names the half-written radio.
    const json h = json::parse(cli({"--json", "history", "--operation", "write"}).out, nullptr, false);
    ASSERT_TRUE(h.is_object());
    ASSERT_EQ(h["entries"].size(), 1u);
    EXPECT_EQ(h["entries"][0]["serial"], "SIM-A000001");
    EXPECT_EQ(h["entries"][0]["result"], "failed");
    EXPECT_GT(h["entries"][0]["progress"].get<int>(), 0);
}

TEST_F(SameRadioCli, APortNameMovedToAnotherDeviceBetweenTriesIsNotFollowed) {
    ASSERT_EQ(cli({"new", "-o", path("club.dat")}).exitCode, 0);
    ASSERT_EQ(cli({"image-pack", path("club.dat"), "-o", path("club.img")}).exitCode, 0);
    std::filesystem::create_directories(dir / "n");
    RadioProcess first({"--radios", "1", "--serial", "SIM-A000001", "--memory-dir", path("m"), "--baud", "9600"});
    RadioProcess second({"--radios", "1", "--serial", "SIM-B000001", "--memory-dir", path("n")});
    const auto link = dir / "cable";
    std::filesystem::create_symlink(first.device().toStdString(), link);
    QProcess p;
    startWrite(p, path("cable"));
    // The radio stops answering, and the name now leads to another radio.
    first.pause();
    std::filesystem::remove(link);
    std::filesystem::create_symlink(second.device().toStdString(), link);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    first.resume();
    waitForEnd(p, "the write", 120);
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << err;
    first.stop();
    second.stop();
    EXPECT_TRUE(holdsClub(dir / "m" / "SIM-A000001.img"));
    EXPECT_FALSE(holdsClub(dir / "n" / "SIM-B000001.img"));
}

TEST_F(SameRadioCli, AWriteOfWhatChangedSendsOnlyTheBlocksThatDiffer) {
    ASSERT_EQ(cli({"new", "-o", path("club.dat")}).exitCode, 0);
    ASSERT_EQ(cli({"image-pack", path("club.dat"), "-o", path("club.img")}).exitCode, 0);
    RadioProcess radio({});
    const auto write = [&] {
        return cli({"--json", "--quiet", "--verify", "--port", radio.device(), "write", "--changed-only", path("club.dat")});
    };
    const CliRun first = write();
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const json answer = json::parse(first.out, nullptr, false);
    EXPECT_EQ(answer["verified"], true);
    const int sent = answer["blocksWritten"].get<int>();
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, 477);
    // Written again: the radio holds the file already.
    const CliRun again = write();
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(json::parse(again.out, nullptr, false)["blocksWritten"], 0);
    // Each write was read first, and the history keeps that read beside the write.
    const json reads = json::parse(cli({"--json", "history", "--operation", "read"}).out, nullptr, false);
    EXPECT_EQ(reads["entries"].size(), 2u);
    // The radio holds the file.
    const CliRun diff = cli({"--port", radio.device(), "diff", path("club.dat"), "radio"});
    EXPECT_EQ(diff.exitCode, 0) << diff.out << diff.err;
}

} // namespace
} // namespace zt::test
