// The command line at its edges: files that cannot take a trace, devices
// that are no serial ports, texts with every byte, signals at the start.
#include "tests/e2e/cli_support.h"
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zt::test {
namespace {

namespace fs = std::filesystem;

nlohmann::json jsonOf(const CliRun& r) { return nlohmann::json::parse(r.out, nullptr, false); }

TEST(CliEdges, ATraceThatCannotBeWrittenIsRefusedBeforeTheRadioIsTouched) {
    RadioBench bench;
    ASSERT_EQ(bench.cli({"new", "-o", bench.path("club.dat")}, false).exitCode, 0);
    ASSERT_EQ(::mkfifo(bench.file("fifo").c_str(), 0600), 0);
    const struct {
        QString trace;
        const char* reason;
    } cases[] = {
        {bench.path("fifo"), "it is not a regular file"},
        {"/dev/full", "it is not a regular file"},
        {bench.path("no-such-folder/t.trace"), "no such file or folder"},
        {bench.path("club.dat/t.trace"), "not a folder"},
    };
    for (const auto& c : cases) {
        const CliRun r = bench.cli({"--json", "--quiet", "--trace", c.trace, "write", bench.path("club.dat")});
        EXPECT_EQ(r.exitCode, 3) << c.reason << ": " << r.err;
        const auto j = jsonOf(r);
        EXPECT_EQ(j.value("/error/message"_json_pointer, ""), "file error.") << r.out;
        EXPECT_NE(j.value("/error/detail"_json_pointer, "").find(c.reason), std::string::npos) << r.out;
    }
    EXPECT_TRUE(bench.loggedAddresses("57").empty()) << "a block was written";
    EXPECT_EQ(fs::file_size(bench.file("frames.log")), 0u) << "the radio was asked";
}

TEST(CliEdges, TheDoctorSaysFirstWhatIsNoSerialDeviceAndAsksNoRadioThere) {
    InstallCopy install;
    std::ofstream(install.file("club.dat")) << "x";
    for (const std::string device : {std::string("/dev/null"), install.file("club.dat").string()}) {
        const RunResult r = install.cli({"--json", "--port", QString::fromStdString(device), "doctor"});
        EXPECT_EQ(r.exitCode, 1) << device << ": " << r.err;
        const auto j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_TRUE(j.contains("findings")) << r.out;
        ASSERT_EQ(j["findings"].size(), 2u) << r.out; // what it is, and that no radio was asked
        EXPECT_EQ(j["findings"][0]["check"], "device");
        EXPECT_NE(j["findings"][0]["text"].get<std::string>().find(device + " is not a serial device"),
                  std::string::npos) << r.out;
        EXPECT_EQ(j["radio"], nullptr);
    }
}

TEST(CliEdges, SetRefusesAPriorityChannelThisRadioCannotStore) {
    InstallCopy install;
    const QString club = qs(install.file("club.dat"));
    ASSERT_EQ(install.cli({"new", "-o", club}).exitCode, 0);
    const auto before = fileBytes(install.file("club.dat"));
    for (const char* lang : {"en", "zh"}) {
        const RunResult r = install.cli({"--lang", lang, "set", club, "A", "Skip=P"});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("Skip=P"), std::string::npos) << r.err;
    }
    EXPECT_EQ(fileBytes(install.file("club.dat")), before);
    EXPECT_EQ(install.cli({"set", club, "A", "Skip=S"}).exitCode, 0);
}

TEST(CliEdges, AHistoryUrlThatNamesNoStoreIsAUsageErrorForEveryCommand) {
    InstallCopy install;
    const QString club = qs(install.file("club.dat"));
    ASSERT_EQ(install.cli({"new", "-o", club}).exitCode, 0);
    // None of these records a transfer; each is told all the same.
    const QStringList commands[] = {{"lists"}, {"dump", club}, {"new", "-o", qs(install.file("other.dat"))}};
    for (const QStringList& command : commands) {
        const RunResult r = install.cli(QStringList{"--json", "--history", "sqlite"} + command);
        EXPECT_EQ(r.exitCode, 2) << command.join(' ').toStdString() << ": " << r.err;
        EXPECT_NE(nlohmann::json::parse(r.out, nullptr, false).value("/error/message"_json_pointer, "").find("--history"),
                  std::string::npos)
            << r.out;
    }
    EXPECT_FALSE(fs::exists(install.file("other.dat")));
}

/// Every string of `j` that holds a line break or a tab.
void collectBroken(const nlohmann::json& j, std::vector<std::string>& broken) {
    if (j.is_string()) {
        if (j.get<std::string>().find_first_of("\r\n\t") != std::string::npos) broken.push_back(j.dump());
    } else if (j.is_structured()) {
        for (const auto& item : j) collectBroken(item, broken);
    }
}

TEST(CliEdges, EveryMessageInAJsonAnswerIsOneLine) {
    RadioBench bench;
    const QString history = "sqlite:" + bench.path("h.sqlite");
    const QString club = bench.path("club.dat");
    ASSERT_EQ(bench.cli({"new", "-o", club}, false).exitCode, 0);
    // A program holding the radio's line whose name holds a tab.
    const fs::path holderProgram = bench.file("nap\ttime");
    fs::copy_file("/bin/sleep", holderProgram);
    QProcess holder;
    holder.setStandardInputFile(bench.radio().device());
    holder.start(QString::fromStdString(holderProgram.string()), {QStringLiteral("30")});
    waitForStart(holder, "a program holding the radio's line");
    const struct {
        const char* what;
        QStringList args;
        bool withPort;
    } cases[] = {
        {"a value typed with a tab", {"set", club, "A", "Busy=1\t2"}, false},
        {"a holder named with a tab", {"doctor"}, true},
        {"a port that is not there", {"--no-search", "--port", "/dev/no-such-port", "info"}, false},
        {"the entry of that failed transfer", {"history"}, false},
    };
    for (const auto& c : cases) {
        const CliRun r = bench.cli(QStringList{"--json", "--history", history} + c.args, c.withPort);
        const auto j = jsonOf(r);
        ASSERT_FALSE(j.is_discarded()) << c.what << ": " << r.out;
        std::vector<std::string> broken;
        collectBroken(j, broken);
        EXPECT_TRUE(broken.empty()) << c.what << ": " << broken.front();
    }
    // The doctor's text: one finding a line.
    const CliRun text = bench.cli({"doctor"});
    std::istringstream lines(text.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.starts_with("ok: ") || line.starts_with("warning: ") || line.starts_with("problem: "))
            << line;
    EXPECT_NE(text.out.find("nap time (process"), std::string::npos) << text.out;
    holder.kill();
    waitForEnd(holder, "the program holding the radio's line");
}

/// The signal numbers of a "SigBlk:" or "SigCgt:" line of /proc/PID/status.
bool statusHolds(pid_t pid, const std::string& key, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key)) return (std::stoull(line.substr(key.size()), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

/// Runs the command line with a SIGINT that comes at once: while the program
/// starts (`atOnce`, held back as a signal that came before any handler), or
/// as soon as the program holds signals back or takes them.
CliRun interruptedRead(RadioBench& bench, bool atOnce) {
    std::vector<std::string> args{programPath("zt640hn-cli").toStdString(), "--root", bench.path("root").toStdString(),
                                  "--port", bench.radio().device().toStdString(), "--history",
                                  "sqlite:" + bench.file("h.sqlite").string(), "--json", "--quiet", "read", "-o",
                                  bench.file("r.dat").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int outPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    if (atOnce) sigaddset(&mask, SIGINT);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(outPipe[1]);
    CliRun r;
    if (spawned != 0) {
        ::close(outPipe[0]);
        return r;
    }
    if (!atOnce)
        waitUntil([&] { return statusHolds(pid, "SigBlk:", SIGINT) || statusHolds(pid, "SigCgt:", SIGINT); },
                  "the command line to hold back or take Ctrl+C");
    ::kill(pid, SIGINT);
    ::fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    waitUntil(
        [&] {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(outPipe[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
            return n == 0;
        },
        "the interrupted read's answer");
    ::close(outPipe[0]);
    int status = 0;
    if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, "the interrupted read to end")) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CliEdges, CtrlCAtTheVeryStartEndsTheTransferAsCancelledWithItsJsonAnswer) {
    RadioBench bench({"--baud", "9600"});
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "a signal that came before the program took any" : "a signal as soon as it is held back");
        fs::remove(bench.file("r.dat"));
        const CliRun r = interruptedRead(bench, atOnce);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        const auto j = jsonOf(r);
        EXPECT_EQ(j.value("/error/exitCode"_json_pointer, 0), 1) << r.out;
        EXPECT_FALSE(fs::exists(bench.file("r.dat")));
    }
}

} // namespace
} // namespace zt::test
