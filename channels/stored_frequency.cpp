#include "channels/stored_frequency.h"

#include "document/app_state.h"
#include "base/prompter.h"
#include "document/band_table.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zt {
namespace {

constexpr std::int64_t kMicroPerHertz = 1'000'000;
constexpr int kFractionDigits = 12; // of MHz: 6 for hertz, 6 more below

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

Hertz ExactMegahertz::roundedHertz() const {
    const bool negative = microHertz < 0;
    const std::int64_t mag = negative ? -microHertz : microHertz;
    std::int64_t hz = mag / kMicroPerHertz;
    const std::int64_t rest = mag % kMicroPerHertz;
    const std::int64_t half = kMicroPerHertz / 2;
    if (rest > half || (rest == half && (beyond || hz % 2 != 0))) ++hz;
    return negative ? -hz : hz;
}

int ExactMegahertz::compare(Hertz hz) const {
    const std::int64_t other = hz * kMicroPerHertz;
    if (microHertz < other) return -1;
    if (microHertz > other) return 1;
    if (!beyond) return 0;
    return microHertz < 0 ? -1 : 1;
}

std::optional<ExactMegahertz> parseMegahertz(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if ((!whole.empty() && !allDigits(whole)) || (!fraction.empty() && !allDigits(fraction))) return std::nullopt;
    // 10^6 MHz is far beyond any radio; it also keeps the units inside 64 bits.
    std::string_view w = whole;
    while (w.size() > 1 && w.front() == '0') w.remove_prefix(1);
    if (w.size() > 6) return std::nullopt;

    ExactMegahertz v;
    std::int64_t units = 0;
    for (char c : w) units = units * 10 + (c - '0');
    for (int i = 0; i < kFractionDigits; ++i) {
        units = units * 10 + (i < static_cast<int>(fraction.size()) ? fraction[i] - '0' : 0);
    }
    for (std::size_t i = kFractionDigits; i < fraction.size(); ++i)
        if (fraction[i] != '0') v.beyond = true;
    v.microHertz = negative ? -units : units;
    return v;
}

ExactMegahertz exactFromDouble(double mhz) {
    if (!std::isfinite(mhz) || std::fabs(mhz) >= 1e6) {
        // Out of every band; keep the sign so that range checks still work.
        ExactMegahertz v;
        v.microHertz = (mhz < 0 ? -1 : 1) * (std::numeric_limits<std::int64_t>::max() / 2);
        return v;
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, mhz, std::chars_format::fixed);
    if (ec != std::errc()) return {};
    return parseMegahertz(std::string_view(buf, end - buf)).value_or(ExactMegahertz{});
}

Hertz toHertz(double mhz) { return exactFromDouble(mhz).roundedHertz(); }

std::string formatMegahertz(Hertz hz) {
    const bool negative = hz < 0;
    const std::int64_t mag = negative ? -hz : hz;
    std::string fraction = std::to_string(mag % 1'000'000);
    fraction.insert(0, 6 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(mag / 1'000'000) + "." + fraction;
}

bool isNoFrequency(std::string_view stored) { return stored.empty() || stored == "FFFFFFFF"; }

std::string FrequencyToStored(std::string_view display, const AppState& app) {
    if (display.empty()) return {};
    std::string text(trimBlanks(display));
    // Already stored digits ("28015000") count as a number too.
    const bool numeric = parseMegahertz(text).has_value() || allDigits(text);
    if (!numeric) text = formatMegahertz(toHertz(app.bandLow));
    const auto dot = text.find('.');
    if (dot == std::string::npos) return text;
    return text.substr(0, 2) + text.substr(dot + 1);
}

std::optional<Hertz> storedToHertz(std::string_view stored) {
    const std::string_view s = trimBlanks(stored);
    if (isNoFrequency(s) || !allDigits(s)) return std::nullopt;
    const std::string withPoint = std::string(s.substr(0, 2)) + "." + std::string(s.substr(std::min<std::size_t>(2, s.size())));
    const auto value = parseMegahertz(withPoint);
    return value ? value->roundedHertz() : 0;
}

std::string StoredToFrequency(std::string_view stored, const AppState& app, Prompter& prompter) {
    const std::string_view s = trimBlanks(stored);
    if (isNoFrequency(s)) return {};
    if (!allDigits(s)) {
        prompter.tell(MessageId::NotIsNumeric);
        return " " + shortestDecimal(app.bandLow);
    }
    return formatMegahertz(*storedToHertz(s));
}

} // namespace zt
