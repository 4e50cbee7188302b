#pragma once
// What a radio transfer leaves in the history. Whoever runs a transfer (the
// desktop, the command line, the bench) gathers its facts and hands them to
// a TransferHistory, which makes the entries (a write with verify makes two:
// the write and the read-back) and records them. A write is recorded ahead,
// in progress, right before its first block goes out (kept on this PC's disk
// before that block goes), and its entry completed when it ends: a program
// that ends during a write still leaves the radio named half-written. An information read names
// the radio of the transfers that follow it on the same port for a minute,
// so that a read or write needs no information read of its own.
#include "history/history_recorder.h"
#include "link/transfer_types.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zt::link {

/// How long an information read names the radio on its port.
inline constexpr std::chrono::seconds kIdentityKept{60};

/// One transfer as it ended.
struct TransferFacts {
    TransferResult result;
    Language language = Language::English;
    std::int64_t startSeconds = 0; ///< UTC, seconds since 1970: when the first frame went out (else the end)
    std::int64_t endSeconds = 0;
    /// Percent of the read or write reached; nothing when it never started.
    std::optional<int> progress;
    /// A write went through and its read-back started, with its own percent.
    bool verifyStarted = false;
    std::optional<int> verifyProgress;
    /// The port as the user knows it: its stable /dev/serial/by-id name where there is one.
    std::string port;
    /// The radio's identification in this transfer (empty when it gave none).
    std::string model;
    std::string firmware;
    std::optional<int> band;
    /// A read: what was read; a write: what was sent.
    const image::RadioImage* image = nullptr;
    /// The read-back of a verify.
    const image::RadioImage* readBack = nullptr;
    /// A completed information read: the block as decoded.
    const RmgRecord* information = nullptr;
    /// The data file saved (read) or written (write), and its SHA-256.
    std::string file;
    std::string fileSha256;
    /// What the program told the user of a transfer that did not complete,
    /// where it says it otherwise than failureReason (the command line).
    std::optional<std::string> reason;
    /// The uid the write was recorded ahead with; its entry completes that one.
    std::string aheadUid;
    /// The serial number of the radio, where the transfer knows it before it ends.
    std::optional<std::string> serial;
};

/// The message a failed or cancelled transfer showed the user.
std::string failureReason(const TransferResult& result, Language language);

/// The entries of one transfer, unnamed (no serial unless the transfer was
/// an information read); none for a transfer the user declined before it began.
std::vector<history::HistoryEntry> transferEntries(const TransferFacts& facts);

class TransferHistory {
public:
    struct Recorder {
        std::string operatorName;
        std::string host;
        std::string program;
    };
    /// `onProblem` hears at most once per transfer when an entry could not
    /// go into the store (it waits in the spool, or is lost).
    TransferHistory(history::HistoryRecorder& recorder, Recorder who,
                    std::function<void(const history::RecordOutcome&)> onProblem = {});

    /// Records the entries of one transfer; returns their outcomes. Safe to
    /// call for several transfers at once.
    std::vector<history::RecordOutcome> record(const TransferFacts& facts);
    /// Records a write in progress, right before its first block: the
    /// radio (`facts.serial`), the file and the image to be written. Returns
    /// the uid that record() completes (facts.aheadUid); empty when nothing
    /// could keep it.
    std::string recordAhead(const TransferFacts& facts);
    /// Keeps an entry made elsewhere on this PC's disk at once (milliseconds),
    /// for the store to take with the next record: the bench's write in
    /// progress before its first block, its backup the moment it is read.
    /// Stamped with who recorded it; returns its uid.
    std::string recordAhead(history::HistoryEntry entry);
    /// Records entries made elsewhere (the bench's), stamped with who recorded them.
    std::vector<history::RecordOutcome> recordEntries(std::vector<history::HistoryEntry> entries);

    /// The radio an information read named on `port` at most kIdentityKept
    /// before `atSeconds`; empty when none did.
    history::InformationFields recentRadio(const std::string& port, std::int64_t atSeconds) const;

private:
    struct Named {
        std::int64_t atSeconds = 0;
        history::InformationFields fields;
    };
    history::HistoryRecorder& m_recorder;
    Recorder m_who;
    std::function<void(const history::RecordOutcome&)> m_onProblem;
    mutable std::mutex m_mutex;
    std::map<std::string, Named> m_named;
};

} // namespace zt::link
