#include "document/band_table.h"

namespace zt {
namespace {

constexpr Hertz kUnreadableLow = 100'000'000;
constexpr Hertz kUnreadableHigh = 500'000'000;

} // namespace

int Band::index() const { return bandIndexOf(text); }

Band bandFromText(std::string_view text) {
    Band band{std::string(text), kUnreadableLow, kUnreadableHigh};
    const auto dash = text.find(" - ");
    if (dash == std::string_view::npos) return band;
    if (auto lo = parseMegahertz(text.substr(0, dash))) band.low = lo->roundedHertz();
    const auto rest = text.substr(dash + 3);
    const auto mhz = rest.find("MHz");
    if (mhz == std::string_view::npos) return band;
    if (auto hi = parseMegahertz(rest.substr(0, mhz))) band.high = hi->roundedHertz();
    return band;
}

Band bandOfIndex(int index) { return bandFromText(bandTextOf(index)); }

int bandIndexOf(std::string_view text) { return text == kBandText1 ? 1 : 0; }

std::string bandTextOf(int index) { return std::string(index == 1 ? kBandText1 : kBandText0); }

std::int16_t modelNumberOf(std::string_view) { return kModelNumber; }

std::string modelCodeOf(int, int) { return std::string(kModelCode); }

std::array<TestFrequencyText, 6> defaultTestFrequencies() {
    constexpr Hertz lo = 136'000'000, hi = 174'000'000, c = (lo + hi) / 2;
    constexpr Hertz k50 = 50'000, k100 = 100'000, k200 = 200'000, k400 = 400'000;
    const Hertz rx[6] = {c + k50, lo + k50, hi - k50, c, c + k200, c + k400};
    const Hertz tx[6] = {c + k100, lo + k100, hi - k100, c, c + k200, c + k400};
    std::array<TestFrequencyText, 6> table;
    for (int i = 0; i < 6; ++i) table[i] = {plainMegahertz(rx[i]), plainMegahertz(tx[i])};
    return table;
}

} // namespace zt
