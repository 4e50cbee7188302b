#include "base/versions.h"

#include "base/messages.h"
#include "base/text_parsing.h"

#include <algorithm>
#include <cctype>

namespace zt {
namespace {

constexpr long kMaxTableCount = 1000;

std::optional<long> readCount(const IniStore& ini, const char* key) {
    auto raw = ini.read("Version", key);
    if (!raw) return std::nullopt;
    auto n = parseIniInteger(cleanIniValue(*raw));
    if (!n || *n < 0 || *n > kMaxTableCount) return std::nullopt;
    return n;
}

} // namespace

bool isValidVersionText(std::string_view text) {
    return text.size() == 4 && text[0] == 'V' &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string displayVersion(std::string_view text) {
    if (text.size() < 4) return std::string(text);
    return std::string(text.substr(0, 2)) + "." + std::string(text.substr(text.size() - 2));
}

VersionTable loadVersionTable(const IniStore& ini) {
    VersionTable table;
    if (auto v = ini.read("Version", "CurrentVersion")) table.currentVersion = cleanIniValue(*v);
    // Both counts are read before any entry: a missing one stops the reading.
    auto softCount = readCount(ini, "SoftVersionCount");
    if (!softCount) return table;
    auto firmCount = readCount(ini, "FirmVersionCount");
    if (!firmCount) return table;
    for (long i = 0; i < *softCount; ++i) {
        auto v = ini.read("Soft", "Version" + std::to_string(i));
        table.programVersions.push_back(v ? cleanIniValue(*v) : std::string());
    }
    for (long i = 0; i < *firmCount; ++i) {
        auto v = ini.read("Firm", "Firm" + std::to_string(i));
        if (!v) continue;
        std::string pair = cleanIniValue(*v);
        if (pair.size() != 8) continue;
        VersionPair p{pair.substr(0, 4), pair.substr(4, 4)};
        if (isValidVersionText(p.program) && isValidVersionText(p.supported)) table.pairs.push_back(p);
    }
    return table;
}

bool isCompatible(const VersionTable& table, std::string_view program, std::string_view other) {
    if (table.unreadable) return program == other;
    return std::any_of(table.pairs.begin(), table.pairs.end(),
                       [&](const VersionPair& p) { return p.program == program && p.supported == other; });
}

std::string programFor(const VersionTable& table, std::string_view other) {
    for (const auto& p : table.pairs)
        if (p.supported == other) return p.program;
    return {};
}

std::string incompatibleMessage(std::string_view program, std::string_view other, VersionKind kind,
                                Language language) {
    const auto label = kind == VersionKind::Firmware ? MessageId::VersionFirmwareLabel
                                                     : MessageId::VersionDataFileLabel;
    return messageText(MessageId::VersionOffer, language) + "\r\n" + messageText(label, language) + " " +
           displayVersion(other) + "\r\n" + messageText(MessageId::VersionProgramLabel, language) + " " +
           displayVersion(program);
}

std::string cleanIniValue(const std::string& raw) {
    std::string s = raw.substr(0, 511);
    if (auto nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

std::optional<long> parseIniInteger(const std::string& text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::string_view digits = text;
    const bool negative = digits.front() == '-';
    if (negative || digits.front() == '+') digits.remove_prefix(1);
    if (!allDigits(digits)) return std::nullopt;
    const long v = static_cast<long>(*parseInteger(digits));
    return negative ? -v : v;
}

} // namespace zt
