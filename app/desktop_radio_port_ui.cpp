// The port side of the desktop's radio commands: choosing the port (the
// port window), checking it (Setup > Check Connection..., "Diagnose...")
// and what a user sends in when it does not work (the serial traces, the
// diagnostic report).
#include "app/desktop_radio_ui.h"

#include "app/main_window.h"
#include "app/port_settings_dialog.h"
#include "base/file_io.h"
#include "base/ini_settings_qt.h"
#include "base/startup_settings.h"
#include "base/text_qt.h"
#include "document/band_table.h"
#include "ports/radio_probe_qt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>

namespace zt {

using link::TransferKind;

namespace {

// "Diagnose…": what matters first, then the port's checks, then what to try.
constexpr Caption kNoAnswerOn{"no answer from a radio on %1 at 9600 baud", "在 %1 上（9600 波特）没有对讲机应答"};
constexpr Caption kWhatToTry{"What to try:", "可以尝试："};
constexpr Caption kTrySwitchedOn{"- switch the radio on;", "- 打开对讲机电源；"};
constexpr Caption kTryDataSocket{"- plug the programming cable firmly into the radio's data socket;",
                                 "- 将写频线插牢在对讲机的数据插口上；"};
constexpr Caption kTryOtherCable{"- press %1, choose the other Cable in %2 (now: %3) and try again.",
                                 "- 按“%1”，在“%2”中换用另一种写频线设置（当前：%3），然后重试。"};
// Help > Save Diagnostic Report...: the radio is asked with the port's own settings.
constexpr Caption kReportProbe{"(the radio asked with the port's own settings only; %1 tries the other settings too)",
                               "（只用端口自己的设置询问对讲机；“%1”也会尝试其他设置）"};

} // namespace

QVector<link::PortEntry> DesktopRadio::portsPresent() const {
    return m_portSource ? m_portSource() : m_runner.ports().ports();
}

// --- choosing the port ------------------------------------------------------------

std::unique_ptr<PortSettingsDialog> DesktopRadio::createPortWindow() {
    auto enumerate = [this] {
        const QVector<link::PortEntry> found = portsPresent();
        std::vector<PortEntry> out;
        for (const link::PortEntry& p : found) {
#ifndef Q_OS_WIN
            // An adapter unplugged a moment ago may still be listed.
            if (!QFileInfo::exists(p.device)) continue;
#endif
            QString name = p.device;
            // The adapter's stable name says more than the system's description.
            if (!p.description.isEmpty() && p.adapter.isEmpty()) name += QStringLiteral(" - ") + p.description;
            out.push_back({p.number, name, p.adapter});
        }
        return out;
    };
    auto dialog = std::make_unique<PortSettingsDialog>(m_session.language.current, m_session.port.portNumber,
                                                       enumerate, m_window);
    dialog->setCable(m_session.port.cable);
    return dialog;
}

void DesktopRadio::acceptPortWindow(const PortSettingsDialog& dialog) {
    QtIniStore ini(fromPath(m_session.paths.settingsIni()));
    dialog.applyTo(m_session.port, ini);
    // The cable's stable name follows the port chosen (none for a port
    // without one): a stale name would open the cable chosen before.
    m_session.port.byIdPath.clear();
    for (const link::PortEntry& p : portsPresent())
        if (p.number == m_session.port.portNumber) m_session.port.byIdPath = p.byIdPath().toStdString();
    ini.write(kSettingsSection, "comPortById", m_session.port.byIdPath);
    // The port chosen takes over from a device given for this run.
    useDevice({}, {});
}

void DesktopRadio::communicationPort() {
    if (m_runner.busy()) return;
    auto dialog = createPortWindow();
    if (dialog->exec() == QDialog::Accepted) acceptPortWindow(*dialog);
}

// --- when the radio does not answer ----------------------------------------------

QString DesktopRadio::traceFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/ZT_640HN/ZT_640HN/traces");
}

