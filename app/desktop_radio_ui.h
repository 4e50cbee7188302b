#pragma once
// The radio commands of the desktop program: read, write, the band check, the
// information read and the port window, run by the one transfer runner of
// the process. The runner asks its questions through the main window's
// prompter; this class adds the windows around a transfer (the progress
// window, the channel window reopened, the embedded message view) and keeps a
// backup of every image read.
//
//   DesktopRadio radio(session);
//   ShellServices services; services.radio = &radio;
//   MainWindow window(session, services);
//   radio.attach(&window);
#include "app/radio_commands.h"
#include "document/session.h"
#include "app/progress_window.h"
#include "image/radio_image.h"
#include "link/port_doctor.h"
#include "link/transfer_runner_qt.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace zt {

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
    void writeToRadio() override;
    void checkRadioBand() override;
    void readInformation() override;
    void communicationPort() override;
    bool transferRunning() const override { return m_runner.busy(); }
    const RmgRecord* embeddedMessage() const override { return m_information.valid ? &m_information : nullptr; }
    void endTransfer() override;
    void setVerifyAfterWrite(bool on) override;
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
    /// Where the image of every completed read is kept (empty: nowhere).
    void setBackupDir(const QString& dir) { m_backupDir = dir; }
    /// The folder backups go to by default: <app data>/backups.
    static QString defaultBackupDir();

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

    void start(link::TransferKind kind);
    void beforeQuestion(const Prompt& prompt);
    void onStarted(int kind);
    void onClosing();
    void onFinished();
    void closeProgress();
    void keepBackup();
    /// The trace of the transfer just ended into traceFolder(), the oldest
    /// beyond 20 removed.
    void keepTrace();
    link::PortFacts portFacts();

    Session& m_session;
    QPointer<MainWindow> m_window;
    image::RadioImage m_image{};
    RmgRecord m_information;
    std::unique_ptr<WindowPrompter> m_prompter;
    link::TransferRunnerQt m_runner;
    QPointer<ProgressWindow> m_progress;
    QString m_backupDir;
    std::unique_ptr<link::SerialTrace> m_trace;
    QString m_traceFile;
    bool m_traceEvery = false;
    /// The last transfers' ends in words, newest last.
    QStringList m_recent;
    QString m_deviceLabel;
    MessageView m_messageView;
    PortSource m_portSource;
    /// Set while a read for a comparison runs: what gets the image.
    std::function<void(const image::RadioImage&)> m_comparisonDone;
};

} // namespace zt
