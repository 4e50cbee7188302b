#pragma once
// One radio transfer as the history keeps it: when, what, how it ended, the
// radio as far as it is known, the whole image and where it came from or went.
// The desktop, the command line and the bench record these through a
// HistoryRecorder (history_recorder.h); the store gives them back.
#include "base/language.h"
#include "image/radio_image.h"
#include "settings/embedded_message.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zt::history {

enum class Operation { Read, Write, Verify, Info, Band, Bench };
/// InProgress: recorded before a write's first block and replaced by the
/// entry of how it ended; one that no program runs any more is abandoned.
enum class Result { Completed, Failed, Cancelled, InProgress };

/// "read", "write", "verify", "info", "band", "bench".
std::string_view operationText(Operation op);
std::optional<Operation> parseOperation(std::string_view text);
/// "completed", "failed", "cancelled", "in-progress".
std::string_view resultText(Result result);
std::optional<Result> parseResult(std::string_view text);

/// The information block by its JSON keys (AreaCode ... FirmwareVersion),
/// values as UTF-8 (the radio's bytes read as Latin-1).
using InformationFields = std::vector<std::pair<std::string, std::string>>;
/// The fields of a decoded information block, in the order of the
/// information JSON.
InformationFields informationFields(const RmgRecord& record);
/// The serial number among the fields; empty when there is none.
std::string serialOf(const InformationFields& fields);

/// An entry as a list shows it: everything but its image and information
/// block, so that a list of thousands stays small. The store lists these;
/// one entry comes whole (HistoryEntry) for show, export and the actions
/// on it.
struct HistoryRow {
    std::int64_t id = 0;           ///< given by the store; 0 before it is stored
    /// Unique over every store and spool: a spooled entry added twice is kept once.
    std::string uid;
    std::string time;              ///< UTC, "2026-12-13T05:00:00Z"
    Operation operation = Operation::Read;
    Result result = Result::Completed;
    std::string reason;            ///< the message the user was shown; empty when completed
    std::optional<int> progress;   ///< percent reached by a read or write
    std::string serial;            ///< empty: the radio is unknown
    std::string model;
    std::string firmware;
    std::optional<int> band;
    std::string port;
    std::string file;              ///< the data file written or saved
    std::string fileSha256;
    std::string imageSha256;       ///< of the image; filled by the store; empty: none
    std::string operatorName;      ///< the login name
    std::string host;
    std::string program;           ///< the program's version, "3.10.0"
    /// Who runs an entry in progress: its process on `host`, the pid and a
    /// mark that tells a reused pid apart (runnerMark). Set by the recorder.
    std::int64_t runnerPid = 0;
    std::string runnerStart;
    /// No program runs this write any more: in progress while its program is
    /// gone, or completed as failed for that reason since. Set by the store.
    bool abandoned = false;
};

/// One radio transfer whole.
struct HistoryEntry : HistoryRow {
    /// The whole image: for a read what was read, for a write what was sent
    /// (progress says how far it got). None for an information read or a band check.
    std::optional<image::RadioImage> image;
    InformationFields information; ///< empty when the radio was not identified
};

/// What the list of entries is narrowed to; empty members do not narrow.
struct HistoryFilter {
    std::string serial;
    /// Entries at or after this time (a date "2026-12-01" or a UTC time).
    std::string since;
    /// Entries before this time.
    std::string until;
    std::optional<Operation> operation;
    std::optional<Result> result;
    /// Found in the serial, port, file, reason, model or host.
    std::string search;
    /// Entries of radios that were not identified only.
    bool unidentifiedOnly = false;
    /// Only the entries listed after this one (newest first): the next page
    /// of a list, by the time and id of its last row.
    std::optional<std::pair<std::string, std::int64_t>> after;
    int limit = 0; ///< 0: all
};

/// One radio of the history: its last entry and how many there are.
struct RadioSummary {
    std::string serial; ///< empty: the transfers of radios that were not identified
    std::string model;
    std::string lastTime;
    Operation lastOperation = Operation::Read;
    Result lastResult = Result::Completed;
    int entries = 0;
    /// Its last write did not complete and no complete write followed: the
    /// radio holds part new data, part old.
    bool halfWritten = false;
};

/// A date ("2026-12-01") or a UTC time ("2026-12-01T10:00:00Z") as a
/// time the stored times compare with; nothing when it is neither.
std::optional<std::string> parseSinceTime(std::string_view text);

/// A write or a bench write that changed the radio without completing: it
/// stopped part way, or its program ended during it (how far it got is not
/// known, so the radio counts as changed).
bool leftHalfWritten(const HistoryRow& entry);
/// Which of `entries` (one radio's, newest first, as the store lists them)
/// are writes that left the radio half-written with no complete write
/// after them: the radio holds part new data, part old.
std::vector<bool> halfWrittenMarks(const std::vector<HistoryEntry>& entries);
/// The ids of the entries of a whole history (newest first) that are shown
/// half-written: per identified radio its halfWrittenMarks; radios that were
/// not identified are many, so each of their entries on its own.
std::vector<std::int64_t> halfWrittenIds(const std::vector<HistoryEntry>& entries);

/// How long after a bench began its backup read may begin: the radio's
/// information read (with its retries) comes first.
inline constexpr std::int64_t kBenchBackupWithinSeconds = 60;
/// Whether `read` is the backup the bench `bench` took of its radio before
/// writing it: a read of the same radio on the same port of the same PC,
/// begun within kBenchBackupWithinSeconds after the bench began. The bench
/// ends after it, so the bench is what the radio went through last.
bool isBenchBackup(const HistoryRow& read, const HistoryRow& bench);

/// How long an in-progress entry of another PC may be before it counts as
/// abandoned: longer than any transfer takes.
inline constexpr std::int64_t kAbandonedAfterSeconds = 15 * 60;

/// What a reader knows to judge whether an in-progress entry is still run
/// by a program.
struct RunnerCheck {
    std::string host;           ///< this PC's name
    std::string boot;           ///< this PC's boot (currentBoot); empty when unknown
    std::int64_t nowSeconds = 0;
    /// Whether the process `pid` whose runner mark was `start` still runs here.
    std::function<bool(std::int64_t pid, const std::string& start)> running;
};
/// An in-progress entry that no program runs any more: on this PC (same
/// host, same boot) its process is gone; elsewhere it is older than
/// kAbandonedAfterSeconds. False for every entry that is not in progress.
bool isAbandoned(const HistoryRow& entry, const RunnerCheck& check);

/// A UTC time as the history writes it, in seconds since 1970; nothing
/// when the text is none.
std::optional<std::int64_t> utcSeconds(std::string_view time);

/// The reason of a write completed as failed because its program ended
/// during it (found at a later start on the same PC).
std::string abandonedReason(Language language);

/// How a message names an entry, where it would name a file: "history entry 12".
std::string entryName(std::int64_t id, Language language);

/// The program's own version, "3.10.0".
std::string_view programVersionText();

} // namespace zt::history
