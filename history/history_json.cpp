/*
 * Converts history entries to and from JSON. entryJson gives the fields a list shows, and
 * informationJson gives the information block. spoolText writes one whole entry as a single JSON
 * line with its uid, information, hex image and runner fields. entryFromSpoolText reads such a
 * line back: it requires uid, time, operation and result, and turns absent, null or mistyped
 * fields into empty values.
 */
#include "history/history_json.h"

#include <algorithm>

namespace zt::history {
namespace {

// Empty text goes out as null; textOf reads null back as empty, so the round trip keeps it.
Json textOrNull(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

std::string textOf(const Json& j, const char* key) {
    const auto it = j.find(key);
    // A missing key, a null or any value that is not a string reads as empty text.
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<int> intOf(const Json& j, const char* key) {
    const auto it = j.find(key);
    // Only integer values count; 12.5 or "12" give nothing.
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
}

} // namespace

Json entryJson(const HistoryRow& e) {
    Json j = Json::object();
    j["id"] = e.id;
    j["time"] = e.time;
    j["operation"] = std::string(operationText(e.operation));
    j["result"] = std::string(resultText(e.result));
    // The reason stays a string even when empty, while the other texts become null.
    j["reason"] = e.reason;
    j["progress"] = e.progress ? Json(*e.progress) : Json(nullptr);
    j["serial"] = textOrNull(e.serial);
    j["model"] = textOrNull(e.model);
    j["firmware"] = textOrNull(e.firmware);
    j["band"] = e.band ? Json(*e.band) : Json(nullptr);
    j["port"] = textOrNull(e.port);
    j["file"] = textOrNull(e.file);
    j["fileSha256"] = textOrNull(e.fileSha256);
    j["imageSha256"] = textOrNull(e.imageSha256);
    j["operator"] = textOrNull(e.operatorName);
    j["host"] = textOrNull(e.host);
    j["program"] = textOrNull(e.program);
    return j;
}

Json informationJson(const InformationFields& fields) {
    Json j = Json::object();
    // A key listed twice keeps its last value.
    for (const auto& [key, value] : fields) j[key] = value;
    return j;
}

InformationFields informationFromJson(const Json& j) {
    InformationFields out;
    if (!j.is_object()) return out;
    // Values that are not strings are skipped, and anything but an object gives no fields.
    for (const auto& [key, value] : j.items())
        if (value.is_string()) out.emplace_back(key, value.get<std::string>());
    return out;
}

std::string spoolText(const HistoryEntry& e) {
    Json j = entryJson(e);
    // The id belongs to the store; a spooled entry carries its uid instead, which is what keeps an
    // entry added twice from being stored twice.
    j.erase("id");
    j["uid"] = e.uid;
    j["information"] = informationJson(e.information);
    j["image"] = e.image ? Json(hexText(std::string_view(reinterpret_cast<const char*>(e.image->data()), e.image->size())))
                         : Json(nullptr);
    // Who runs an entry in progress, and a write its program left; absent
    // otherwise, as in the files of earlier versions.
    if (e.runnerPid > 0) {
        j["runnerPid"] = e.runnerPid;
        j["runnerStart"] = e.runnerStart;
    }
    if (e.abandoned) j["abandoned"] = true;
    // The compact dump puts the whole entry on one line, so the newline separates entries in a
    // spool.
    return j.dump() + "\n";
}

std::optional<HistoryEntry> entryFromSpoolText(std::string_view text) {
    // Parsing without exceptions gives a discarded value for invalid text, and it fails the object
    // test below.
    const Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    HistoryEntry e;
    e.uid = textOf(j, "uid");
    e.time = textOf(j, "time");
    const auto op = parseOperation(textOf(j, "operation"));
    const auto result = parseResult(textOf(j, "result"));
    // Without these four fields the line is not an entry. The id stays 0 and imageSha256 is not
    // read back.
    if (e.uid.empty() || e.time.empty() || !op || !result) return std::nullopt;
    e.operation = *op;
    e.result = *result;
    e.reason = textOf(j, "reason");
    e.progress = intOf(j, "progress");
    e.serial = textOf(j, "serial");
    e.model = textOf(j, "model");
    e.firmware = textOf(j, "firmware");
    e.band = intOf(j, "band");
    e.port = textOf(j, "port");
    e.file = textOf(j, "file");
    e.fileSha256 = textOf(j, "fileSha256");
    e.operatorName = textOf(j, "operator");
    e.host = textOf(j, "host");
    e.program = textOf(j, "program");
    if (const auto it = j.find("information"); it != j.end()) e.information = informationFromJson(*it);
    // Absent runner fields leave runnerPid at 0 and runnerStart empty, as an entry not in progress
    // has them.
    if (const auto it = j.find("runnerPid"); it != j.end() && it->is_number_integer()) e.runnerPid = it->get<std::int64_t>();
    e.runnerStart = textOf(j, "runnerStart");
    if (const auto it = j.find("abandoned"); it != j.end() && it->is_boolean()) e.abandoned = it->get<bool>();
    // An absent, null or empty image leaves the entry without one.
    if (const std::string hex = textOf(j, "image"); !hex.empty()) {
        const auto bytes = bytesFromHex(hex);
        // Bad hex or a length other than kImageSize rejects the whole entry, not only its image.
        if (!bytes || bytes->size() != image::kImageSize) return std::nullopt;
        image::RadioImage image;
        std::copy(bytes->begin(), bytes->end(), image.begin());
        e.image = image;
    }
    return e;
}

std::string hexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const unsigned char b : bytes) {
        // High nibble first, in lowercase: the byte 0xA7 becomes "a7".
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::optional<std::string> bytesFromHex(std::string_view hex) {
    // An odd length cannot split into byte pairs. Digits are accepted in either case, and any
    // other character rejects the text.
    if (hex.size() % 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi << 4 | lo);
    }
    return out;
}

} // namespace zt::history
