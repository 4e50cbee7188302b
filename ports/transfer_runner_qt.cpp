#include "ports/transfer_runner_qt.h"

#include "base/ini_settings_qt.h"
#include "base/text_qt.h"
#include "base/startup_settings.h"

#include <QFileInfo>

namespace zt::link {

TransferRunnerQt::TransferRunnerQt(Session& session, image::RadioImage& image, RmgRecord& information, Prompter& prompter,
                                   QObject* parent)
    : QObject(parent),
      m_session(session),
      m_prompter(prompter),
      m_ports(fromPath(session.paths.settingsIni())),
      m_line(m_ports),
      m_machine({m_line, m_timerAdapter, *this, *this, m_ops, session, image, information}) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_machine.onTimeout(); });
    m_line.setReceiver([this](std::span<const std::uint8_t> bytes) { m_machine.onBytes(bytes); });
}

TransferRunnerQt::~TransferRunnerQt() = default;

bool TransferRunnerQt::start(TransferKind kind) {
    if (m_machine.busy()) return false;
    SerialSettings settings{m_session.port, m_device.toStdString()};
    if (SerialTrace* trace = m_line.trace())
        trace->begin(portName().toStdString() + " " + lineSettingsText(settings));
    return m_machine.start(kind, settings);
}

QString TransferRunnerQt::portName() const {
    if (!m_device.isEmpty()) return m_device;
    const QString byId = QString::fromStdString(m_session.port.byIdPath);
    if (!byId.isEmpty() && QFileInfo::exists(byId)) return byId;
    if (const auto device = m_ports.deviceFor(m_session.port.portNumber)) return *device;
    return QStringLiteral("port ") + QString::number(m_session.port.portNumber);
}

void TransferRunnerQt::serialSettingsFound(const SerialSettings& s) {
    m_session.port = s;
    // The cable found keeps its stable name beside its number.
    m_session.port.byIdPath.clear();
    for (const PortEntry& p : m_ports.ports())
        if (p.number == s.portNumber && !p.adapter.isEmpty()) m_session.port.byIdPath = p.byIdPath().toStdString();
    // The search found the radio on a numbered port: the device given for
    // this run no longer applies.
    m_device.clear();
    QtIniStore ini(fromPath(m_session.paths.settingsIni()));
    savePortSettings(m_session.port, ini);
    emit serialSettingsChanged();
}

void TransferRunnerQt::transferFinished(const TransferResult& result) {
    m_result = result;
    emit finished();
}

void TransferRunnerQt::ask(const Prompt& prompt) {
    // The box is shown once the current serial or timer callback has returned.
    QMetaObject::invokeMethod(
        this,
        [this, prompt] {
            const Answer a = m_prompter.ask(prompt);
            m_machine.answer(a);
        },
        Qt::QueuedConnection);
}

} // namespace zt::link
