#pragma once
// A real PostgreSQL server for the tests of the history: Debian's initdb
// makes one in a temporary folder, and the server runs as a child of the
// test, listening only on a Unix socket in that folder (no TCP port). It
// trusts every local connection, or asks for a password when made with one.
// initdb and the server refuse to run as root, so a test run by root runs
// them as the unprivileged user "nobody", who owns the folder. Without the
// server binaries the tests that need one fail (the postgresql package is
// part of tools/setup).
//
// The server ends with the test whatever becomes of it: the destructor stops
// it, and a test that crashes, aborts or is killed (a timeout's SIGKILL)
// takes it along, for the system asks the server to shut down at once
// (SIGQUIT) when the process that started it dies.
#include "tests/support/temp_dir.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace zt::test {

class PostgresServer {
public:
    /// A server that trusts every local connection; with a `password`, one
    /// that asks its user (kUser) for that password.
    explicit PostgresServer(std::string password = {}) : m_password(std::move(password)) {
        m_bin = serverBinaries();
        if (m_bin.empty()) {
            m_problem = "no PostgreSQL server binaries (initdb, postgres) under /usr/lib/postgresql: "
                        "install the postgresql package (tools/setup does)";
            return;
        }
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody) {
                m_problem = "running as root, but there is no user nobody to run the server as";
                return;
            }
            m_runAs = "nobody";
            m_uid = nobody->pw_uid;
            m_gid = nobody->pw_gid;
            // The temporary folder's parents must let the server through; the folder is the server's own.
            if (::chown(m_dir.path().c_str(), m_uid, m_gid) != 0) {
                m_problem = "cannot hand the server's folder to nobody";
                return;
            }
        }
        QStringList init{"-D", data(), "-U", kUser, "-E", "UTF8", "--no-sync", "--no-instructions"};
        if (m_password.empty()) {
            init << "-A" << "trust";
        } else {
            const auto file = m_dir / "password";
            std::ofstream(file) << m_password << "\n";
            if (!m_runAs.empty() && ::chown(file.c_str(), m_uid, m_gid) != 0) {
                m_problem = "cannot hand the password file to nobody";
                return;
            }
            init << "-A" << "scram-sha-256" << "--pwfile" << QString::fromStdString(file.string());
        }
        if (!run("initdb", init)) return;
        start();
    }
    ~PostgresServer() { stop(); }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    /// Empty when the server runs; else why it does not.
    const std::string& problem() const { return m_problem; }
    /// The folder of the server's data and socket.
    const std::filesystem::path& folder() const { return m_dir.path(); }
    /// The server's process; 0 when it does not run.
    qint64 pid() const { return m_server.state() == QProcess::NotRunning ? 0 : m_server.processId(); }

    /// Makes a database; false (with the problem kept) when it could not.
    bool createDatabase(const std::string& name) {
        return run("createdb", {"-h", socketDir(), "-U", kUser, QString::fromStdString(name)});
    }
    /// The user the tests connect as.
    static constexpr const char* user() { return kUser; }
    /// The store URL of a database of this server (without its password).
    std::string url(const std::string& database) const {
        return "postgresql://" + std::string(kUser) + "@/" + database + "?host=" + m_dir.path().string();
    }
    /// Runs SQL through psql as the server's superuser.
    bool sql(const std::string& database, const std::string& statement) {
        return run("psql", {"-h", socketDir(), "-U", kUser, "-d", QString::fromStdString(database), "-v",
                            "ON_ERROR_STOP=1", "-q", "-c", QString::fromStdString(statement)});
    }

private:
    static constexpr const char* kUser = "zt";
    /// How long the server may take to start, and to stop.
    static constexpr int kStartWaitMs = 60'000;
    static constexpr int kStopWaitMs = 30'000;

    static std::filesystem::path serverBinaries() {
        std::filesystem::path best;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(e.path() / "bin" / "postgres") && e.path() > best.parent_path())
                best = e.path() / "bin";
        return best;
    }

    QString data() const { return QString::fromStdString((m_dir / "data").string()); }
    QString socketDir() const { return QString::fromStdString(m_dir.path().string()); }

    /// The server as this process's child: it takes the user it runs as,
    /// and SIGQUIT (PostgreSQL's immediate shutdown) for when the test
    /// ends without stopping it.
    void start() {
        const pid_t parent = ::getpid();
        const uid_t uid = m_uid;
        const gid_t gid = m_gid;
        const bool switchUser = !m_runAs.empty();
        m_server.setChildProcessModifier([parent, uid, gid, switchUser] {
            // In the child, between fork and exec: system calls only.
            if (switchUser && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
            // After the user is set: a change of user clears it.
            ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
            if (::getppid() != parent) ::_exit(126); // the test ended meanwhile
        });
        m_server.setWorkingDirectory(socketDir());
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.setStandardOutputFile(QString::fromStdString((m_dir / "server.log").string()));
        m_server.start(QString::fromStdString((m_bin / "postgres").string()),
                       {"-D", data(), "-k", socketDir(), "-c", "listen_addresses=", "-c", "fsync=off"});
        if (!m_server.waitForStarted(kStartWaitMs)) {
            m_problem = "the server did not start: " + m_server.errorString().toStdString();
            return;
        }
        // Ready once it answers on its socket.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kStartWaitMs) {
            if (m_server.state() == QProcess::NotRunning) break;
            QProcess ready;
            ready.start(QString::fromStdString((m_bin / "pg_isready").string()),
                        {"-q", "-h", socketDir(), "-U", kUser, "-t", "1"});
            if (ready.waitForFinished(10'000) && ready.exitStatus() == QProcess::NormalExit && ready.exitCode() == 0)
                return;
            QThread::msleep(50);
        }
        m_problem = "the server did not answer within " + std::to_string(kStartWaitMs / 1000) + " s; see " +
                    (m_dir / "server.log").string();
        stop();
    }

    void stop() {
        if (m_server.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(m_server.processId()), SIGQUIT);
        if (!m_server.waitForFinished(kStopWaitMs)) {
            m_server.kill();
            m_server.waitForFinished(kStopWaitMs);
        }
    }

    bool run(const char* tool, const QStringList& args) {
        QProcess p;
        if (!m_password.empty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PGPASSWORD"), QString::fromStdString(m_password));
            p.setProcessEnvironment(env);
        }
        const QString program = QString::fromStdString((m_bin / tool).string());
        if (m_runAs.empty()) {
            p.start(program, args);
        } else {
            p.setWorkingDirectory(socketDir());
            p.start(QStringLiteral("runuser"), QStringList{"-u", QString::fromStdString(m_runAs), "--", program} + args);
        }
        if (!p.waitForFinished(90'000)) p.kill();
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
        m_problem = std::string(tool) + " failed: " + p.readAllStandardError().toStdString();
        return false;
    }

    TempDir m_dir;
    std::string m_password;
    std::filesystem::path m_bin;
    std::string m_runAs;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    std::string m_problem;
    QProcess m_server;
};

} // namespace zt::test
