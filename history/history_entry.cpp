#include "history/history_entry.h"

#include "base/text_parsing.h"

#include <array>

#ifndef ZT_APP_VERSION
#define ZT_APP_VERSION "0.0.0"
#endif

namespace zt::history {
namespace {

constexpr std::array<std::string_view, 6> kOperations = {"read", "write", "verify", "info", "band", "bench"};
constexpr std::array<std::string_view, 3> kResults = {"completed", "failed", "cancelled"};

bool digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    return from + count <= text.size() && allDigits(text.substr(from, count));
}

} // namespace

std::string_view operationText(Operation op) { return kOperations[static_cast<std::size_t>(op)]; }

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
    for (const auto& [key, value] : fields) out.emplace_back(key, bytesAsUtf8(value));
    return out;
}

std::string serialOf(const InformationFields& fields) {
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
    if (text.size() == 10) return std::string(text);
    std::string_view rest = text.substr(10);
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

std::vector<bool> halfWrittenMarks(const std::vector<HistoryEntry>& entries) {
    std::vector<bool> marks(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HistoryEntry& e = entries[i];
        if (e.operation != Operation::Write && e.operation != Operation::Bench) continue;
        if (e.result == Result::Completed) break;
        // A write that stopped before its first block changed nothing.
        marks[i] = e.progress.value_or(0) > 0;
    }
    return marks;
}

std::string_view programVersionText() { return ZT_APP_VERSION; }

} // namespace zt::history
