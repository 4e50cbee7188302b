// Ending the desktop program from outside: SIGTERM and SIGINT end it as
// File > Exit does, its demo radio with it; killed outright, it still takes
// the demo radio along.
#include "tests/e2e/cli_support.h"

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

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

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
    ASSERT_TRUE(desktop.waitForStarted(-1));
    std::vector<int> radio;
    while ((radio = childrenOf(desktop.processId())).empty()) pause();
    // The radio starts before the window; the signals are caught once it shows.
    while (signal != SIGKILL && !catches(desktop.processId(), signal)) pause();

    ::kill(static_cast<pid_t>(desktop.processId()), signal);
    desktop.waitForFinished(-1);
    if (signal == SIGKILL) {
        EXPECT_EQ(desktop.exitStatus(), QProcess::CrashExit);
    } else {
        EXPECT_EQ(desktop.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(desktop.exitCode(), 0);
        EXPECT_TRUE(ended(radio.front())); // stopped before the program ended
    }
    // Killed outright, the program cannot stop the radio: the radio learns of
    // it from the system and ends on its own.
    while (!ended(radio.front())) pause();
}

INSTANTIATE_TEST_SUITE_P(Signals, DesktopSignals, ::testing::Values(SIGTERM, SIGINT, SIGKILL));

} // namespace
} // namespace zt::test
