#pragma once
// The radio commands of the desktop program: read, write, the band check, the
// information read and the port window, run by the one transfer runner of
// the process. The runner asks its questions through the main window's
// prompter; this class adds the windows around a transfer (the progress
// window, the channel window reopened, the embedded message view), records
// every transfer in the history, and looks after a write that stopped part
// way: it asks before such a write is cancelled and says afterwards what the
// radio holds.
//
//   DesktopRadio radio(session);
//   ShellServices services; services.radio = &radio;
//   MainWindow window(session, services);
//   radio.attach(&window);
#include "app/main_captions.h"
#include "app/radio_commands.h"
#include "base/file_io.h"
#include "document/session.h"
#include "app/progress_window.h"
#include "image/radio_image.h"
#include "ports/port_doctor.h"
#include "ports/transfer_recorder_qt.h"
#include "ports/transfer_runner_qt.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace zt {

class DesktopHistory;
class MainWindow;
class PortSettingsDialog;

class DesktopRadio final : public QObject, public RadioCommands {
    Q_OBJECT
public:
    /// Shows the information read from a radio (the embedded message view, modal).
    using MessageView = std::function<void(const RmgRecord&)>;
    using PortSource = std::function<QVector<link::PortEntry>()>;

    explicit DesktopRadio(Session& session, QObject* parent = nullptr);
    ~DesktopRadio() override;

    /// The window the commands work on; its prompter answers every question.
    /// The radio becomes the window's child, so no transfer outlives it.
    void attach(MainWindow* window);

    // RadioCommands
    void readFromRadio() override;
    void readForComparison(std::function<void(const image::RadioImage&)> done) override;
    void identifyRadio(std::function<void(const std::string& serial)> done) override;
    void writeToRadio() override;
    void checkRadioBand() override;
    void readInformation() override;
    void communicationPort() override;
    bool transferRunning() const override { return m_runner.busy(); }
    const RmgRecord* embeddedMessage() const override { return m_information.valid ? &m_information : nullptr; }
    void endTransfer() override;
    void setVerifyAfterWrite(bool on) override;
    void setWriteChangedOnly(bool on) override { m_writeChangedOnly = on; }
    void setTraceEveryTransfer(bool on) override { m_traceEvery = on; }
    void checkConnection() override;
    std::string diagnosticReport(Language language) override;
    /// Where Setup > Serial Trace keeps a trace of every transfer (the
    /// newest 20): <user data>/ZT_640HN/ZT_640HN/traces.
    static QString traceFolder();

    /// A device used instead of the settings' port for this run (demo radio,
    /// `--port /dev/...`); `label` is what the status bar shows for it.
    void useDevice(const QString& device, const QString& label);
    /// Records the serial line of every transfer of this run into `file`
    /// (the trace form), written again as each transfer ends.
    void traceInto(const QString& file);
    /// Where every transfer is recorded, and whether a read or write first
    /// identifies the radio with an information read.
    void setHistory(DesktopHistory* history);

    void setMessageView(MessageView view) { m_messageView = std::move(view); }
    void setPortSource(PortSource source) { m_portSource = std::move(source); }

    /// The port window over the main window, its list filled and refreshing.
    std::unique_ptr<PortSettingsDialog> createPortWindow();
    /// What OK in the port window does: the port is kept in the settings file
    /// and takes over from a device given for this run.
    void acceptPortWindow(const PortSettingsDialog& dialog);

    link::TransferRunnerQt& runner() { return m_runner; }
    const image::RadioImage& image() const { return m_image; }
    /// The progress window of the read or write under way, or null.
    ProgressWindow* progressWindow() const { return m_progress; }

signals:
    /// A transfer ended and the windows around it are done.
    void transferDone();

private:
    class WindowPrompter;

    /// `identifyFirst`: a read or write runs the information read before it
    /// when the history asks for that.
    void start(link::TransferKind kind, bool identifyFirst = true);
    /// The cable the settings remember is not plugged in but one other is:
    /// the user is asked whether to use it (and keep it in the settings).
    void offerPluggedCable();
    /// The ports plugged in now (the test's own list where it gives one).
    QVector<link::PortEntry> portsPresent() const;
    void beforeQuestion(const Prompt& prompt);
    void onStarted(int kind);
    void onClosing();
    void onFinished();
    void closeProgress();
    /// The trace of the transfer just ended into traceFolder(), the oldest
    /// beyond 20 removed.
    void keepTrace();
    /// A trace could not be written: said once the transfer's windows are
    /// done, as any file the program cannot write.
    void tellTraceNotWritten(const std::filesystem::path& file, const FileStatus& why);
    link::PortFacts portFacts();
    /// The doctor's findings on the port in use, the radio probed last
    /// (unless a transfer holds the port): with the other settings of the
    /// port search too, or (`everySetting` false) with the port's own only,
    /// which takes under a second when nothing answers.
    std::vector<link::Finding> doctorFindings(Language language, bool everySetting = true);
    /// "Diagnose…" beside "Check Connection. Retry or Cancel?": that no
    /// radio answered on the port, the system's checks of it, what to try.
    void diagnoseNoAnswer();
    std::string noAnswerDiagnosis(Language language);
    /// The device the transfer under way (or the last one) opened, as a
    /// message names it.
    QString deviceInUse() const;
    /// The user stopped the transfer: Cancel in the progress window, at its
    /// confirmation or at a retry question.
    bool endedCancelled(const link::TransferResult& result) const;
    /// What the status bar says after a transfer the user cancelled.
    static MainCaption cancelledStatus(link::TransferKind kind, bool comparing);
    /// The arguments of the "Check Connection" question's second line.
    std::vector<std::string> portLine() const;
    /// Cancel in the progress window: a write under way asks first.
    void cancelRequested();
    /// The entries of the transfer that ended went into the history, or not.
    void recorded();

    Session& m_session;
    QPointer<MainWindow> m_window;
    image::RadioImage m_image{};
    RmgRecord m_information;
    std::unique_ptr<WindowPrompter> m_prompter;
    link::TransferRunnerQt m_runner;
    QPointer<ProgressWindow> m_progress;
    std::unique_ptr<link::SerialTrace> m_trace;
    QString m_traceFile;
    bool m_traceEvery = false;
    /// The last transfers' ends in words, newest last.
    QStringList m_recent;
    DesktopHistory* m_history = nullptr;
    std::unique_ptr<link::TransferRecorderQt> m_recorder;
    /// The read or write that waits for the information read identifying the radio.
    link::TransferKind m_afterIdentify = link::TransferKind::Idle;
    bool m_writeChangedOnly = false;
    /// The read under way is the first half of a write of what differs.
    bool m_readBeforeWrite = false;
    image::RadioImage m_held{};
    /// Write blocks are going out (not the read-back of a verify), and how far they got.
    bool m_writing = false;
    int m_writePercent = 0;
    /// What the history could not take in the last transfer, for the message after it.
    std::optional<Prompt> m_storeProblem;
    bool m_storeProblemTold = false;
    QString m_deviceLabel;
    MessageView m_messageView;
    PortSource m_portSource;
    /// Set while a read for a comparison runs: what gets the image.
    std::function<void(const image::RadioImage&)> m_comparisonDone;
    /// Set while an information read runs for identifyRadio: what gets the serial.
    std::function<void(const std::string&)> m_identified;
};

} // namespace zt
