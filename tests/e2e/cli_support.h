#pragma once
// Running the installed programs from end-to-end tests: each test gets its
// own copy of the installation root, so settings written by a run stay there.
#include "tests/e2e/waits.h"
#include "tests/support/temp_dir.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

namespace zt::test {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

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

private:
    TempDir m_dir;
};

inline QString qs(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

} // namespace zt::test
