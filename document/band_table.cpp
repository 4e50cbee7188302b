#include "document/band_table.h"

#include <charconv>
#include <cmath>

namespace zt {

int BandIndexOf(std::string_view text) { return text == kBandText1 ? 1 : 0; }

std::string BandTextOf(int index) { return std::string(index == 1 ? kBandText1 : kBandText0); }

BandLimits ParseBand(std::string_view bandText) {
    BandLimits limits;
    const auto dash = bandText.find(" - ");
    if (dash == std::string_view::npos) return limits;
    if (auto lo = parseDecimal(bandText.substr(0, dash))) limits.low = *lo;
    const auto rest = bandText.substr(dash + 3);
    const auto mhz = rest.find("MHz");
    if (mhz == std::string_view::npos) return limits;
    auto upper = rest.substr(0, mhz);
    if (!upper.empty() && upper.back() == ' ') upper.remove_suffix(1);
    if (auto hi = parseDecimal(upper)) limits.high = *hi;
    return limits;
}

std::int16_t ModelNumberOf(std::string_view) { return kModelNumber; }

std::string ModelCodeOf(int, int) { return std::string(kModelCode); }

std::array<TestFrequencyText, 6> defaultTestFrequencies() {
    const double lo = 136, hi = 174, c = (lo + hi) / 2;
    const double rx[6] = {c + 0.05, lo + 0.05, hi - 0.05, c, c + 0.2, c + 0.4};
    const double tx[6] = {c + 0.1, lo + 0.1, hi - 0.1, c, c + 0.2, c + 0.4};
    std::array<TestFrequencyText, 6> table;
    for (int i = 0; i < 6; ++i) table[i] = {shortestDecimal(rx[i]), shortestDecimal(tx[i])};
    return table;
}

std::optional<double> parseDecimal(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::size_t digits = 0, points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9') ++digits;
        else if (ch == '.') ++points;
        else if (!(ch == '-' && i == 0)) return std::nullopt;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string shortestDecimal(double value) {
    // The table's values come from double arithmetic (155 + 0.05); show them
    // as a person would write them, with at most six decimals.
    char buf[64];
    double rounded = std::round(value * 1e6) / 1e6;
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
    (void)ec;
    return std::string(buf, end);
}

} // namespace zt
