#pragma once
// The history's JSON forms: an entry as `history --json` prints it, the
// information block as `info --json` prints it, and the spool form of an
// entry (the printed form plus the uid, the information and the image).
#include "history/history_entry.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zt::history {

using Json = nlohmann::ordered_json;

/// {"id", "time", "operation", "result", "reason", "progress", "serial",
/// "model", "firmware", "band", "port", "file", "fileSha256", "imageSha256",
/// "operator", "host", "program"}; unknown values null.
Json entryJson(const HistoryRow& entry);
/// {"AreaCode": ..., ..., "FirmwareVersion": ...}
Json informationJson(const InformationFields& fields);
/// The way back; fields that are no strings are left out.
InformationFields informationFromJson(const Json& j);

/// An entry whole, as one spool file holds it.
std::string spoolText(const HistoryEntry& entry);
/// Nothing when the text is no spooled entry (a damaged or foreign file).
std::optional<HistoryEntry> entryFromSpoolText(std::string_view text);

/// Lower-case hex of `bytes`, and the way back (nothing for odd lengths or non-hex).
std::string hexText(std::string_view bytes);
std::optional<std::string> bytesFromHex(std::string_view hex);

} // namespace zt::history
