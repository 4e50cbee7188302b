#include "document/hertz.h"

#include "base/text_parsing.h"

namespace zt {
namespace {

constexpr std::int64_t kMicroPerHertz = 1'000'000;
constexpr int kFractionDigits = 12; // of MHz: 6 for hertz, 6 more below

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

std::string formatMegahertz(Hertz hz) {
    const bool negative = hz < 0;
    const std::int64_t mag = negative ? -hz : hz;
    std::string fraction = std::to_string(mag % kHertzPerMegahertz);
    fraction.insert(0, 6 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(mag / kHertzPerMegahertz) + "." + fraction;
}

std::string plainMegahertz(Hertz hz) {
    std::string text = formatMegahertz(hz);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

} // namespace zt
