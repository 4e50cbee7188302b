// The dealer's bench from the command line against virtual radios queued on
// two lines: every radio verified, written with its own unit lines and in
// the history; a radio pulled out during its write reported and recorded
// as half-written.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace zt::test {
namespace {

using nlohmann::json;

struct BenchCli : ::testing::Test {
    TempDir dir;
    BenchCli() {
        copyInstallation(dir / "root");
        std::filesystem::create_directories(dir / "a");
        std::filesystem::create_directories(dir / "b");
    }
    QString path(const std::string& name) const { return QString::fromStdString((dir / name).string()); }

    void startCli(QProcess& p, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        p.setProcessEnvironment(env);
        p.start(programPath("zt640hn-cli"), QStringList{"--root", path("root"), "--history", "sqlite:" + path("h.sqlite")} + args);
        waitForStart(p, "zt640hn-cli");
    }
    CliRun cli(const QStringList& args, int seconds = 120) {
        QProcess p;
        startCli(p, args);
        waitForEnd(p, "zt640hn-cli " + args.join(' ').toStdString(), seconds);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
                p.readAllStandardError().toStdString()};
    }
    std::vector<json> lines(const std::string& out) {
        std::vector<json> v;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) v.push_back(json::parse(line, nullptr, false));
        return v;
    }
};

