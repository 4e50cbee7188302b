// Ending the desktop program from outside: SIGTERM, SIGINT and SIGHUP (its
// terminal closed) end it as File > Exit does, its demo radio with it, and a
// transfer under way first asks the radio to leave programming and gives the
// port back; killed outright, it still takes the demo radio along.
#include "tests/e2e/cli_support.h"
#include "tests/e2e/radio_session.h"
#include "tests/e2e/waits.h"

#include <QDir>

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>
#include <fstream>
#include <thread>

namespace zt::test {
namespace {

namespace fs = std::filesystem;

/// The processes `pid` started, as the kernel lists them.
std::vector<int> childrenOf(qint64 pid) {
    std::vector<int> children;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream in(task.path() / "children");
        for (int child; in >> child;) children.push_back(child);
    }
    return children;
}

/// Gone, or dead and waiting to be reaped by whoever adopted it.
bool ended(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("State:")) return line.find('Z') != std::string::npos;
    return true;
}

/// True once the process catches `signal` (its handler is in place).
bool catches(qint64 pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}


class DesktopSignals : public ::testing::TestWithParam<int> {};

TEST_P(DesktopSignals, TheDemoRadioEndsWithTheProgram) {
    const int signal = GetParam();
    InstallCopy install;
    QProcess desktop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), qs(install.file("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), qs(install.file("config")));
    desktop.setProcessEnvironment(env);
    desktop.start(install.program("zt640hn"), {"--root", qs(install.root()), "--demo"});
    ASSERT_TRUE(waitForStart(desktop, "the desktop program"));
    std::vector<int> radio;
    ASSERT_TRUE(waitUntil([&] { return !(radio = childrenOf(desktop.processId())).empty(); }, "the demo radio"));
    // The radio starts before the window; the signals are caught once it shows.
    ASSERT_TRUE(waitUntil([&] { return signal == SIGKILL || catches(desktop.processId(), signal); },
                          "the desktop program to catch the signal"));

    ::kill(static_cast<pid_t>(desktop.processId()), signal);
    waitForEnd(desktop, "the desktop program after the signal", 30);
    if (signal == SIGKILL) {
        EXPECT_EQ(desktop.exitStatus(), QProcess::CrashExit);
    } else {
        EXPECT_EQ(desktop.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(desktop.exitCode(), 0);
        EXPECT_TRUE(ended(radio.front())); // stopped before the program ended
    }
    // Killed outright, the program cannot stop the radio: the radio learns of
    // it from the system and ends on its own.
    waitUntil([&] { return ended(radio.front()); }, "the demo radio to end", 30);
}

INSTANTIATE_TEST_SUITE_P(Signals, DesktopSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGKILL));

/// The lock file the serial port keeps for `device` while it is open, in
/// the first of the system's lock folders that exists.
std::vector<fs::path> lockFilesFor(const QString& device) {
    QString name = device;
    name.remove(0, QStringLiteral("/dev/").size());
    name.replace('/', '_');
    std::vector<fs::path> out;
    for (const QString& folder : {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
                                  QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"), QDir::tempPath()})
        out.push_back(fs::path(folder.toStdString()) / ("LCK.." + name.toStdString()));
    return out;
}

bool anyExists(const std::vector<fs::path>& files) {
    return std::any_of(files.begin(), files.end(), [](const fs::path& f) { return fs::exists(f); });
}

TEST(DesktopSignals, AHangUpMidReadLeavesProgrammingAndGivesThePortBack) {
    TempDir dir;
    RadioProcess radio({"--baud", "9600"}, dir / "frames.log");
    InstallCopy install;
    QProcess desktop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), qs(install.file("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), qs(install.file("config")));
    desktop.setProcessEnvironment(env);
    desktop.start(install.program("zt640hn"),
                  {"--root", qs(install.root()), "--port", radio.device(), "--yes", "--show", "read"});
    ASSERT_TRUE(waitForStart(desktop, "the desktop program"));
    const auto locks = lockFilesFor(radio.device());
    const auto log = dir / "frames.log";
    const auto blocksAsked = [&] {
        std::ifstream in(log);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        return text.find(" RX 52 ") != std::string::npos;
    };
    // Under way: blocks are read, and the port is locked for this program.
    ASSERT_TRUE(waitUntil([&] { return blocksAsked() && anyExists(locks); }, "the read to be under way"));
    ASSERT_TRUE(catches(desktop.processId(), SIGHUP));

    ::kill(static_cast<pid_t>(desktop.processId()), SIGHUP);
    ASSERT_TRUE(waitForEnd(desktop, "the desktop program after SIGHUP", 30));
    EXPECT_EQ(desktop.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(desktop.exitCode(), 0);
    EXPECT_FALSE(anyExists(locks)) << "the next program would be told the port is in use";
    radio.stop();
    // The last frame the radio got is 'E', and it answered it.
    std::ifstream in(log);
    std::string line, lastRx, last;
    while (std::getline(in, line)) {
        last = line.substr(line.find(' ') + 1);
        if (last.starts_with("RX")) lastRx = last;
    }
    EXPECT_EQ(lastRx, "RX 45");
    EXPECT_EQ(last, "TX 06");
}

} // namespace
} // namespace zt::test
