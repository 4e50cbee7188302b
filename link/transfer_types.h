#pragma once
// What a radio transfer acts through (the line, the reply timer, questions,
// the document conversions) and what it tells the windows or the command line
// around it. The transfer machine and its jobs see the world only through
// these interfaces, so the same code runs on a real port, on a pseudo-terminal
// and against a scripted radio in tests.
#include "base/messages.h"
#include "base/prompter.h"
#include "document/session.h"
#include "image/radio_image.h"
#include "link/serial_settings.h"
#include "settings/embedded_message.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zt::link {

/// Every frame gets this long for its complete reply.
inline constexpr std::chrono::milliseconds kReplyTimeout{300};
/// How often a transfer that nobody can be asked about (the command line
/// without --retries, the bench) starts again after the radio stopped answering.
inline constexpr int kDefaultRetries = 2;

enum class TransferKind : std::int16_t {
    Idle = 0,
    ReadAll = 1,
    WriteAll = 2,
    ReadInformation = 3,
    BandCheck = 6,
    PortSearch = 9,
};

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
    /// Discards whatever waits in both directions; returns how many received
    /// bytes were thrown away.
    virtual std::size_t clear() = 0;
    virtual void write(std::span<const std::uint8_t> frame) = 0;
    /// Hand the received bytes to TransferMachine::onBytes once at least
    /// `count` of them are buffered.
    virtual void setReceiveThreshold(std::size_t count) = 0;
    /// The serial ports of the system, by number, in their fixed order.
    virtual std::vector<std::int16_t> portNumbers() = 0;
    /// An event of the transfer in words, for the line's trace (if any).
    virtual void note(std::string_view /*event*/) {}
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
    virtual void blank(image::RadioImage& image) = 0;
    /// Packs the document; `bandCode` goes to the band byte of the image.
    virtual void pack(image::RadioImage& image, Session& session, int bandCode) = 0;
    /// Unpacks the image into the document (band and model follow it).
    virtual void unpack(image::RadioImage& image, Session& session) = 0;
    virtual void decodeInformation(image::RadioImage& image, RmgRecord& record) = 0;
    virtual bool anyChannelOutOfRange(const Session& session) = 0;
    virtual void fixChannelFrequencies(Session& session) = 0;
};

enum class TransferOutcome {
    Completed,
    Failed,    ///< no answer, cancelled retry, wrong model/band/version, lost line
    Cancelled, ///< the user declined the read or write confirmation
    PortError, ///< the port could not be opened; nothing was sent
};

struct TransferResult {
    TransferKind kind = TransferKind::Idle;
    TransferOutcome outcome = TransferOutcome::Failed;
    /// The messages queued during the transfer, in order, as shown.
    std::vector<MessageId> messages;
    /// The values each of `messages` was shown with.
    std::vector<std::vector<std::string>> messageArgs;
    /// The first message as shown, in `language`; empty when there was none.
    std::string firstMessageText(Language language) const {
        if (messages.empty()) return {};
        return messageText(messages.front(), language, messageArgs.empty() ? std::vector<std::string>{} : messageArgs.front());
    }
    /// Why the port did not open, with a PortError.
    PortFailure portError;
    /// Not empty: the user chose to start the program version for this firmware.
    std::string startProgramFor;
    bool documentReplaced = false; ///< read-all: the document now holds the radio's data
    bool bandAdopted = false;      ///< band check: the radio's band was taken over
    bool channelsFixed = false;    ///< band check: out-of-band channels were corrected
    bool verified = false;         ///< write-all: the radio read back equal to what was sent
    bool cancelled = false;        ///< the user stopped the transfer midway
    bool lineLost = false;         ///< the port hung up or vanished midway
    /// Write-all with verify: the first address that read back different; -1: none.
    int verifyMismatchAddress = -1;
    /// The serial number of the radio of this transfer, as the radio holds it
    /// (a write: the radio written); nothing when it was not read.
    std::optional<std::string> radioSerial;
    /// Another radio answered when the transfer started again: its serial
    /// number (empty: it holds none). The transfer failed on it.
    std::optional<std::string> otherRadioSerial;
    /// Write-all: how many different blocks of 16 bytes went into the radio
    /// (477 for a whole write; fewer, or none, when only what differs was written).
    int blocksWritten = 0;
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
    /// The first block of a write-all goes out right after this returns: the
    /// radio is about to change (once a transfer; the radio's serial number
    /// is known by now). What must be kept before the radio changes is kept here.
    virtual void writeBeginning() {}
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

} // namespace zt::link
