#include "app/desktop_radio_ui.h"

#include "app/desktop_history_qt.h"
#include "base/file_io.h"
#include "base/ini_settings_qt.h"
#include "base/startup_settings.h"
#include "base/text_qt.h"
#include "app/main_captions.h"
#include "app/main_window.h"
#include "app/progress_window.h"
#include "app/bench_commands_ui.h"
#include "history/history_entry.h"
#include "settings/settings_windows_ui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace zt {

using link::TransferKind;

/// The main window's prompter, with the windows brought up to date before
/// the question they belong to; answers everything without a box while the
/// program closes.
class DesktopRadio::WindowPrompter final : public Prompter {
public:
    explicit WindowPrompter(DesktopRadio& radio) : m_radio(radio) {}
    Answer ask(const Prompt& prompt) override {
        if (m_quiet || !m_radio.m_window) {
            switch (prompt.buttons) {
            case Buttons::Ok: return Answer::Ok;
            case Buttons::YesNo: return Answer::No;
            default: return Answer::Cancel;
            }
        }
        m_radio.beforeQuestion(prompt);
        // A read for a comparison asks its own question and goes straight
        // on to the comparison, without the read's completion message.
        const bool comparing = bool(m_radio.m_comparisonDone);
        if (comparing && prompt.id == MessageId::ReadDone) return Answer::Ok;
        Prompt shown = prompt;
        if (comparing && prompt.id == MessageId::ConfirmRead) shown.id = MessageId::ConfirmCompare;
        if (prompt.id == MessageId::NoAnswer) {
            // The buttons say what the words ask; the second line names the port.
            shown.buttons = Buttons::RetryCancel;
            shown.args = m_radio.portLine();
            // "Diagnose…" beside them: what went wrong, what the system says
            // about the port and what to try, while the question waits.
            shown.help = [this] { m_radio.diagnoseNoAnswer(); };
            shown.helpCaption = mainCaption(MainCaption::Diagnose);
        }
        const Answer a = m_radio.m_window->prompter().ask(shown);
        const bool wayOut = shown.buttons != Buttons::Ok && (a == Answer::Cancel || a == Answer::No);
        if (wayOut && (prompt.id == MessageId::ConfirmRead || prompt.id == MessageId::ConfirmWrite ||
                       prompt.id == MessageId::NoAnswer))
            m_cancelled = true;
        return a;
    }
    bool m_quiet = false;
    /// The user cancelled the transfer under way (its confirmation or a retry question).
    bool m_cancelled = false;

private:
    DesktopRadio& m_radio;
};