void DesktopRadio::keepTrace() {
    if (!m_trace || !m_traceFile.isEmpty() || m_trace->text().empty()) return;
    const QDir dir(traceFolder());
    std::error_code madeFolder;
    std::filesystem::create_directories(toPath(traceFolder()), madeFolder);
    if (madeFolder) {
        tellTraceNotWritten(toPath(traceFolder()), FileStatus::fromErrno(madeFolder.value()));
        m_trace.reset();
        m_runner.setTrace(nullptr);
        return;
    }
    QLatin1String kind("transfer");
    switch (m_runner.lastResult().kind) {
    case TransferKind::ReadAll: kind = QLatin1String("read-all"); break;
    case TransferKind::WriteAll: kind = QLatin1String("write-all"); break;
    case TransferKind::ReadInformation: kind = QLatin1String("information"); break;
    case TransferKind::BandCheck: kind = QLatin1String("band"); break;
    default: break;
    }
    const QString name =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz-")) + kind + QStringLiteral(".trace");
    if (const FileStatus written = writeFileAtomically(toPath(dir.filePath(name)), m_trace->text()); !written)
        tellTraceNotWritten(toPath(dir.filePath(name)), written);
    // The newest 20 stay (the names sort by time).
    QStringList traces = dir.entryList({QStringLiteral("*.trace")}, QDir::Files, QDir::Name);
    while (traces.size() > 20) QFile::remove(dir.filePath(traces.takeFirst()));
    m_trace.reset();
    m_runner.setTrace(nullptr);
}

link::PortFacts DesktopRadio::portFacts() {
    const QString device = m_runner.portName();
    link::PortFacts facts = link::gatherPortFacts(QFile::encodeName(device).toStdString(), static_cast<int>(QCoreApplication::applicationPid()));
    facts.shownPort = m_deviceLabel.isEmpty() ? statusPortText(m_session.port.portNumber, Language::English) + " " + QFile::encodeName(device).toStdString() : QFile::encodeName(device).toStdString();
    if (!facts.exists) facts.shownPort = statusPortText(m_session.port.portNumber, Language::English);
    facts.ports = link::portLines(m_runner.ports().ports());
    return facts;
}

std::vector<link::Finding> DesktopRadio::doctorFindings(Language language, bool everySetting) {
    const link::PortFacts facts = portFacts();
    std::vector<link::Finding> findings = link::diagnosePort(facts, language);
    // A transfer under way holds the port and is itself asking the radio
    // ("Diagnose…" beside its question): the system's checks are all there is.
    if (m_runner.busy()) return findings;
    link::ProbeOutcome probe;
    probe.given = m_session.port;
    probe.probed = link::worthProbing(facts);
    if (probe.probed) {
        // The menus wait while the radio is asked, as they do for a transfer.
        if (m_window) m_window->setTransferUnderWay(true);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        probe = link::probeRadio(m_session, m_runner.portName(), nullptr, everySetting);
        QGuiApplication::restoreOverrideCursor();
        if (m_window) m_window->setTransferUnderWay(false);
    }
    findings.push_back(link::radioFinding(probe, facts.shownPort, std::string(kModelCode), language));
    return findings;
}

void DesktopRadio::checkConnection() {
    if (!m_window) return;
    const Language l = m_session.language.current;
    const std::string text = link::findingsText(doctorFindings(l));
    Prompt shown{MessageId::Custom, Icon::Information, Buttons::Ok, {}, Caption{text.c_str(), text.c_str()}};
    m_window->prompter().ask(shown);
}

QString DesktopRadio::deviceInUse() const {
    const link::SerialSettings& s = m_runner.machine().settings();
    if (!s.device.empty()) return qs(s.device);
    if (const auto device = m_runner.ports().deviceFor(s.portNumber)) return *device;
    return qs(statusPortText(s.portNumber, m_session.language.current));
}

