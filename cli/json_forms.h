#pragma once
// JSON forms printed by the command line.
#include "document/band_table.h"
#include "document/radio_document.h"

#include <nlohmann/json.hpp>
#include <string>

namespace zt::cli {

using Json = nlohmann::ordered_json;

/// Every field by its name; channels as the used slots of each group. Texts
/// keep every byte (bytesAsUtf8).
Json documentJson(const RadioDocument& doc, const Band& band);
/// Pretty-printed.
std::string jsonText(const Json& j);

} // namespace zt::cli
