#pragma once
// Runs radio transfers on the Qt event loop: owns the serial port and the
// reply timer, feeds readyRead and the timeout into the TransferMachine, asks
// its questions through a Prompter by a queued call (so a modal box never
// runs inside a serial callback) and feeds the answer back. The desktop and
// the command line both use it.
//
//   runner.start(TransferKind::ReadAll);   // returns at once
//   ... progressChanged(int), searchingChanged(bool), serialSettingsChanged() ...
//   finished()  ->  runner.lastResult()
#include "base/prompter.h"
#include "document/session.h"
#include "ports/port_list_qt.h"
#include "ports/serial_port_qt.h"
#include "link/transfer_document_ops.h"
#include "link/transfer_machine.h"

#include <QObject>
#include <QTimer>

namespace zt::link {

class TransferRunnerQt : public QObject, private TransferHost, private QuestionAsker {
    Q_OBJECT
public:
    /// `image` and `information` are the process-wide radio image and
    /// information record; `prompter` answers every question and message.
    TransferRunnerQt(Session& session, image::RadioImage& image, RmgRecord& information, Prompter& prompter,
                     QObject* parent = nullptr);
    ~TransferRunnerQt() override;

    /// A device path used instead of the settings' port number for this run
    /// (a pseudo-terminal, `--port /dev/...`). Empty: the settings' port.
    void setDevice(const QString& device) { m_device = device; }
    const QString& device() const { return m_device; }
    void setSearchEnabled(bool enabled) { m_machine.setSearchEnabled(enabled); }
    /// Verify after write: every write-all is followed by a read-back into a
    /// scratch image compared over the written range; a difference fails the
    /// write with VerifyMismatch (lastResult().verifyMismatchAddress).
    void setVerifyAfterWrite(bool enabled) { m_machine.setVerifyAfterWrite(enabled); }
    bool verifyAfterWrite() const { return m_machine.verifyAfterWrite(); }
    /// A read-all fills the image only and leaves the document as it is.
    void setReadKeepsDocument(bool enabled) { m_machine.setReadKeepsDocument(enabled); }
    /// The next read-all or write-all does not ask for its confirmation.
    void skipConfirmation() { m_machine.skipConfirmation(); }
    /// The read-back after a write of what differs reads the written blocks only.
    void setVerifyWrittenOnly(bool enabled) { m_machine.setVerifyWrittenOnly(enabled); }
    /// A read-all also reads the radio's serial number (machine().radioSerial()).
    void setReadSerial(bool enabled) { m_machine.setReadSerial(enabled); }
    /// The next write-all sends only what differs from `held`, what the radio
    /// with serial `serial` holds (TransferMachine::writeOnlyChanges).
    void writeOnlyChanges(const image::RadioImage& held, std::string serial) {
        m_machine.writeOnlyChanges(held, std::move(serial));
    }
    /// Records the line of every transfer into `trace` (its header comes
    /// with the first transfer that starts); null: no trace.
    void setTrace(SerialTrace* trace) { m_line.setTrace(trace); }
    SerialTrace* trace() const { return m_line.trace(); }
    /// The port a transfer started now would open, as a person names it:
    /// the device for this run, the cable's by-id path, or the numbered port's device.
    QString portName() const;

    /// Starts a read-all, write-all, information read or band check with the
    /// port settings of the session. False when a transfer is under way.
    bool start(TransferKind kind);
    /// Stops the running transfer (the progress window's Cancel, the program
    /// closing, an interrupt): the radio is asked to leave programming, then
    /// the transfer ends as failed through finished(). A question open at
    /// the moment is answered first.
    void cancel() { m_machine.cancel(); }
    bool busy() const { return m_machine.busy(); }
    TransferKind kind() const { return m_machine.kind(); }
    const TransferResult& lastResult() const { return m_result; }
    const TransferMachine& machine() const { return m_machine; }
    const PortListQt& ports() const { return m_ports; }
    /// Looks for the ports in `list`'s places (before a transfer starts).
    void setPortList(PortListQt list) { m_ports = std::move(list); }

signals:
    /// A read-all or write-all is under way: show the progress window at 0%.
    void transferStarted(int kind);
    void progressChanged(int percent);
    /// The first block of a write goes out as soon as the slots of this
    /// signal return (connect directly): what must be kept first is kept here.
    void firstBlockDue();
    /// The write went through; the radio is read back to compare (progress from 0).
    void verifyStarted();
    /// The port search runs (true: show its caption) or is over (false).
    void searchingChanged(bool active);
    /// The search settled on other settings; they are saved already.
    void serialSettingsChanged();
    /// The port is closed: close the progress window. Queued messages follow.
    void transferClosing(int kind);
    /// Emitted right before the document is replaced or repaired (close the editors).
    void documentAboutToChange();
    /// The transfer is over; see lastResult().
    void finished();

private:
    // TransferHost
    void transferRunning(TransferKind kind) override { emit transferStarted(static_cast<int>(kind)); }
    void progress(int percent) override { emit progressChanged(percent); }
    void searching(bool active) override { emit searchingChanged(active); }
    void verifying() override { emit verifyStarted(); }
    void writeBeginning() override { emit firstBlockDue(); }
    void serialSettingsFound(const SerialSettings& s) override;
    void transferEnding(TransferKind kind) override { emit transferClosing(static_cast<int>(kind)); }
    void documentWillChange() override { emit documentAboutToChange(); }
    void transferFinished(const TransferResult& result) override;
    // QuestionAsker
    void ask(const Prompt& prompt) override;

    class Timer : public ReplyTimer {
    public:
        explicit Timer(QTimer& t) : m_t(t) {}
        void start(std::chrono::milliseconds interval) override { m_t.start(interval); }
        void stop() override { m_t.stop(); }

    private:
        QTimer& m_t;
    };

    Session& m_session;
    Prompter& m_prompter;
    PortListQt m_ports;
    SerialPortQt m_line;
    QTimer m_timer;
    Timer m_timerAdapter{m_timer};
    StandardDocumentOps m_ops{m_prompter};
    TransferMachine m_machine;
    QString m_device;
    TransferResult m_result;
};

} // namespace zt::link
