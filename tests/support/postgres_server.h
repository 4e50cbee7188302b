#pragma once
// A real PostgreSQL server for the tests of the history: Debian's initdb and
// pg_ctl make and start one in a temporary folder, listening only on a Unix
// socket in that folder (no TCP port). initdb refuses to run as root, so a
// test run by root runs the server as the unprivileged user "nobody", who
// owns the folder. Without the server binaries the tests that need one fail
// (the postgresql package is part of tools/setup).
#include "tests/support/temp_dir.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace zt::test {

class PostgresServer {
public:
    PostgresServer() {
        m_bin = serverBinaries();
        if (m_bin.empty()) {
            m_problem = "no PostgreSQL server binaries (initdb, pg_ctl) under /usr/lib/postgresql: "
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
            // The temporary folder's parents must let the server through; the folder is the server's own.
            if (::chown(m_dir.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                m_problem = "cannot hand the server's folder to nobody";
                return;
            }
        }
        if (!run("initdb", {"-D", data(), "-U", kUser, "-A", "trust", "-E", "UTF8", "--no-sync", "--no-instructions"}))
            return;
        if (!run("pg_ctl", {"-D", data(), "-l", QString::fromStdString((m_dir / "server.log").string()), "-w", "-t",
                            "60", "-o", "-k " + socketDir() + " -c listen_addresses= -c fsync=off", "start"}))
            return;
        m_running = true;
    }
    ~PostgresServer() {
        if (m_running) run("pg_ctl", {"-D", data(), "-m", "immediate", "-w", "-t", "30", "stop"});
    }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    /// Empty when the server runs; else why it does not.
    const std::string& problem() const { return m_problem; }

    /// Makes a database; false (with the problem kept) when it could not.
    bool createDatabase(const std::string& name) {
        return run("createdb", {"-h", socketDir(), "-U", kUser, QString::fromStdString(name)});
    }
    /// The store URL of a database of this server.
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

    static std::filesystem::path serverBinaries() {
        std::filesystem::path best;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(e.path() / "bin" / "initdb") && e.path() > best.parent_path())
                best = e.path() / "bin";
        return best;
    }

    QString data() const { return QString::fromStdString((m_dir / "data").string()); }
    QString socketDir() const { return QString::fromStdString(m_dir.path().string()); }

    bool run(const char* tool, const QStringList& args) {
        QProcess p;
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
    std::filesystem::path m_bin;
    std::string m_runAs;
    std::string m_problem;
    bool m_running = false;
};

} // namespace zt::test
