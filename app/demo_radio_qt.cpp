#include "app/demo_radio_qt.h"

#include <QDir>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace zt {

QString DemoRadio::start(const QString& programDir, const QStringList& extraArgs, QString* error) {
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataDir);
    QStringList args{QStringLiteral("--pty"), QStringLiteral("--baud"), QStringLiteral("9600")};
    // A missing memory file starts the radio with its factory memory, which
    // it then keeps in that file.
    if (m_keepMemory) args << QStringLiteral("--memory") << dataDir + QStringLiteral("/demo-radio.img");
    args << extraArgs;
    m_process.setProgram(programDir + QStringLiteral("/zt640hn-radio"));
    m_process.setArguments(args);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The radio ends with this program even when it is killed outright and
    // cannot stop the radio itself.
    const pid_t parent = ::getpid();
    m_process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1); // the parent is already gone
    });
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        if (error) *error = m_process.errorString();
        return {};
    }
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
        if (!m_process.waitForReadyRead(5000)) break;
    m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    if (m_device.isEmpty()) {
        if (error) *error = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
        stop();
    }
    return m_device;
}

void DemoRadio::stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(2000)) m_process.kill();
    m_process.waitForFinished(1000);
}

} // namespace zt
