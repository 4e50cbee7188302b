// A write is in the history before its first block: a program killed during
// the write (power gone, a crash, kill -9) leaves its radio named half-written
// at the next start, from the single write as from the bench.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <thread>

namespace zt::test {
namespace {

using nlohmann::json;

struct WriteAheadCli : ::testing::Test {
    TempDir dir;
    WriteAheadCli() { copyInstallation(dir / "root"); }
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
    /// The entries of `operation`, newest first, as the next command sees them.
    json entries(const QString& operation) {
        const CliRun r = cli({"--json", "history", "--operation", operation});
        const json h = json::parse(r.out, nullptr, false);
        return h.is_object() ? h["entries"] : json::array();
    }
};

TEST_F(WriteAheadCli, AWriteKilledPartWayIsHalfWrittenAtTheNextStart) {
    ASSERT_EQ(cli({"new", "-o", path("club.dat")}).exitCode, 0);
    RadioProcess radio({"--radios", "1", "--serial", "SIM-K000001", "--baud", "9600"});
    QProcess p;
    startCli(p, {"--port", radio.device(), "write", path("club.dat")});
    p.setReadChannel(QProcess::StandardError);
    readUntil(p, [](const QByteArray& got) { return got.contains("\n5%"); }, "the write to reach 5%", 60);
    p.kill();
    waitForEnd(p, "the killed write", 30);

    const json e = entries("write");
    ASSERT_EQ(e.size(), 1u) << e.dump();
    EXPECT_EQ(e[0]["serial"], "SIM-K000001");
    EXPECT_EQ(e[0]["result"], "failed");
    EXPECT_EQ(e[0]["halfWritten"], true);
    EXPECT_NE(e[0]["reason"].get<std::string>().find("half-written"), std::string::npos) << e[0].dump();
    EXPECT_NE(cli({"history"}).out.find("HALF-WRITTEN"), std::string::npos);
}

TEST_F(WriteAheadCli, ABenchKilledDuringAWriteLeavesTheBackupAndTheHalfWrittenRadio) {
    ASSERT_EQ(cli({"new", "-o", path("club.dat")}).exitCode, 0);
    RadioProcess radio({"--radios", "1", "--serial", "SIM-K000002", "--baud", "9600"});
    QProcess p;
    startCli(p, {"bench", path("club.dat"), "--port", radio.device(), "--count", "1"});
    p.setReadChannel(QProcess::StandardError);
    readUntil(p, [](const QByteArray& got) { return got.contains("Writing"); }, "the bench's write to start", 90);
    // A second into the write (about a tenth of it at 9600 baud).
    std::this_thread::sleep_for(std::chrono::seconds(1));
    p.kill();
    waitForEnd(p, "the killed bench", 30);

    // The backup was recorded the moment it was read, with its image.
    const json reads = entries("read");
    ASSERT_EQ(reads.size(), 1u) << reads.dump();
    EXPECT_EQ(reads[0]["result"], "completed");
    EXPECT_EQ(reads[0]["serial"], "SIM-K000002");
    EXPECT_TRUE(reads[0]["imageSha256"].is_string());
    const json bench = entries("bench");
    ASSERT_EQ(bench.size(), 1u) << bench.dump();
    EXPECT_EQ(bench[0]["serial"], "SIM-K000002");
    EXPECT_EQ(bench[0]["halfWritten"], true);
}

} // namespace
} // namespace zt::test
