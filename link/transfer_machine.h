#pragma once
// A radio transfer from start to end: read all, write all, the information
// read and the band check, the port search that runs when the radio does not
// answer, and the verify after a write. It does no I/O of its own and never
// waits: it is driven by three inputs (bytes received, reply timeout, the
// user's answer to a question) and acts through the interfaces of
// transfer_types.h. What goes over the wire is each job's (transfer_job.h);
// this class starts the job, asks the questions, hands over to the port
// search and back, and ends the transfer.
//
// Where the radio is, is settled at the start: the port search runs only
// until the radio has identified itself, and a port that hangs up or
// vanishes ends the transfer (LineLost...) without ever being opened again,
// for whatever answers at its name now may be another radio. Which radio it
// is, is settled before the first block is written: a write reads the radio's
// serial number, and once blocks went in, starting again (the retry
// question) and reading back go on only with that same radio, on the port
// opened at the start (never its name again).
//
// A read-all, as it goes over the wire:
//   PC "PROGRAM"      radio 06
//   PC 02             radio 'P' "6351" ... "V310" ..     (14 bytes)
//   PC 06             radio 06
//   PC 'R' 00 00 40   radio 'W' 00 00 40 <64 bytes> sum
//   PC 06             radio 06            ... 120 blocks up to 0x1DC0
//   PC 'E'            radio 06
#include "link/exchange.h"
#include "image/image_map.h"
#include "link/port_search.h"
#include "link/transfer_context.h"
#include "link/transfer_job.h"
#include "link/transfer_types.h"

#include <memory>
#include <optional>
#include <string>

namespace zt::link {

/// The range a write-all sends, and so the range a verify compares.
inline constexpr int kWrittenFirst = image::kWriteFirst;
inline constexpr int kWrittenEnd = image::kTransferEnd;

/// The first address in the written range where `readBack` differs from
/// `sent`; -1 when they agree.
int firstDifference(const image::RadioImage& sent, const image::RadioImage& readBack);
/// An address as shown in the verify message: "0x1D87".
std::string addressText(int address);

class TransferMachine {
public:
    struct Deps {
        SerialLine& line;
        ReplyTimer& timer;
        QuestionAsker& asker;
        TransferHost& host;
        DocumentOps& ops;
        Session& session;
        image::RadioImage& image;
        RmgRecord& information;
    };

    explicit TransferMachine(Deps deps);
    ~TransferMachine();

    /// Starts a transfer of kind 1, 2, 3 or 6 with the given port settings
    /// (those of the settings file, or a device for this run). False when a
    /// transfer is already under way. Otherwise its end, also a port that
    /// does not open, comes through TransferHost::transferFinished.
    bool start(TransferKind kind, const SerialSettings& settings);
    /// The user gave up (the progress window's Cancel, the program closing,
    /// an interrupt): the transfer ends as failed, once the radio has been
    /// asked to leave programming. Asked from inside an input (a host
    /// callback) or while a question is open, it takes effect when that is
    /// over; once the end runs it changes nothing.
    void cancel();

    // The three inputs.
    void onBytes(std::span<const std::uint8_t> bytes);
    void onTimeout();
    void answer(Answer answer);

    /// Without the port search a lost radio goes straight to the retry question.
    void setSearchEnabled(bool enabled) { m_searchEnabled = enabled; }
    /// After a write-all the radio is read back (into a scratch image; the
    /// document and the image stay as they are) and compared over the
    /// written range. A difference fails the transfer with VerifyMismatch.
    /// A write whose line gave trouble (stray bytes, bytes thrown away, a
    /// frame without its reply) is read back whatever this says.
    void setVerifyAfterWrite(bool enabled) { m_verifyAfterWrite = enabled; }
    /// A read-all fills the image only: the document stays as it is (to be
    /// compared with what the radio holds).
    void setReadKeepsDocument(bool enabled) { m_readKeepsDocument = enabled; }
    /// The next write-all sends only the blocks that differ from `held`: what
    /// the radio with serial number `serial` (raw, as a read gave it) holds
    /// now, read on this port with no transfer in between. Another radio
    /// refuses the write before a block goes out. For the next write only.
    void writeOnlyChanges(const image::RadioImage& held, std::string serial);
    /// The read-back after a write of what differs reads only the blocks
    /// written; what was read before the write stands for the rest.
    void setVerifyWrittenOnly(bool enabled) { m_verifyWrittenOnly = enabled; }
    /// A read-all also reads the radio's serial number (radioSerial()), so
    /// that a write of what differs can follow it on the same radio. Such a
    /// read that keeps the document says nothing when it completes: the write
    /// after it does.
    void setReadSerial(bool enabled) { m_readSerial = enabled; }
    /// The next read-all or write-all goes ahead without its confirmation:
    /// the user confirmed already (a write of what differs, asked once before
    /// its read).
    void skipConfirmation() { m_confirmed = true; }
    /// The radio's serial number as the last transfer read it (raw bytes);
    /// nothing when it did not read it.
    const std::optional<std::string>& radioSerial() const { return m_ctx.radioSerial; }
    bool verifyAfterWrite() const { return m_verifyAfterWrite; }
    /// The read-back of a verify is under way.
    bool verifying() const { return m_verifying; }

