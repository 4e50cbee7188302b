#pragma once
// The two frequency bands this radio model is built for, and the helpers that
// tie band texts, band indexes and model codes together.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zt {

inline constexpr std::string_view kBandText0 = "28.000000 - 29.700000 MHz";
inline constexpr std::string_view kBandText1 = "25.615000 - 30.105000 MHz";
inline constexpr std::array<std::string_view, 2> kBandTexts{kBandText0, kBandText1};
inline constexpr std::string_view kModelCode = "6351";
inline constexpr std::int16_t kModelNumber = 248;

struct BandLimits {
    double low = 100.0;
    double high = 500.0;
};

/// 1 for exactly the second band's text, else 0.
int BandIndexOf(std::string_view text);
/// The second band's text for 1, the first band's for any other value.
std::string BandTextOf(int index);
/// Limits from a band text: the number before " - " and the number before
/// "MHz"; 100.0 / 500.0 where a limit cannot be read.
BandLimits ParseBand(std::string_view bandText);
std::int16_t ModelNumberOf(std::string_view modelCode);
std::string ModelCodeOf(int bandIndex, int modelNumber);

struct TestFrequencyText {
    std::string rx;
    std::string tx;
};
/// Entries 1..6 of the default test-frequency table (decimal text, shortest form).
std::array<TestFrequencyText, 6> defaultTestFrequencies();

/// A decimal number as text ("28.5", "-3", "1e2" is not accepted): digits with
/// at most one point and an optional leading sign, parsed without regard to
/// the user's locale.
std::optional<double> parseDecimal(std::string_view text);
/// Shortest decimal text that reads back as `value`, with a point.
std::string shortestDecimal(double value);

} // namespace zt