TEST_F(BenchCli, SixRadiosOnTwoLinesEachVerifiedWithItsLinesAndRecorded) {
    ASSERT_EQ(cli({"new", "-o", path("club.dat")}).exitCode, 0);
    {
        std::ofstream units(dir / "units.csv");
        units << "Serial,Line1,Line2\n";
        for (const char* s : {"SIM-A000001", "SIM-A000002", "SIM-A000003", "SIM-B000001", "SIM-B000002", "SIM-B000003"})
            units << s << ",UNIT " << (s + 4) << ",CALL " << s[10] << "\n";
    }
    RadioProcess a({"--radios", "3", "--serial", "SIM-A000001", "--memory-dir", path("a")});
    RadioProcess b({"--radios", "3", "--serial", "SIM-B000001", "--memory-dir", path("b")});
    const CliRun run = cli({"--json", "--quiet", "bench", path("club.dat"), "--port", a.device(), "--port", b.device(),
                            "--units", path("units.csv"), "--count", "6"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto radios = lines(run.out);
    ASSERT_EQ(radios.size(), 6u) << run.out;
    std::set<std::string> serials;
    for (const json& r : radios) {
        ASSERT_TRUE(r.is_object()) << run.out;
        EXPECT_EQ(r["result"], "done") << r.dump();
        EXPECT_EQ(r["reason"], "");
        const std::string serial = r["serial"];
        serials.insert(serial);
        EXPECT_EQ(r["port"], (serial[4] == 'A' ? a : b).device().toStdString());
        EXPECT_EQ(r["line1"], "UNIT " + serial.substr(4));
        EXPECT_EQ(r["line2"], std::string("CALL ") + serial[10]);
        EXPECT_TRUE(r["historyId"].is_number());
        EXPECT_GE(r["seconds"].get<double>(), 0.0);
        // After its backup a factory radio gets only the blocks that differ from it.
        EXPECT_GT(r["blocksWritten"].get<int>(), 0);
        EXPECT_LT(r["blocksWritten"].get<int>(), 477);

        // The radio holds the file with its own two lines, nothing else changed.
        const auto memory = dir / (serial[4] == 'A' ? "a" : "b") / (serial + ".img");
        const CliRun diff = cli({"--json", "diff", path("club.dat"), QString::fromStdString(memory.string())});
        const json d = json::parse(diff.out, nullptr, false);
        ASSERT_TRUE(d.is_object()) << diff.out << diff.err;
        std::map<std::string, std::string> changed;
        for (const json& x : d["differences"]) changed[x["field"].get<std::string>()] = x["b"].get<std::string>();
        EXPECT_EQ(changed.size(), 2u) << diff.out;
        EXPECT_EQ(changed["Line1"], "UNIT " + serial.substr(4)) << diff.out;
        EXPECT_EQ(changed["Line2"], std::string("CALL ") + serial[10]) << diff.out;
    }
    EXPECT_EQ(serials.size(), 6u);

    // In the history: a backup and a bench entry for every radio.
    const CliRun history = cli({"--json", "history"});
    const json h = json::parse(history.out, nullptr, false);
    ASSERT_TRUE(h.is_object()) << history.out;
    std::map<std::string, std::set<std::string>> bySerial;
    for (const json& e : h["entries"]) {
        EXPECT_EQ(e["result"], "completed") << e.dump();
        bySerial[e["serial"].get<std::string>()].insert(e["operation"].get<std::string>());
    }
    EXPECT_EQ(bySerial.size(), 6u) << history.out;
    for (const auto& [serial, ops] : bySerial) EXPECT_EQ(ops, (std::set<std::string>{"read", "bench"})) << serial;
}

TEST_F(BenchCli, ARadioPulledDuringItsWriteIsReportedAndRecordedHalfWritten) {
    ASSERT_EQ(cli({"new", "-o", path("club.dat")}).exitCode, 0);
    // Paced as a real line, so that the write takes seconds.
    RadioProcess a({"--radios", "1", "--serial", "SIM-C000001", "--baud", "9600"});
    QProcess p;
    startCli(p, {"--json", "bench", path("club.dat"), "--port", a.device(), "--no-backup", "--count", "1"});
    p.setReadChannel(QProcess::StandardError);
    readUntil(p, [](const QByteArray& got) { return got.contains("Writing"); }, "the write to start", 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    a.unplug();
    waitForEnd(p, "the bench", 60);
    EXPECT_EQ(p.exitCode(), 1);
    const auto radios = lines(p.readAllStandardOutput().toStdString());
    ASSERT_EQ(radios.size(), 1u);
    EXPECT_EQ(radios[0]["serial"], "SIM-C000001");
    EXPECT_EQ(radios[0]["result"], "failed");
    EXPECT_NE(radios[0]["reason"].get<std::string>().find("Half-written"), std::string::npos) << radios[0].dump();

    const json h = json::parse(cli({"--json", "history", "--operation", "bench"}).out, nullptr, false);
    ASSERT_EQ(h["entries"].size(), 1u);
    const json& e = h["entries"][0];
    EXPECT_EQ(e["result"], "failed");
    EXPECT_EQ(e["serial"], "SIM-C000001");
    EXPECT_GT(e["progress"].get<int>(), 0);
    EXPECT_LT(e["progress"].get<int>(), 100);
}

TEST_F(BenchCli, CtrlCDuringAWriteNamesTheHalfWrittenRadioAndRecordsIt) {
    ASSERT_EQ(cli({"new", "-o", path("club.dat")}).exitCode, 0);
    RadioProcess a({"--radios", "2", "--serial", "SIM-E000001", "--baud", "9600"});
    QProcess p;
    startCli(p, {"--json", "bench", path("club.dat"), "--port", a.device(), "--no-backup", "--count", "2"});
    p.setReadChannel(QProcess::StandardError);
    readUntil(p, [](const QByteArray& got) { return got.contains("Writing"); }, "the write to start", 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    waitForEnd(p, "the bench", 60);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const std::string err = p.readAllStandardError().toStdString();
    const std::string note = "Stopped during the write: " + a.device().toStdString() + " SIM-E000001 is half-written; "
                             "write it again.";
    EXPECT_NE(err.find(note), std::string::npos) << err;
    // Stopped by the user: no word of ports that went away.
    EXPECT_EQ(err.find("Every port of the bench stopped"), std::string::npos) << err;

    const json h = json::parse(cli({"--json", "history", "--operation", "bench"}).out, nullptr, false);
    ASSERT_EQ(h["entries"].size(), 1u) << h.dump();
    const json& e = h["entries"][0];
    EXPECT_EQ(e["result"], "cancelled") << e.dump();
    EXPECT_EQ(e["serial"], "SIM-E000001");
    EXPECT_NE(e["reason"].get<std::string>().find("Half-written"), std::string::npos) << e.dump();
    EXPECT_GT(e["progress"].get<int>(), 0);
    EXPECT_LT(e["progress"].get<int>(), 100);
}

TEST_F(BenchCli, ABenchWhosePortsAllGoAwayEndsFailedAndSaysSo) {
    ASSERT_EQ(cli({"new", "-o", path("club.dat")}).exitCode, 0);
    auto queue = std::make_unique<RadioProcess>(QStringList{"--radios", "1", "--serial", "SIM-D000001"});
    QProcess p;
    startCli(p, {"--json", "--quiet", "bench", path("club.dat"), "--port", queue->device(), "--no-backup", "--count", "2"});
    // The first radio is done; the line goes away before the second comes.
    readUntil(p, [](const QByteArray& got) { return got.contains('\n'); }, "the first radio", 60);
    queue.reset();
    waitForEnd(p, "the bench", 60);
    EXPECT_EQ(p.exitCode(), 1);
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(err.find("Every port of the bench stopped before the run was over"), std::string::npos) << err;
}

TEST_F(BenchCli, RefusesWhatItCannotUse) {
    ASSERT_EQ(cli({"new", "-o", path("club.dat")}).exitCode, 0);
    {
        std::ofstream units(dir / "bad.csv");
        units << "Name,Line1,Line2\nX,A,B\n";
        std::ofstream empty(dir / "empty.csv");
        empty << "Serial,Line1,Line2\n";
    }
    RadioProcess radio({});
    std::filesystem::create_symlink(radio.device().toStdString(), dir / "cable");
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{"bench", path("club.dat")}, 2},                                          // no port
        {{"bench", path("club.dat"), "--port", "/dev/pts/0", "--count", "0"}, 2},  // count below 1
        {{"bench", path("missing.dat"), "--port", "/dev/pts/0"}, 3},
        {{"bench", path("club.dat"), "--port", "/dev/pts/0", "--units", path("bad.csv")}, 3},
        {{"bench", path("club.dat"), "--port", path("no-such-device")}, 1},
        {{"bench", path("club.dat"), "--port", "/dev/pts/0", "--units", path("empty.csv")}, 3}, // no units
        // One port twice, by its name and through a link to it.
        {{"bench", path("club.dat"), "--port", radio.device(), "--port", path("cable")}, 2},
    };
    for (const auto& c : cases) {
        const CliRun run = cli(QStringList{"--json"} + c.args, 30);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString() << "\n" << run.err;
        // The bench answers in lines: its own failure is one object on one line too.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        const json j = json::parse(run.out, nullptr, false);
        EXPECT_TRUE(j.is_object() && j.contains("error")) << run.out;
    }
}

TEST_F(BenchCli, TracesEachPortIntoAFileOfItsOwn) {
    ASSERT_EQ(cli({"new", "-o", path("club.dat")}).exitCode, 0);
    RadioProcess a({"--radios", "1", "--serial", "SIM-T000001"});
    const CliRun run = cli({"--trace", path("bench.trace"), "bench", path("club.dat"), "--port", a.device(), "--count", "1",
                            "--no-backup"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string name = a.device().toStdString().substr(5); // "/dev/pts/3" -> "pts-3"
    std::replace(name.begin(), name.end(), '/', '-');
    const auto trace = fileBytes(dir / ("bench-" + name + ".trace"));
    const std::string text(trace.begin(), trace.end());
    EXPECT_NE(text.find("# port " + a.device().toStdString()), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("|PROGRAM|"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "bench.trace"));
}

} // namespace
} // namespace zt::test
