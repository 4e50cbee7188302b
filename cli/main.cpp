// zt640hn-cli: the programmer's core without a screen.
#include "cli/cli_run.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    // Ctrl+C, SIGTERM and SIGHUP wait from the first moment on: a transfer
    // takes them when it starts (and ends as cancelled, the radio out of
    // programming), any other command lets them end it as they always do.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    // A reader that goes away (a closed pipe) is a failed write, not the end
    // of the program.
    std::signal(SIGPIPE, SIG_IGN);
    // The whole result is written at the end, so that a write that fails
    // (a full disk) is seen with its reason.
    static char outputBuffer[1 << 20];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    // The arguments as the system's bytes: a file name that is no UTF-8
    // (Latin-1, GBK) reaches the file system as it was typed.
    std::vector<std::string> args(argv + 1, argv + argc);
    QCoreApplication qtApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zt640hn-cli"));
    return zt::cli::runCli(args, stdout, stderr);
}
