#pragma once
// The step machine of a radio transfer: read all, write all, the information
// read, the band check and the port search that runs when the radio does not
// answer. It does no I/O of its own and never waits: it is driven by three
// inputs (bytes received, reply timeout, the user's answer to a question) and
// acts through the small interfaces below, so the same machine runs on a real
// port, on a pseudo-terminal and against a scripted radio in tests.
//
// A read-all, as it goes over the wire:
//   PC "PROGRAM"      radio 06
//   PC 02             radio 'P' "6351" ... "V310" ..     (14 bytes)
//   PC 06             radio 06
//   PC 'R' 00 00 40   radio 'W' 00 00 40 <64 bytes> sum
//   PC 06             radio 06            ... 120 blocks up to 0x1DC0
//   PC 'E'            radio 06
#include "base/messages.h"
#include "base/prompter.h"
#include "document/session.h"
#include "link/frame_codec.h"
#include "link/radio_image.h"
#include "link/serial_settings.h"
#include "settings/embedded_message.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zt::link {

/// Every frame gets this long for its complete reply.
inline constexpr std::chrono::milliseconds kReplyTimeout{300};

enum class TransferKind : std::int16_t {
    Idle = 0,
    ReadAll = 1,
    WriteAll = 2,
    ReadInformation = 3,
    BandCheck = 6,
    PortSearch = 9,
};

// --- what the machine acts through -----------------------------------------

/// Why a port did not open, as catalogue texts shown below the port error:
/// the reason (MessageId::PortNotListed … PortOtherFault), then any advice.
using PortFailure = std::vector<MessageId>;

class SerialLine {
public:
    virtual ~SerialLine() = default;
    /// Opens (closing first when open) with the settings; false, saying why,
    /// when it cannot.
    virtual bool open(const SerialSettings& settings, PortFailure& why) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    /// Discards whatever waits in both directions.
    virtual void clear() = 0;
    virtual void write(std::span<const std::uint8_t> frame) = 0;
    /// Hand the received bytes to TransferMachine::onBytes once at least
    /// `count` of them are buffered.
    virtual void setReceiveThreshold(std::size_t count) = 0;
    /// The serial ports of the system, by number, in their fixed order.
    virtual std::vector<std::int16_t> portNumbers() = 0;
};

/// One-shot: TransferMachine::onTimeout when it runs out.
class ReplyTimer {
public:
    virtual ~ReplyTimer() = default;
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
};

/// Shows a question or message and returns at once; the answer comes back
/// later through TransferMachine::answer.
class QuestionAsker {
public:
    virtual ~QuestionAsker() = default;
    virtual void ask(const Prompt& prompt) = 0;
};

/// The conversions between the document and the radio image, and the
/// channel repair offered after a band change.
class DocumentOps {
public:
    virtual ~DocumentOps() = default;
    virtual void blank(RadioImage& image) = 0;
    /// Packs the document; `bandCode` goes to 0x1D87.
    virtual void pack(RadioImage& image, Session& session, int bandCode) = 0;
    /// Unpacks the image into the document (band and model follow it).
    virtual void unpack(RadioImage& image, Session& session) = 0;
    virtual void decodeInformation(RadioImage& image, RmgRecord& record) = 0;
    virtual bool anyChannelOutOfRange(const Session& session) = 0;
    virtual void fixChannelFrequencies(Session& session) = 0;
};

enum class TransferOutcome {
    Completed,
    Failed,    ///< no answer, cancelled retry, wrong model/band/version, lost port
    Cancelled, ///< the user declined the read or write confirmation
    PortError, ///< the port could not be opened; nothing was sent
};

struct TransferResult {
    TransferKind kind = TransferKind::Idle;
    TransferOutcome outcome = TransferOutcome::Failed;
    /// The messages queued during the transfer, in order, as shown.
    std::vector<MessageId> messages;
    /// Why the port did not open, with a PortError.
    PortFailure portError;
    /// Not empty: the user chose to start the program version for this firmware.
    std::string startProgramFor;
    bool documentReplaced = false; ///< read-all: the document now holds the radio's data
    bool bandAdopted = false;      ///< band check: the radio's band was taken over
    bool channelsFixed = false;    ///< band check: out-of-band channels were corrected
    bool verified = false;         ///< write-all: the radio read back equal to what was sent
    /// Write-all with verify: the first address that read back different; -1: none.
    int verifyMismatchAddress = -1;
    bool ok() const { return outcome == TransferOutcome::Completed; }
};

/// What windows (or the command line) do around a transfer. Every call is
/// made from inside a machine input and must not block.
class TransferHost {
public:
    virtual ~TransferHost() = default;
    /// A read-all or write-all was confirmed and its first frame goes out
    /// (the progress window opens, 0%).
    virtual void transferRunning(TransferKind) {}
    /// Whole-percent progress of a read-all or write-all; 0 after a restart.
    virtual void progress(int /*percent*/) {}
    /// The port search started (true) or handed back (false): the progress
    /// caption changes to the search text and back.
    virtual void searching(bool) {}
    /// The port search settled on new settings: keep them in the settings
    /// file and show them in the status bar.
    virtual void serialSettingsFound(const SerialSettings&) {}
    /// A write-all went through and the radio is being read back to compare
    /// (progress starts again at 0).
    virtual void verifying() {}
    /// The port was closed at the end of a transfer (close the progress window).
    virtual void transferEnding(TransferKind) {}
    /// The document is about to be replaced or changed: close the editors.
    virtual void documentWillChange() {}
    /// Last call of every transfer; the machine is idle again.
    virtual void transferFinished(const TransferResult&) {}
};

