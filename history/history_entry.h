#pragma once
// One radio transfer as the history keeps it: when, what, how it ended, the
// radio as far as it is known, the whole image and where it came from or went.
// The desktop, the command line and the bench record these through a
// HistoryRecorder (history_recorder.h); the store gives them back.
#include "image/radio_image.h"
#include "settings/embedded_message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zt::history {

enum class Operation { Read, Write, Verify, Info, Band, Bench };
enum class Result { Completed, Failed, Cancelled };

/// "read", "write", "verify", "info", "band", "bench".
std::string_view operationText(Operation op);
std::optional<Operation> parseOperation(std::string_view text);
/// "completed", "failed", "cancelled".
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

struct HistoryEntry {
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
    /// The whole image: for a read what was read, for a write what was sent
    /// (progress says how far it got). None for an information read or a band check.
    std::optional<image::RadioImage> image;
    std::string imageSha256;       ///< of `image`; filled by the store
    InformationFields information; ///< empty when the radio was not identified
    std::string operatorName;      ///< the login name
    std::string host;
    std::string program;           ///< the program's version, "3.10.0"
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

/// Which of `entries` (one radio's, newest first, as the store lists them)
/// are writes that stopped part way with no complete write after them: the
/// radio holds part new data, part old.
std::vector<bool> halfWrittenMarks(const std::vector<HistoryEntry>& entries);

/// The program's own version, "3.10.0".
std::string_view programVersionText();

} // namespace zt::history
