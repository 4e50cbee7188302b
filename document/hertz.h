#pragma once
// Frequencies are whole hertz inside the program. Text appears only where a
// person or a file sees it: megahertz with a point, whatever the user's
// locale says ("28.015000").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zt {

using Hertz = std::int64_t;

inline constexpr Hertz kHertzPerMegahertz = 1'000'000;

/// A decimal number of megahertz read exactly: whole micro-hertz (12
/// decimals of MHz), plus whether any non-zero digit beyond that was dropped.
/// A typed value is compared with the band limits before it is rounded.
struct ExactMegahertz {
    std::int64_t microHertz = 0;
    bool beyond = false;

    static ExactMegahertz ofHertz(Hertz hz) { return {hz * 1'000'000, false}; }
    /// Nearest whole hertz, ties to even.
    Hertz roundedHertz() const;
    /// -1, 0 or 1 as this value is below, equal to or above `hz`.
    int compare(Hertz hz) const;
};

/// Reads "28.5", " 28.015000", "-3", "28." or ".5": digits with at most one
/// point, an optional sign, blanks around. No exponent, no thousands
/// separators, no locale. Anything else (empty, "28..5", ".") is not a number.
std::optional<ExactMegahertz> parseMegahertz(std::string_view text);

/// "#0.000000": at least one integer digit, six decimals, a point.
std::string formatMegahertz(Hertz hz);
/// The shortest text of the value in MHz: "28", "25.615", "155.05".
std::string plainMegahertz(Hertz hz);

} // namespace zt
