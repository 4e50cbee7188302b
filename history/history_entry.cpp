/*
 * Turns the history's enums to and from text, flattens a radio's information block, normalises
 * filter times and judges entries. Stored times are fixed-width UTC text, and utcSeconds turns
 * them into seconds so that isBenchBackup and isAbandoned can compare them. halfWrittenIds groups
 * a whole history by serial and runs halfWrittenMarks on each radio's entries. That walk relies on
 * the newest-first order the store lists them in.
 */
#include "history/history_entry.h"

#include "base/messages.h"
#include "base/text_parsing.h"

#include <array>
#include <map>

#ifndef ZT_APP_VERSION
#define ZT_APP_VERSION "0.0.0"
#endif

namespace zt::history {
namespace {

// Both tables are indexed by the enum value, so their order must follow the declaration order of
// Operation and Result.
constexpr std::array<std::string_view, 6> kOperations = {"read", "write", "verify", "info", "band", "bench"};
constexpr std::array<std::string_view, 4> kResults = {"completed", "failed", "cancelled", "in-progress"};

// The bounds test comes first so that substr never reaches past the end of the text.
bool digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    return from + count <= text.size() && allDigits(text.substr(from, count));
}

} // namespace

std::string_view operationText(Operation op) { return kOperations[static_cast<std::size_t>(op)]; }

// Only an exact, case-sensitive match counts; any other text gives nothing.
std::optional<Operation> parseOperation(std::string_view text) {
    for (std::size_t i = 0; i < kOperations.size(); ++i)
        if (kOperations[i] == text) return static_cast<Operation>(i);
    return std::nullopt;
}

std::string_view resultText(Result result) { return kResults[static_cast<std::size_t>(result)]; }

std::optional<Result> parseResult(std::string_view text) {
    for (std::size_t i = 0; i < kResults.size(); ++i)
        if (kResults[i] == text) return static_cast<Result>(i);
    return std::nullopt;
}

InformationFields informationFields(const RmgRecord& r) {
    const std::pair<const char*, std::string> fields[] = {
        {"AreaCode", fieldText(r.AreaCode)},
        {"SerialNumber", r.SerialNumber.text()},
        {"ProductionDate", r.ProductionDate.text()},
        {"MaintenanceDate", r.MaintenanceDate.text()},
        {"MaintenanceReason", r.MaintenanceReason.text()},
        {"ManufactureCode", r.ManufactureCode.text()},
        {"UserCode", r.UserCode.text()},
        {"DealerCode", r.DealerCode.text()},
        {"StockDate", r.StockDate.text()},
        {"SellDate", r.SellDate.text()},
        {"Seller", r.Seller.text()},
        {"RadioModelCode", fieldText(r.RadioType)},
        {"FirmwareVersion", fieldText(r.FirmwareVersion)},
    };
    InformationFields out;
    // Keys keep the order listed above, and each value goes through bytesAsUtf8.
    for (const auto& [key, value] : fields) out.emplace_back(key, bytesAsUtf8(value));
    return out;
}

std::string serialOf(const InformationFields& fields) {
    // The first SerialNumber key wins; fields read back from JSON may hold any keys or none.
    for (const auto& [key, value] : fields)
        if (key == "SerialNumber") return value;
    return {};
}

std::optional<std::string> parseSinceTime(std::string_view text) {
    // YYYY-MM-DD, optionally followed by THH:MM[:SS] and a Z.
    if (text.size() < 10 || !digitsAt(text, 0, 4) || text[4] != '-' || !digitsAt(text, 5, 2) || text[7] != '-' ||
        !digitsAt(text, 8, 2))
        return std::nullopt;
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    // A bare date passes through unchanged. Since every stored time begins with its date, it
    // compares as the start of that day.
    if (text.size() == 10) return std::string(text);
    std::string_view rest = text.substr(10);
    // The Z is optional on input and always added on output. A time without seconds gains ":00",
    // so both accepted forms come out as the same 20-character text that stored times use.
    if (rest.ends_with('Z')) rest.remove_suffix(1);
    const bool minutes = rest.size() == 6 && rest[0] == 'T' && digitsAt(rest, 1, 2) && rest[3] == ':' && digitsAt(rest, 4, 2);
    const bool seconds = rest.size() == 9 && rest[0] == 'T' && digitsAt(rest, 1, 2) && rest[3] == ':' &&
                         digitsAt(rest, 4, 2) && rest[6] == ':' && digitsAt(rest, 7, 2);
    if (!minutes && !seconds) return std::nullopt;
    std::string out(text.substr(0, 10));
    out += rest;
    if (minutes) out += ":00";
    out += 'Z';
    return out;
}

bool leftHalfWritten(const HistoryRow& e) {
    // Only writes and bench writes send data to a radio; every other operation gives false.
    if (e.operation != Operation::Write && e.operation != Operation::Bench) return false;
    if (e.result == Result::Completed) return false;
    // An abandoned write counts as changed whatever its progress says.
    if (e.abandoned) return true;
    // A write that stopped before its first block changed nothing; one that
    // is still under way has not left the radio yet.
    return e.result != Result::InProgress && e.progress.value_or(0) > 0;
}

