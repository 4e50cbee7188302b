#include "channels/stored_frequency.h"

#include "base/prompter.h"

namespace zt {
namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

bool isNoFrequency(std::string_view stored) { return stored.empty() || stored == "FFFFFFFF"; }

std::string FrequencyToStored(std::string_view display, const Band& band) {
    if (display.empty()) return {};
    std::string text(trimBlanks(display));
    // Already stored digits ("28015000") count as a number too.
    const bool numeric = parseMegahertz(text).has_value() || allDigits(text);
    if (!numeric) text = formatMegahertz(band.low);
    const auto dot = text.find('.');
    if (dot == std::string::npos) return text;
    return text.substr(0, 2) + text.substr(dot + 1);
}

std::string StoredToFrequency(std::string_view stored, const Band& band, Prompter& prompter) {
    const std::string_view s = trimBlanks(stored);
    if (isNoFrequency(s)) return {};
    if (!allDigits(s)) {
        prompter.tell(MessageId::NotIsNumeric);
        return " " + plainMegahertz(band.low);
    }
    const std::string withPoint = std::string(s.substr(0, 2)) + "." + std::string(s.substr(std::min<std::size_t>(2, s.size())));
    const auto value = parseMegahertz(withPoint);
    return formatMegahertz(value ? value->roundedHertz() : 0);
}

} // namespace zt