    /// The transfer under way; a write-all stays WriteAll while its read-back runs.
    TransferKind kind() const { return m_verifying ? TransferKind::WriteAll : m_kind; }
    bool busy() const { return m_kind != TransferKind::Idle; }
    bool questionOpen() const { return m_question != Question::None; }
    const SerialSettings& settings() const { return m_settings; }
    /// The band code the radio last reported (kept after the transfer).
    std::int16_t radioBandCode() const { return m_ctx.radioBandCode; }
    /// The identification of the last transfer alone; empty when the radio gave none.
    const std::string& lastModelCode() const { return m_ctx.thisModel; }
    const std::string& lastFirmwareVersion() const { return m_ctx.thisFirmware; }
    /// The band code the radio reported in the last transfer; nothing when it reported none.
    std::optional<std::int16_t> lastBandCode() const { return m_ctx.thisBandCode; }
    /// What the read-back of the last verify read.
    const image::RadioImage& readBackImage() const { return m_readBack; }

private:
    /// Counts the inputs under way; a cancel asked meanwhile waits for the
    /// outermost one to end, so that no frame goes out after the 'E'.
    class InputScope {
    public:
        explicit InputScope(TransferMachine& m) : m_m(m) { ++m_m.m_inputDepth; }
        ~InputScope();
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;

    private:
        TransferMachine& m_m;
    };

    enum class Question { None, Confirm, RestartAfterNoAnswer, ResumeAfterNoAnswer, Version, Message, Closing, BandAdopt, Repair };
    /// Where the end of a transfer stands, named for the boxes it shows.
    enum class Closing {
        QueuedMessages, ///< the messages queued during the transfer, one box each
        OutcomeShown,   ///< the completed box (or the band question) is open
        VerifyShown,    ///< "Verify Data Completed." is open
        LastBox,        ///< the one box of a transfer that did not start
    };

    void act(JobOutcome outcome);
    /// Ends as failed; a radio that may be in programming mode is first
    /// asked to leave it ('E', its acknowledge or the reply timeout).
    void abandon();
    void ask(Question q, Prompt prompt);
    void restartAfterNoAnswer();
    /// The confirmation was given: blank (and pack) the image, first frame out.
    void goAhead();
    /// Another radio answered when the transfer started again.
    void otherRadio();
    /// The line went away after it was open: the transfer ends with the
    /// message of its kind, and the port is not opened again.
    void lineLost();

    // port search
    void startSearch();
    void actOnSearch(PortSearch::Outcome outcome);
    void searchExhausted();

    // verify after write
    void leaveDone();
    /// Bytes came while the line was listened to after a write: it is read back.
    void heardAfterWrite();
    void startVerify();
    void finishVerify();

    // the end
    void failStart(TransferOutcome outcome, Prompt prompt);
    void endTransfer(bool success);
    void continueEnding();
    /// The completed box of the kind (and what a success does to the
    /// document); false when there is nothing to show.
    bool showOutcome();
    void finish();

    Deps m_d;
    TransferContext m_ctx;
    Exchange m_exchange;
    PortSearch m_search;
    std::unique_ptr<TransferJob> m_job;
    bool m_searchEnabled = true;
    bool m_verifyAfterWrite = false;
    bool m_readKeepsDocument = false;
    bool m_verifying = false;
    bool m_verifyWrittenOnly = false;
    bool m_readSerial = false;
    bool m_confirmed = false;
    image::RadioImage m_readBack{};
    /// What the radio holds, for a write of what differs only.
    struct Held {
        image::RadioImage image;
        std::string serial;
    };
    std::optional<Held> m_held;
    int m_blocksWritten = 0;

    TransferKind m_kind = TransferKind::Idle;
    /// The kind the port search took over from.
    TransferKind m_interrupted = TransferKind::Idle;
    /// The radio identified itself in this transfer: from then on the port
    /// is never searched for again.
    bool m_identified = false;
    /// The port search opened other ports: the transfer's own is opened again
    /// by its settings before it starts again.
    bool m_portMoved = false;
    SerialSettings m_settings;
    Question m_question = Question::None;

    int m_inputDepth = 0;
    bool m_cancelPending = false;

    // ending
    bool m_leaving = false; ///< 'E' of an abandoned transfer is out
    bool m_listening = false; ///< the 'E' of a write was acknowledged; the line is listened to for stray bytes
    bool m_ending = false;
    Closing m_closing = Closing::QueuedMessages;
    bool m_success = false;
    std::size_t m_shown = 0;
    TransferResult m_result;
};

} // namespace zt::link