std::vector<bool> halfWrittenMarks(const std::vector<HistoryEntry>& entries) {
    // Every mark starts false, and only the writes before the first completed write can be set.
    std::vector<bool> marks(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HistoryEntry& e = entries[i];
        if (e.operation != Operation::Write && e.operation != Operation::Bench) continue;
        // Entries are newest first, so a completed write ends the walk: each older write was
        // overwritten by it. For a failed write at 40%, then a completed write, then a failed
        // write at 70%, only the first is marked.
        if (e.result == Result::Completed) break;
        marks[i] = leftHalfWritten(e);
    }
    return marks;
}

std::vector<std::int64_t> halfWrittenIds(const std::vector<HistoryEntry>& entries) {
    std::map<std::string, std::vector<const HistoryEntry*>> perRadio;
    std::vector<std::int64_t> ids;
    for (const auto& e : entries) {
        // Unidentified radios cannot be grouped, so each of their entries is judged alone.
        if (e.serial.empty()) {
            if (leftHalfWritten(e)) ids.push_back(e.id);
        } else {
            // The map keeps each radio's entries in input order, so the newest-first order
            // halfWrittenMarks needs holds.
            perRadio[e.serial].push_back(&e);
        }
    }
    for (const auto& [serial, list] : perRadio) {
        // halfWrittenMarks takes whole entries, so each radio's entries are copied, images
        // included.
        std::vector<HistoryEntry> radio;
        radio.reserve(list.size());
        for (const HistoryEntry* e : list) radio.push_back(*e);
        const auto marks = halfWrittenMarks(radio);
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (marks[i]) ids.push_back(radio[i].id);
    }
    // The ids of unidentified entries come first in list order, then each radio's ids in ascending
    // serial order.
    return ids;
}

bool isBenchBackup(const HistoryRow& read, const HistoryRow& bench) {
    if (read.operation != Operation::Read || bench.operation != Operation::Bench) return false;
    if (read.serial != bench.serial || read.port != bench.port || read.host != bench.host) return false;
    const auto readAt = utcSeconds(read.time), benchAt = utcSeconds(bench.time);
    // The read must begin at or after the bench and at most kBenchBackupWithinSeconds later; a
    // time on either side that cannot be read gives false.
    return readAt && benchAt && *readAt >= *benchAt && *readAt - *benchAt <= kBenchBackupWithinSeconds;
}

std::optional<std::int64_t> utcSeconds(std::string_view time) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (time.size() != 20 || time[4] != '-' || time[7] != '-' || time[10] != 'T' || time[13] != ':' ||
        time[16] != ':' || time[19] != 'Z')
        return std::nullopt;
    // The year needs four digits; month, day, hour, minute and second need two each.
    for (const std::size_t at : {0u, 5u, 8u, 11u, 14u, 17u})
        if (!digitsAt(time, at, at == 0 ? 4 : 2)) return std::nullopt;
    auto number = [&](std::size_t at, std::size_t count) {
        int n = 0;
        for (std::size_t i = at; i < at + count; ++i) n = n * 10 + (time[i] - '0');
        return n;
    };
    // Days since 1970 of a proleptic Gregorian date (the civil-from-days inverse).
    int y = number(0, 4);
    const int m = number(5, 2), d = number(8, 2);
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    // Years are counted from March so that the leap day falls last in a year; January and February
    // belong to the year before.
    y -= m <= 2;
    // The division rounds down for negative years too. Each era of 400 years holds 146097 days.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Month days counted from March: March 1 gives 0, January 1 gives (153*10+2)/5 = 306, and
    // February 1 gives 337.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The offset 719468 makes the count start at day 0 for 1970.
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    // For example, 12:30:05 adds 43200 + 1800 + 5 = 45005 seconds to the day's start.
    return days * 86400 + number(11, 2) * 3600 + number(14, 2) * 60 + number(17, 2);
}

bool isAbandoned(const HistoryRow& e, const RunnerCheck& check) {
    if (e.result != Result::InProgress) return false;
    const std::string_view mark = e.runnerStart;
    // The boot is the mark up to '/'. A mark without '/' is taken whole, and an empty mark gives
    // an empty boot, which never equals a known boot.
    const std::string_view boot = mark.substr(0, mark.find('/'));
    // On this PC, in this boot, the process itself tells.
    if (e.runnerPid > 0 && e.host == check.host && !check.boot.empty() && boot == check.boot && check.running)
        return !check.running(e.runnerPid, e.runnerStart);
    // Elsewhere (or after a restart of this PC) only its age does.
    const auto started = utcSeconds(e.time);
    // An in-progress entry whose time cannot be read counts as abandoned at once.
    return !started || check.nowSeconds - *started > kAbandonedAfterSeconds;
}

std::string abandonedReason(Language language) {
    static constexpr Caption kAbandoned{"The program ended during the write: the radio is half-written.",
                                        "程序在写入过程中结束：对讲机只写入了一半。"};
    return kAbandoned.pick(language);
}

std::string entryName(std::int64_t id, Language language) {
    static constexpr Caption kEntry{"history entry %1", "历史记录 %1"};
    // %1 is filled with the id.
    return fillCaption(kEntry, language, {std::to_string(id)});
}

// The build may define ZT_APP_VERSION; without it the text is "0.0.0".
std::string_view programVersionText() { return ZT_APP_VERSION; }

} // namespace zt::history
