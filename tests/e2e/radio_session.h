#pragma once
// End-to-end support: the virtual radio on a pseudo-terminal, the command
// line run against it, and a private copy of the installation root.
#include "tests/e2e/waits.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_app.h"

#include <nlohmann/json.hpp>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zt::test {

inline QString programPath(const char* name) { return QStringLiteral(ZT_PROGRAM_DIR "/") + name; }

/// Version.ini, language/ and the program's Init/ of the built installation,
/// copied so that a test may write the settings file.
inline void copyInstallation(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    const fs::path root = ZT_ROOT_DIR;
    fs::create_directories(to / "language");
    fs::create_directories(to / "V310");
    fs::copy_file(root / "Version.ini", to / "Version.ini");
    if (fs::exists(root / "language" / "mysetup.ini"))
        fs::copy_file(root / "language" / "mysetup.ini", to / "language" / "mysetup.ini");
    fs::copy(root / "V310" / "Init", to / "V310" / "Init", fs::copy_options::recursive);
}

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// The virtual radio, served on a pseudo-terminal until the object goes.
class RadioProcess {
public:
    /// `log`: where the radio logs its frames; none when empty.
    explicit RadioProcess(const QStringList& options, const std::filesystem::path& log = {}) {
        testApp();
        m_process.setProgram(programPath("zt640hn-radio"));
        QStringList arguments{"--pty"};
        if (!log.empty()) arguments << "--log" << QString::fromStdString(log.string());
        m_process.setArguments(arguments + options);
        m_process.start();
        waitForStart(m_process, "the virtual radio");
        const QByteArray first = readUntil(
            m_process, [](const QByteArray& got) { return got.contains('\n'); }, "the virtual radio's device path", 30);
        m_device = QString::fromLocal8Bit(first.left(first.indexOf('\n'))).trimmed();
    }
    ~RadioProcess() { stop(); }
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        waitForEnd(m_process, "the virtual radio", 30);
    }
    const QString& device() const { return m_device; }
    /// The operator pulls the radio on the line out (a queue of radios: the next one comes).
    void unplug() { ::kill(static_cast<pid_t>(m_process.processId()), SIGUSR1); }
    /// The radio stops answering (its process is stopped) until resume(); its line stays.
    void pause() { ::kill(static_cast<pid_t>(m_process.processId()), SIGSTOP); }
    void resume() { ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT); }

private:
    QProcess m_process;
    QString m_device;
};

/// One radio, one installation root, one log per test.
class RadioBench {
public:
    TempDir dir;

    explicit RadioBench(const QStringList& radioOptions = {}) : m_radio(radioOptions, dir / "frames.log") {
        copyInstallation(dir / "root");
    }
    RadioProcess& radio() { return m_radio; }
    std::filesystem::path file(const std::string& name) const { return dir / name; }
    QString path(const std::string& name) const { return QString::fromStdString(file(name).string()); }

    /// The images of the completed reads of the whole radio in this test's
    /// history, newest first, each as `history export` writes it.
    std::vector<std::filesystem::path> readImages() {
        std::vector<std::filesystem::path> out;
        const CliRun list = cli({"--json", "history", "--operation", "read"}, false);
        const auto j = nlohmann::json::parse(list.out, nullptr, false);
        if (!j.is_object()) return out;
        for (const auto& e : j["entries"]) {
            if (e["result"] != "completed") continue;
            const auto file = dir / ("read-" + std::to_string(e["id"].get<int>()) + ".img");
            cli({"history", "export", QString::number(e["id"].get<int>()), "-o", QString::fromStdString(file.string())},
                false);
            out.push_back(file);
        }
        return out;
    }

    /// Runs zt640hn-cli with this root and, unless told otherwise, the radio's port.
    CliRun cli(QStringList args, bool withPort = true) {
        QStringList all{"--root", path("root")};
        if (withPort) all << "--port" << m_radio.device();
        all << args;
        QProcess p;
        // Backups and other per-user data of the run stay in this test's folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        p.setProcessEnvironment(env);
        p.start(programPath("zt640hn-cli"), all);
        waitForEnd(p, "zt640hn-cli " + args.join(' ').toStdString(), 120);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
                p.readAllStandardError().toStdString()};
    }

    /// Addresses of the frames the radio received that start with `marker`
    /// ("52" read, "57" write), from its frame log.
    std::vector<int> loggedAddresses(const std::string& marker) {
        std::vector<int> out;
        std::ifstream log(file("frames.log"));
        std::string stamp, direction, first, hi, lo;
        std::string line;
        while (std::getline(log, line)) {
            std::istringstream in(line);
            if (!(in >> stamp >> direction >> first) || direction != "RX" || first != marker) continue;
            if (in >> hi >> lo) out.push_back(std::stoi(hi, nullptr, 16) << 8 | std::stoi(lo, nullptr, 16));
        }
        return out;
    }

private:
    RadioProcess m_radio;
};

inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace zt::test
