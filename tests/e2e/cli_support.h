#pragma once
// Running the installed programs from end-to-end tests: each test gets its
// own copy of the installation root, so settings written by a run stay there.
#include "tests/e2e/waits.h"
#include "tests/support/temp_dir.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zt::test {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs `program` with `args` exactly as given: bytes, so that a name that is
/// no UTF-8 (Latin-1, GBK) reaches the program unchanged. `env` entries
/// ("NAME=value") are added to this process's environment; `out` (when
/// given) receives standard output instead of the result. Killed after
/// `seconds`.
inline RunResult runBytes(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {}, int seconds = 60, const char* out = nullptr) {
    RunResult r;
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return r;
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(env);
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY, 0);
    else posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open = spawned == 0 ? 2 : 0;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ADD_FAILURE() << "gave up after " << seconds << " s waiting for " << program << " to end; killed";
            ::kill(pid, SIGKILL);
            break;
        }
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

class InstallCopy {
public:
    InstallCopy() {
        std::filesystem::copy(ZT_ROOT_DIR, m_dir.path() / "root", std::filesystem::copy_options::recursive);
    }
    std::filesystem::path root() const { return m_dir.path() / "root"; }
    std::filesystem::path file(const std::string& name) const { return m_dir.path() / name; }
    /// Raw images kept by reads of the whole radio.
    std::filesystem::path backups() const { return m_dir.path() / "data" / "ZT_640HN" / "ZT_640HN" / "backups"; }
    QString program(const char* name) const { return QString::fromStdString((root() / "V310" / name).string()); }

    /// Runs zt640hn-cli with `--root` of this copy; waits at most `seconds`.
    RunResult cli(QStringList args, int seconds = 60) const {
        args.prepend(QString::fromStdString(root().string()));
        args.prepend(QStringLiteral("--root"));
        QProcess p;
        // Backups and other per-user data of the run stay in this copy.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((m_dir.path() / "data").string()));
        p.setProcessEnvironment(env);
        p.start(program("zt640hn-cli"), args);
        waitForEnd(p, "zt640hn-cli " + args.join(' ').toStdString(), seconds);
        RunResult r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput().toStdString();
        r.err = p.readAllStandardError().toStdString();
        return r;
    }

    /// Runs zt640hn-cli with `--root` of this copy and `args` as bytes.
    RunResult cliBytes(std::vector<std::string> args, int seconds = 60, const char* out = nullptr) const {
        args.insert(args.begin(), {"--root", root().string()});
        return runBytes(program("zt640hn-cli").toStdString(), args,
                        {"XDG_DATA_HOME=" + (m_dir.path() / "data").string()}, seconds, out);
    }

private:
    TempDir m_dir;
};

inline QString qs(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

} // namespace zt::test