DesktopRadio::DesktopRadio(Session& session, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_prompter(std::make_unique<WindowPrompter>(*this)),
      m_runner(session, m_image, m_information, *m_prompter) {
    m_image.fill(0xFF);
    m_messageView = [this](const RmgRecord& record) {
        if (m_window) showEmbeddedMessage(record, m_session.ws.band.text, m_session.language.current, m_window);
    };
    connect(&m_runner, &link::TransferRunnerQt::transferStarted, this, &DesktopRadio::onStarted);
    connect(&m_runner, &link::TransferRunnerQt::progressChanged, this, [this](int percent) {
        if (m_writing) m_writePercent = percent;
        if (m_progress) m_progress->setPercent(percent);
    });
    connect(&m_runner, &link::TransferRunnerQt::searchingChanged, this, [this](bool active) {
        if (m_progress) m_progress->setSearching(active);
    });
    connect(&m_runner, &link::TransferRunnerQt::serialSettingsChanged, this, [this] {
        // The search settled on a numbered port: a device given for this run
        // is no longer in use.
        m_deviceLabel.clear();
        if (m_window) {
            m_window->setPortLabel({});
            m_window->refreshTitle();
        }
    });
    connect(&m_runner, &link::TransferRunnerQt::verifyStarted, this, [this] {
        // The write went through; the read-back shows as a read from the radio.
        onStarted(static_cast<int>(TransferKind::ReadAll));
    });
    connect(&m_runner, &link::TransferRunnerQt::transferClosing, this, &DesktopRadio::onClosing);
    connect(&m_runner, &link::TransferRunnerQt::documentAboutToChange, this, [this] {
        // Editors store what they hold on the way out, before the document changes.
        if (m_window) m_window->closeAllEditors();
    });
    connect(&m_runner, &link::TransferRunnerQt::finished, this, &DesktopRadio::onFinished);
}

DesktopRadio::~DesktopRadio() = default;

void DesktopRadio::attach(MainWindow* window) {
    m_window = window;
    setParent(window);
    if (window && !m_deviceLabel.isEmpty()) {
        window->setPortLabel(m_deviceLabel);
        window->refreshTitle();
    }
}

void DesktopRadio::setHistory(DesktopHistory* history) {
    m_history = history;
    // The entries are recorded before the windows around the transfer
    // react to its end, so that they can tell what the history did.
    disconnect(&m_runner, &link::TransferRunnerQt::finished, this, &DesktopRadio::onFinished);
    m_recorder.reset();
    if (history) {
        m_recorder = std::make_unique<link::TransferRecorderQt>(m_runner, m_image, m_information, history->transfers(),
                                                                m_session.language);
        connect(m_recorder.get(), &link::TransferRecorderQt::recorded, this, &DesktopRadio::recorded);
    }
    connect(&m_runner, &link::TransferRunnerQt::finished, this, &DesktopRadio::onFinished);
}

void DesktopRadio::recorded() {
    using Kind = history::RecordOutcome::Kind;
    for (const auto& outcome : m_recorder->lastOutcomes()) {
        if (outcome.kind == Kind::Stored) {
            m_storeProblemTold = false;
            continue;
        }
        if (outcome.kind != Kind::Spooled && outcome.kind != Kind::Lost) continue;
        if (outcome.kind == Kind::Lost) m_storeProblem = Prompt{MessageId::HistoryEntryLost, Icon::Warning, Buttons::Ok, {outcome.problem}};
        else if (outcome.newerSchema) m_storeProblem = Prompt{MessageId::HistoryNewerProgram, Icon::Warning};
        else m_storeProblem = Prompt{MessageId::HistoryKeptLocally, Icon::Warning, Buttons::Ok, {outcome.problem}};
        return;
    }
}

void DesktopRadio::useDevice(const QString& device, const QString& label) {
    m_runner.setDevice(device);
    m_deviceLabel = device.isEmpty() ? QString() : label;
    if (m_window) {
        m_window->setPortLabel(m_deviceLabel);
        m_window->refreshTitle();
    }
}

void DesktopRadio::traceInto(const QString& file) {
    m_traceFile = file;
    m_trace = std::make_unique<link::SerialTrace>(link::traceProgramLine("zt640hn", m_session.paths.programVersion));
    m_runner.setTrace(m_trace.get());
    // Written as each transfer ends, so that a program that goes down
    // afterwards leaves the trace of what it did.
    connect(&m_runner, &link::TransferRunnerQt::finished, this, [this] {
        if (!m_trace) return;
        if (const FileStatus written = writeFileAtomically(toPath(m_traceFile), m_trace->text()); !written) {
            std::fprintf(stderr, "zt640hn: cannot write the trace %s\n", qPrintable(m_traceFile));
            tellTraceNotWritten(toPath(m_traceFile), written);
        }
    });
}

void DesktopRadio::setVerifyAfterWrite(bool on) { m_runner.setVerifyAfterWrite(on); }

// --- commands -------------------------------------------------------------------

void DesktopRadio::start(TransferKind kind, bool identifyFirst) {
    if (m_runner.busy()) return;
    if (m_window && m_window->benchCommands().running()) {
        // The bench's ports are its own: no transfer opens one, and the
        // port search, which would try each, stays off while it runs.
        const QString port = m_runner.portName();
        if (m_window->benchCommands().holdsPort(port)) {
            m_prompter->ask(Prompt{MessageId::PortHeldByBench, Icon::Warning, Buttons::Ok, {port.toStdString()}});
            return;
        }
        m_runner.setSearchEnabled(false);
    } else {
        m_runner.setSearchEnabled(true);
    }
    if (m_traceEvery && m_traceFile.isEmpty()) {
        // Setup > Serial Trace: a trace of this transfer alone.
        m_trace = std::make_unique<link::SerialTrace>(link::traceProgramLine("zt640hn", m_session.paths.programVersion));
        m_runner.setTrace(m_trace.get());
    } else if (m_traceFile.isEmpty()) {
        m_runner.setTrace(nullptr);
        m_trace.reset();
    }
    m_prompter->m_cancelled = false;
    offerPluggedCable();
    if (identifyFirst && m_history && m_history->identify() &&
        (kind == TransferKind::ReadAll || kind == TransferKind::WriteAll)) {
        // The information read first, so that the history knows the radio.
        m_afterIdentify = kind;
        kind = TransferKind::ReadInformation;
    }
    m_writing = false;
    m_writePercent = 0;
    m_storeProblem.reset();
    if (m_window) {
        m_window->showStatus({});
        m_window->setTransferUnderWay(true);
    }
    // Every start ends through finished(), a port that does not open included.
    if (!m_runner.start(kind) && m_window) m_window->setTransferUnderWay(false);
}

void DesktopRadio::offerPluggedCable() {
    if (!m_runner.device().isEmpty()) return;
    const auto other = link::cableToOffer(m_session.port.byIdPath, portsPresent());
    if (!other) return;
    const Prompt question{MessageId::CableMovedAsk, Icon::Question, Buttons::YesNo, {m_session.port.byIdPath, other->byIdPath}};
    if (m_prompter->ask(question) != Answer::Yes) return;
    m_session.port.portNumber = other->number;
    m_session.port.byIdPath = other->byIdPath;
    QtIniStore ini(fromPath(m_session.paths.settingsIni()));
    savePortSettings(m_session.port, ini);
    if (m_window) m_window->refreshTitle();
}

void DesktopRadio::readFromRadio() { start(TransferKind::ReadAll); }

void DesktopRadio::readForComparison(std::function<void(const image::RadioImage&)> done) {
    if (m_runner.busy()) return;
    m_comparisonDone = std::move(done);
    m_runner.setReadKeepsDocument(true);
    start(TransferKind::ReadAll);
    if (!m_runner.busy() && m_comparisonDone) {
        // Ended before it began (the port did not open): finished() came already.
        m_runner.setReadKeepsDocument(false);
        m_comparisonDone = nullptr;
    }
}
void DesktopRadio::identifyRadio(std::function<void(const std::string&)> done) {
    if (m_runner.busy()) return;
    m_identified = std::move(done);
    start(TransferKind::ReadInformation, false);
    // Ended before it began (the port did not open): finished() came already.
    if (!m_runner.busy()) m_identified = nullptr;
}

void DesktopRadio::writeToRadio() {
    if (!m_writeChangedOnly) return start(TransferKind::WriteAll);
    if (m_runner.busy()) return;
    // Asked once, before the radio is read: the write follows the read
    // without another question.
    if (m_prompter->ask(Prompt{MessageId::ConfirmWrite, Icon::Question, Buttons::OkCancel}) != Answer::Ok) return;
    m_readBeforeWrite = true;
    m_runner.setReadKeepsDocument(true);
    m_runner.setReadSerial(true);
    m_runner.skipConfirmation();
    start(TransferKind::ReadAll);
    if (!m_runner.busy()) m_readBeforeWrite = false;
}
void DesktopRadio::checkRadioBand() { start(TransferKind::BandCheck); }
void DesktopRadio::readInformation() { start(TransferKind::ReadInformation); }

void DesktopRadio::endTransfer() {
    if (!m_runner.busy()) return;
    // Whatever is still asked is answered at once; the port closes on the way.
    m_prompter->m_quiet = true;
    QDeadlineTimer limit(5000);
    while (m_runner.busy() && !limit.hasExpired()) {
        if (!m_runner.machine().questionOpen()) m_runner.cancel();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// --- the windows around a transfer ------------------------------------------------------

void DesktopRadio::beforeQuestion(const Prompt& prompt) {
    if (!m_window) return;
    switch (prompt.id) {
    case MessageId::ReadDone:
        // A read for a comparison left the document as it was.
        if (m_comparisonDone) break;
        // The radio's data is in the document: captions, title and the
        // channel window follow before the completion is reported.
        m_window->changeLanguage();
        m_window->showEditor(EditorKind::ChannelTable);
        m_window->cascade();
        break;
    case MessageId::OfferRepair: m_window->refreshTitle(); break; // the radio's band was adopted
    default: break;
    }
}

void DesktopRadio::onStarted(int kind) {
    const auto k = static_cast<TransferKind>(kind);
    if (k != TransferKind::ReadAll && k != TransferKind::WriteAll) return;
    closeProgress();
    m_progress = new ProgressWindow(k == TransferKind::ReadAll ? ProgressKind::Read : ProgressKind::Write,
                                    m_session.language.current, m_window);
    m_writing = k == TransferKind::WriteAll;
    connect(m_progress, &ProgressWindow::cancelRequested, this, &DesktopRadio::cancelRequested);
    // Modal without a nested event loop: the transfer runs on the main loop.
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->show();
}

void DesktopRadio::onClosing() { closeProgress(); }

void DesktopRadio::closeProgress() {
    if (!m_progress) return;
    // hide(), not close(): closing the window is what cancels a transfer.
    m_progress->disconnect(this);
    m_progress->hide();
    m_progress->deleteLater();
    m_progress = nullptr;
}

void DesktopRadio::cancelRequested() {
    // Write blocks have gone out: stopping now leaves the radio half-written.
    if (m_writing && m_writePercent > 0 && m_runner.busy()) {
        const Answer a = m_prompter->ask(Prompt{MessageId::StopHalfWritten, Icon::Warning, Buttons::YesNo});
        if (a != Answer::Yes) {
            if (m_progress) m_progress->cancelButton()->setEnabled(true);
            return;
        }
    }
    m_runner.cancel();
}

void DesktopRadio::onFinished() {
    closeProgress();
    const link::TransferResult& result = m_runner.lastResult();
    keepTrace();
    {
        MainCaption command = MainCaption::CheckConnection;
        switch (result.kind) {
        case TransferKind::ReadAll: command = MainCaption::ReadFromRadio; break;
        case TransferKind::WriteAll: command = MainCaption::WriteToRadio; break;
        case TransferKind::ReadInformation: command = MainCaption::EmbeddedMessage; break;
        case TransferKind::BandCheck: command = MainCaption::CheckRadioBand; break;
        default: break;
        }
        QString line = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') +
                       qs(withoutAccelerator(mainText(command, Language::English))) + QStringLiteral(": ");
        if (result.ok()) line += QStringLiteral("completed");
        else if (endedCancelled(result)) line += QStringLiteral("cancelled");
        else line += QStringLiteral("failed");
        for (MessageId id : result.messages) line += QStringLiteral(" / ") + qs(messageText(id, Language::English));
        for (MessageId id : result.portError) line += QStringLiteral(" / ") + qs(messageText(id, Language::English));
        m_recent.push_back(line.simplified());
        while (m_recent.size() > 10) m_recent.pop_front();
    }
    const bool quiet = m_prompter->m_quiet || !m_window;
    if (const TransferKind next = std::exchange(m_afterIdentify, TransferKind::Idle); next != TransferKind::Idle) {
        if (result.ok() && !quiet) {
            // The radio is known: the read or write it came for follows.
            QMetaObject::invokeMethod(
                this, [this, next] { start(next, false); }, Qt::QueuedConnection);
            return;
        }
    }
    if (std::exchange(m_readBeforeWrite, false)) {
        m_runner.setReadKeepsDocument(false);
        m_runner.setReadSerial(false);
        if (result.ok() && !quiet && m_runner.machine().radioSerial()) {
            // What the radio holds is known: the write of what differs follows,
            // only to this radio, its written blocks read back.
            m_held = m_image;
            m_runner.writeOnlyChanges(m_held, *m_runner.machine().radioSerial());
            m_runner.setVerifyWrittenOnly(true);
            m_runner.skipConfirmation();
            QMetaObject::invokeMethod(
                this, [this] { start(TransferKind::WriteAll, false); }, Qt::QueuedConnection);
            return;
        }
    }
    m_runner.setVerifyWrittenOnly(false);
    auto comparisonDone = std::move(m_comparisonDone);
    m_comparisonDone = nullptr;
    auto identified = std::exchange(m_identified, nullptr);
    m_runner.setReadKeepsDocument(false);
    // A write that stopped after some of its blocks went out.
    const bool halfWritten = result.kind == TransferKind::WriteAll && !result.ok() && m_writing && m_writePercent > 0;
    const int reached = m_writePercent;
    m_writing = false;
    if (m_window) {
        m_window->setTransferUnderWay(false);
        if (endedCancelled(result)) m_window->showStatus(qs(mainText(cancelledStatus(result.kind, bool(comparisonDone)),
                                                        m_session.language.current)));
        // What a read or a band taken over replaced comes back with Edit > Undo.
        if (result.kind == TransferKind::ReadAll && result.documentReplaced)
            m_window->recordCommand(MainCaption::ReadFromRadio, ChangeScope::WholeDocument);
        if (result.kind == TransferKind::BandCheck && result.bandAdopted)
            m_window->recordCommand(MainCaption::CheckRadioBand, ChangeScope::Content);
        if (result.kind == TransferKind::BandCheck && result.bandAdopted) {
            m_window->refreshTitle();
            const auto open = m_window->openEditors();
            const bool tableOpen = std::find(open.begin(), open.end(), EditorKind::ChannelTable) != open.end();
            // The channel window shows the new band and the repaired channels.
            if (tableOpen && !result.channelsFixed) m_window->closeEditor(EditorKind::ChannelTable);
            if (tableOpen || result.channelsFixed) m_window->showEditor(EditorKind::ChannelTable);
        }
    }
    if (!quiet) {
        // Modal windows open once the serial callback that ended the transfer
        // has returned.
        if (result.kind == TransferKind::ReadInformation && result.ok() && identified)
            QMetaObject::invokeMethod(
                this,
                [serial = history::serialOf(history::informationFields(m_information)),
                 done = std::move(identified)] { done(serial); },
                Qt::QueuedConnection);
        else if (result.kind == TransferKind::ReadInformation && result.ok())
            QMetaObject::invokeMethod(
                this, [this] { m_messageView(m_information); }, Qt::QueuedConnection);
        if (comparisonDone && result.ok())
            QMetaObject::invokeMethod(
                this, [image = m_image, done = std::move(comparisonDone)] { done(image); }, Qt::QueuedConnection);
        if (halfWritten)
            QMetaObject::invokeMethod(
                this,
                [this, reached] {
                    // What the radio holds now, and the write offered again.
                    const Prompt again{MessageId::WriteStoppedPartly, Icon::Warning, Buttons::YesNo,
                                       {std::to_string(reached)}};
                    if (m_prompter->ask(again) == Answer::Yes && m_window)
                        m_window->action(MainCaption::WriteToRadio)->trigger();
                },
                Qt::QueuedConnection);
        if (m_storeProblem) {
            // The status bar says it after every transfer, a message once
            // until the history takes entries again.
            m_window->showStatusNote(qs(renderPrompt(*m_storeProblem, m_session.language.current)));
            if (!m_storeProblemTold) {
                m_storeProblemTold = true;
                QMetaObject::invokeMethod(
                    this, [this, told = *m_storeProblem] { m_prompter->ask(told); }, Qt::QueuedConnection);
            }
        }
        if (!result.startProgramFor.empty())
            QMetaObject::invokeMethod(
                this,
                [this, version = result.startProgramFor] {
                    if (m_window) m_window->startProgramForVersion(version);
                },
                Qt::QueuedConnection);
    }
    emit transferDone();
}

void DesktopRadio::tellTraceNotWritten(const std::filesystem::path& file, const FileStatus& why) {
    if (m_prompter->m_quiet || !m_window) return;
    QMetaObject::invokeMethod(
        this,
        [this, told = Prompt{MessageId::FileError, Icon::Warning, Buttons::Ok, fileErrorArgs(FileAction::Write, file, why)}] {
            m_prompter->ask(told);
        },
        Qt::QueuedConnection);
}

bool DesktopRadio::endedCancelled(const link::TransferResult& result) const {
    return !result.ok() && (result.outcome == link::TransferOutcome::Cancelled || result.cancelled ||
                            m_prompter->m_cancelled);
}

MainCaption DesktopRadio::cancelledStatus(TransferKind kind, bool comparing) {
    switch (kind) {
    case TransferKind::ReadAll: return comparing ? MainCaption::CompareCancelled : MainCaption::ReadCancelled;
    case TransferKind::WriteAll: return MainCaption::WriteCancelled;
    case TransferKind::BandCheck: return MainCaption::BandCheckCancelled;
    default: return MainCaption::InformationCancelled;
    }
}

std::vector<std::string> DesktopRadio::portLine() const {
    // The port the transfer last opened (the search may have moved it), as
    // the user knows it: its device, and its number where it has one.
    const link::SerialSettings& s = m_runner.machine().settings();
    QString port = qs(s.device);
    if (port.isEmpty()) {
        const QString number = qs(statusPortText(s.portNumber, m_session.language.current));
        const auto device = m_runner.ports().deviceFor(s.portNumber);
        port = device ? *device + QStringLiteral(" (") + number + QLatin1Char(')') : number;
    } else if (!m_deviceLabel.isEmpty() && m_deviceLabel != port) {
        port += QStringLiteral(" (") + m_deviceLabel + QLatin1Char(')');
    }
    return portLineArgs(port.toStdString(), s.stopBits, s.handshaking);
}

} // namespace zt