std::string DesktopRadio::noAnswerDiagnosis(Language l) {
    const auto plain = [l](MainCaption c) { return withoutAccelerator(mainText(c, l)); };
    std::string text = "problem: " + fillCaption(kNoAnswerOn, l, {QFile::encodeName(deviceInUse()).toStdString()}) + "\n";
    // The transfer holds the port and asks the radio itself: the system's checks are all there is.
    text += link::findingsText(link::diagnosePort(portFacts(), l));
    const int cable = std::clamp<int>(m_session.port.cable, 0, kCableChoices - 1);
    const std::string portWindow = plain(MainCaption::MenuSetup) + " > " + plain(MainCaption::CommunicationPort);
    text += std::string("\n") + kWhatToTry.pick(l) + "\n" + kTrySwitchedOn.pick(l) + "\n" + kTryDataSocket.pick(l) +
            "\n" +
            fillCaption(kTryOtherCable, l,
                        {withoutAccelerator(buttonCaption(ButtonCaption::Cancel).pick(l)), portWindow,
                         mainText(static_cast<MainCaption>(static_cast<int>(MainCaption::CableStandard) + cable), l)});
    return text;
}

void DesktopRadio::diagnoseNoAnswer() {
    if (!m_window) return;
    const std::string text = noAnswerDiagnosis(m_session.language.current);
    m_window->prompter().ask(Prompt{MessageId::Custom, Icon::Information, Buttons::Ok, {}, Caption{text.c_str(), text.c_str()}});
}

std::string DesktopRadio::diagnosticReport(Language language) {
    std::string r = "ZT-640HN diagnostic report\n\n";
    r += "program: " + link::traceProgramLine("zt640hn", m_session.paths.programVersion) + ", Qt " + qVersion() +
         ", built " + __DATE__ + "\n";
    r += "system: " + QSysInfo::prettyProductName().toStdString() + ", kernel " + QSysInfo::kernelVersion().toStdString() +
         " (" + QSysInfo::currentCpuArchitecture().toStdString() + ")\n";
    const PortSettings& p = m_session.port;
    r += "settings: comPort " + std::to_string(p.portNumber) + ", comPortById " + (p.byIdPath.empty() ? "-" : p.byIdPath) +
         ", " + link::lineSettingsText(p) + ", language " + (language == Language::Chinese ? "zh" : "en") + "\n";
    r += "port used: " + QFile::encodeName(m_runner.portName()).toStdString() + "\n\nports:\n";
    for (const link::PortEntry& e : m_runner.ports().ports()) {
        auto orDash = [](const QString& s) { return s.isEmpty() ? std::string("-") : s.toStdString(); };
        r += "  COM" + std::to_string(e.number) + " " + e.device.toStdString() + " " + orDash(e.byIdPath()) + " " +
             orDash(e.driver) + " " + orDash(e.usbIds) + "\n";
    }
    // Asked once, with the port's own settings: the report is there within a second.
    r += "\nchecks:\n" + link::findingsText(doctorFindings(language, false));
    if (!m_runner.busy())
        r += fillCaption(kReportProbe, language,
                         {withoutAccelerator(mainText(MainCaption::MenuSetup, language)) + " > " +
                          withoutAccelerator(mainText(MainCaption::CheckConnection, language))}) +
             "\n";
    r += "\nlast transfers:\n";
    if (m_recent.isEmpty()) r += "  none in this run\n";
    for (const QString& line : m_recent) r += "  " + line.toStdString() + "\n";
    // The newest traces, newest first.
    QDir dir(traceFolder());
    QStringList traces = dir.entryList({QStringLiteral("*.trace")}, QDir::Files, QDir::Name | QDir::Reversed);
    if (!m_traceFile.isEmpty()) traces.prepend(m_traceFile);
    int shown = 0;
    for (const QString& name : traces) {
        if (shown++ == 3) break;
        const QString path = QFileInfo(name).isAbsolute() ? name : dir.filePath(name);
        const FileRead trace = readRegularFile(toPath(path), 4u << 20);
        if (!trace.status) continue;
        r += "\ntrace " + QFile::encodeName(path).toStdString() + ":\n" + trace.bytes;
    }
    if (traces.isEmpty()) r += "\nno serial traces: switch on Setup > Serial Trace and try again\n";
    return r;
}

} // namespace zt
