#pragma once
// JSON forms printed by the command line.
#include "compare/config_compare.h"
#include "document/band_table.h"
#include "document/radio_document.h"

#include <nlohmann/json.hpp>
#include <string>

namespace zt::cli {

using Json = nlohmann::ordered_json;

/// Every field by its name; channels as the used slots of each group. Texts
/// keep every byte (bytesAsUtf8).
Json documentJson(const RadioDocument& doc, const Band& band);
/// {"equal": bool, "differences": [{"section", "group", "channel", "field",
/// "a", "b"}]}: group a letter and channel a number where the difference has
/// them, else null; a and b as shown (a text of the record without its
/// quotes, its bytes read as Latin-1), null on the side without the channel.
Json differencesJson(const std::vector<Difference>& differences);
/// Pretty-printed.
std::string jsonText(const Json& j);

} // namespace zt::cli