/// The texts shown in the progress caption while the port search runs.
inline constexpr Caption kSearchCaption{"Search for communication setting,please wait for a few minutes...",
                                        "正在匹配串口配置，可能需要几分钟，请等待。。。"};

/// Whole percent of a transfer, rounded half to even, in 32 bits.
int progressPercent(int address, int endAddress);

/// The range a write-all sends, and so the range a verify compares.
inline constexpr int kWrittenFirst = 0x0010;
inline constexpr int kWrittenEnd = 0x1DE0;

/// The first address in the written range where `readBack` differs from
/// `sent`; -1 when they agree.
int firstDifference(const RadioImage& sent, const RadioImage& readBack);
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
        RadioImage& image;
        RmgRecord& information;
    };

    explicit TransferMachine(Deps deps);

    /// Starts a transfer of kind 1, 2, 3 or 6 with the given port settings
    /// (those of the settings file, or a device for this run). False when a
    /// transfer is already under way. Otherwise its end, also a port that
    /// does not open, comes through TransferHost::transferFinished.
    bool start(TransferKind kind, const SerialSettings& settings);
    /// The user gave up (closed the progress window): the transfer ends as
    /// failed at once. Ignored while a question is open or the end runs.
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
    void setVerifyAfterWrite(bool enabled) { m_verifyAfterWrite = enabled; }
    /// A read-all fills the image only: the document stays as it is (to be
    /// compared with what the radio holds).
    void setReadKeepsDocument(bool enabled) { m_readKeepsDocument = enabled; }
    bool verifyAfterWrite() const { return m_verifyAfterWrite; }
    /// The read-back of a verify is under way.
    bool verifying() const { return m_verifying; }

    /// The transfer under way; a write-all stays WriteAll while its read-back runs.
    TransferKind kind() const { return m_verifying ? TransferKind::WriteAll : m_kind; }
    bool busy() const { return m_kind != TransferKind::Idle; }
    bool questionOpen() const { return m_question != Question::None; }
    const SerialSettings& settings() const { return m_settings; }
    std::int16_t readStep() const { return m_readStep; }
    std::int16_t writeStep() const { return m_writeStep; }
    /// The radio as it identified itself (kept after the transfer).
    const std::string& radioModelCode() const { return m_radioModelCode; }
    const std::string& radioFirmwareVersion() const { return m_radioFirmware; }
    std::int16_t radioBandCode() const { return m_radioBandCode; }

private:
    /// Block layout, start address, retry counters and progress of a kind.
    void beginKind(TransferKind kind);
    enum class Question { None, Confirm, RetryA, RetryB, Version, Message, Closing, BandAdopt, Repair };
    enum class Awaited { Ack, Identification, DataBlock };

    std::int16_t& step();
    Awaited awaited() const;
    bool acceptsBlock(const frames::Reply& reply) const;
    void storeReply(const frames::Reply& reply, std::span<const std::uint8_t> raw);
    void advance();
    void runCheckThen(std::int16_t passStep);
    void advanceSearch(const frames::Reply& reply, std::span<const std::uint8_t> raw);
    void searchTimeout();
    void sendProgram();
    void sendIdentRequest();
    void sendAck();
    void sendLeave(std::int16_t nextStep);
    void sendBuffered(std::size_t replyLength);
    void sendReadBlock(std::uint16_t address, std::uint8_t length);
    void nextReadBlock();
    void nextWriteBlock();
    void updateProgress();
    enum class Check { Pass, Fail, Asked };
    Check identificationCheck();

    void startSearch();
    void tryCombination();
    void nextCombination();
    void searchExhausted();
    void handBack(const SerialSettings& found);

    void ask(Question q, Prompt prompt);
    void queueMessage(MessageId id, std::vector<std::string> args = {});
    void leaveDone();
    void startVerify();
    void finishVerify();
    RadioImage& target() { return m_verifying ? m_readBack : m_d.image; }
    void retryQuestionA();
    void restartAfterRetryA();
    void endTransfer(bool success);
    void continueEnding();
    void failStart(TransferOutcome outcome, Prompt prompt);
    void finish();

    Deps m_d;
    bool m_searchEnabled = true;
    bool m_verifyAfterWrite = false;
    bool m_readKeepsDocument = false;
    bool m_verifying = false;
    RadioImage m_readBack{};

    // LinkTransfer
    TransferKind m_kind = TransferKind::Idle;
    std::int16_t m_readStep = 0;
    std::int16_t m_writeStep = 0;
    int m_address = 0;
    int m_blockLength = 0;
    int m_firstBlock = 0;
    int m_endAddress = 0;
    int m_programRetries = 0;
    int m_identRetries = 0;
    int m_lastPercent = 0;
    std::string m_radioModelCode;
    std::string m_radioFirmware;
    std::int16_t m_radioBandCode = 0;
    MessageQueue m_pending;
    std::vector<MessageId> m_pendingIds;
    std::vector<std::vector<std::string>> m_pendingArgs;
    frames::Bytes m_sendBuffer;

    SerialSettings m_settings;
    Question m_question = Question::None;

    // this read's identification (for the information record)
    std::string m_thisModel;
    std::string m_thisFirmware;

    // port search
    TransferKind m_interrupted = TransferKind::Idle;
    std::vector<std::int16_t> m_candidates;
    std::size_t m_combination = 0;
    SerialSettings m_combo;
    bool m_haveOtherModel = false;
    SerialSettings m_otherModel;

    // ending
    bool m_ending = false;
    int m_endStage = 0;
    bool m_success = false;
    std::size_t m_shown = 0;
    TransferResult m_result;
};

} // namespace zt::link
