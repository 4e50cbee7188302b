#include "document/stored_frequency.h"

#include "base/prompter.h"
#include "base/text_parsing.h"

#include <cstdio>

namespace zt {
StoredFrequency StoredFrequency::read(std::string_view field) {
    const std::string_view s = trimBlanks(field);
    if (s.empty() || s == "FFFFFFFF") return {};
    if (!allDigits(s)) return {Kind::NotNumeric, 0};
    // The point belongs after the second digit, however many follow.
    const std::size_t whole = std::min<std::size_t>(2, s.size());
    const std::string withPoint = std::string(s.substr(0, whole)) + "." + std::string(s.substr(whole));
    const auto value = parseMegahertz(withPoint);
    return of(value ? value->roundedHertz() : 0);
}

std::string storedText(Hertz hz) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%08lld", static_cast<long long>(hz));
    return buf;
}

ShownFrequency showStoredFrequency(std::string_view field, const Band& band, Prompter& prompter) {
    const StoredFrequency v = StoredFrequency::read(field);
    switch (v.kind) {
    case StoredFrequency::Kind::None: return {v, {}, {}};
    case StoredFrequency::Kind::NotNumeric:
        prompter.tell(MessageId::NotIsNumeric);
        return {v, " " + plainMegahertz(band.low), band.low};
    case StoredFrequency::Kind::Frequency: break;
    }
    return {v, formatMegahertz(v.hz), v.hz};
}

std::string storedToFrequency(std::string_view stored, const Band& band, Prompter& prompter) {
    return showStoredFrequency(stored, band, prompter).text;
}

} // namespace zt
