// A write of the command line that stops after its first block went out
// leaves the radio half-written, and the command line says so, naming the
// radio, however the write was stopped; the history marks the same radio.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>
#include <regex>

namespace zt::test {
namespace {

using nlohmann::json;

constexpr const char* kFactorySerial = "ZT640HN-0012345";

struct Stop {
    const char* name;
    QStringList radio;   ///< the virtual radio's options
    QStringList options; ///< the command line's, before "write"
    int signal = 0;      ///< sent once the write is under way; 0: none
};

/// Runs `write mine.dat` with --json; sends `stop.signal` once 10% are written.
CliRun runWrite(RadioBench& bench, const Stop& stop) {
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), bench.path("data"));
    cli.setProcessEnvironment(env);
    cli.start(programPath("zt640hn-cli"), QStringList{"--root", bench.path("root"), "--port", bench.radio().device(),
                                                      "--json"} +
                                              stop.options + QStringList{"write", bench.path("mine.dat")});
    waitForStart(cli, "zt640hn-cli write");
    QByteArray err;
    if (stop.signal) {
        cli.setReadChannel(QProcess::StandardError);
        err = readUntil(cli, [](const QByteArray& got) { return got.contains("\n10%\n"); }, "10% of the write", 60);
        ::kill(static_cast<pid_t>(cli.processId()), stop.signal);
    }
    waitForEnd(cli, "zt640hn-cli write", 120);
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1, cli.readAllStandardOutput().toStdString(),
            (err + cli.readAllStandardError()).toStdString()};
}

/// What the command line says of the radio it left half-written, in `lang`.
std::regex halfWrittenWords(const std::string& lang, const std::string& device) {
    const std::string serial = kFactorySerial;
    if (lang == "zh")
        return std::regex("写入在 ([0-9]+)% 处停止：" + device + " 上的对讲机 " + serial +
                          " 只写入了一半，部分为新数据、部分为旧数据；请重新写入。");
    return std::regex("The write stopped at ([0-9]+)%: the radio " + serial + " on " + device +
                      " is half-written, part new data and part old; write it again.");
}

TEST(WriteStoppedCli, AWriteStoppedPartWayNamesTheRadioItLeftHalfWritten) {
    const Stop stops[] = {
        {"Ctrl+C", {"--baud", "9600"}, {}, SIGINT},
        {"Ctrl+C, in Chinese", {"--baud", "9600"}, {"--lang", "zh"}, SIGINT},
        {"SIGTERM", {"--baud", "9600"}, {}, SIGTERM},
        // The terminal the program ran in was closed.
        {"SIGHUP", {"--baud", "9600"}, {}, SIGHUP},
        // The radio stops answering in the middle of the write blocks.
        {"no answer", {"--fault", "drop:100"}, {"--retries", "0", "--no-search"}},
        {"line lost", {"--fault", "hangup:100"}, {}},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        RadioBench bench(stop.radio);
        ASSERT_EQ(bench.cli({"new", "-o", bench.path("mine.dat")}, false).exitCode, 0);
        const CliRun w = runWrite(bench, stop);
        EXPECT_EQ(w.exitCode, 1) << w.err;

        // Said on standard error and in the JSON answer's detail, with the
        // radio's serial number, its port and how far the write got.
        const std::regex said = halfWrittenWords(stop.options.contains("zh") ? "zh" : "en",
                                                 bench.radio().device().toStdString());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(w.err, m, said)) << w.err;
        EXPECT_GT(std::stoi(m[1]), 0);
        EXPECT_LT(std::stoi(m[1]), 100);
        const json answer = json::parse(w.out, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << w.out;
        EXPECT_EQ(answer["error"]["exitCode"], 1);
        EXPECT_TRUE(std::regex_match(answer["error"]["detail"].get<std::string>(), said)) << answer;

        // The history says the same of that radio.
        const json h = json::parse(bench.cli({"--json", "history", "--operation", "write"}, false).out, nullptr, false);
        ASSERT_TRUE(h.is_object());
        ASSERT_EQ(h["entries"].size(), 1u);
        EXPECT_EQ(h["entries"][0]["serial"], kFactorySerial);
        EXPECT_EQ(h["entries"][0]["halfWritten"], true);
    }
}

TEST(WriteStoppedCli, AWriteThatSentNoBlockIsNotCalledHalfWritten) {
    // Nothing answers at all: the radio is as it was.
    RadioBench bench({"--fault", "silent"});
    ASSERT_EQ(bench.cli({"new", "-o", bench.path("mine.dat")}, false).exitCode, 0);
    const CliRun w = runWrite(bench, {"silent", {}, {"--retries", "0", "--no-search"}});
    EXPECT_EQ(w.exitCode, 1);
    EXPECT_EQ(w.err.find("half-written"), std::string::npos) << w.err;
    EXPECT_EQ(json::parse(w.out, nullptr, false)["error"]["detail"], "") << w.out;
}

} // namespace
} // namespace zt::test
