#pragma once
// The two frequency bands this radio model is built for, and the helpers that
// tie band texts, band indexes and model codes together.
#include "document/hertz.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zt {

inline constexpr std::string_view kBandText0 = "28.000000 - 29.700000 MHz";
inline constexpr std::string_view kBandText1 = "25.615000 - 30.105000 MHz";
inline constexpr std::array<std::string_view, 2> kBandTexts{kBandText0, kBandText1};
inline constexpr std::string_view kModelName = "ZT-640HN";
/// The model code this program writes into every file and expects of a radio.
inline constexpr std::string_view kModelCode = "6351";
inline constexpr std::int16_t kModelNumber = 248;

/// The band the document is edited for: every typed frequency must lie
/// between its limits (both inclusive), on the 10 Hz grid anchored at `low`.
struct Band {
    std::string text = std::string(kBandText0);
    Hertz low = 28'000'000;
    Hertz high = 29'700'000;

    /// 1 for the second band, 0 for any other text.
    int index() const;
    bool operator==(const Band&) const = default;
};

/// The band of a band text: the limits are the number before " - " and the
/// number before "MHz"; 100 / 500 MHz where a limit cannot be read.
Band bandFromText(std::string_view text);
/// The second band for 1, the first band for any other value.
Band bandOfIndex(int index);

/// 1 for exactly the second band's text, else 0.
int bandIndexOf(std::string_view text);
/// The second band's text for 1, the first band's for any other value.
std::string bandTextOf(int index);
std::int16_t modelNumberOf(std::string_view modelCode);
std::string modelCodeOf(int bandIndex, int modelNumber);

struct TestFrequencyText {
    std::string rx;
    std::string tx;
};
/// Entries 1..6 of the default test-frequency table (MHz, shortest form).
std::array<TestFrequencyText, 6> defaultTestFrequencies();

} // namespace zt
