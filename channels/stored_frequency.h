#pragma once
// Frequencies as the document stores them and as the user sees them.
//
// Stored form: eight ASCII digits, the two MHz digits followed by the six
// decimals without a point, i.e. the frequency in hertz ("28015000").
// "FFFFFFFF" and the empty text mean "no frequency".
// Display form: MHz with exactly six decimals and a point ("28.015000"),
// whatever the user's locale says; the empty text means "no frequency".
//
// All arithmetic is done on whole hertz (or finer integer units), never on
// locale-dependent text conversions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zt {

struct AppState;
class Prompter;

using Hertz = std::int64_t;

/// A decimal number read exactly: whole micro-hertz (12 decimals of MHz),
/// plus whether any non-zero digit beyond that was dropped.
struct ExactMegahertz {
    std::int64_t microHertz = 0;
    bool beyond = false;

    /// Nearest whole hertz, ties to even.
    Hertz roundedHertz() const;
    /// -1, 0 or 1 as this value is below, equal to or above `hz`.
    int compare(Hertz hz) const;
};

/// Reads "28.5", " 28.015000", "-3", "28." or ".5": digits with at most one
/// point, an optional sign, blanks around. No exponent, no thousands
/// separators, no locale. Anything else (empty, "28..5", ".") is not a number.
std::optional<ExactMegahertz> parseMegahertz(std::string_view text);

/// A double in MHz as exact decimal (its shortest round-trip text).
ExactMegahertz exactFromDouble(double mhz);

/// Nearest whole hertz of a value in MHz, ties to even.
Hertz toHertz(double mhz);

/// "#0.000000": at least one integer digit, six decimals, a point.
std::string formatMegahertz(Hertz hz);

/// True for the empty text and "FFFFFFFF" (no frequency).
bool isNoFrequency(std::string_view stored);

/// Display form to stored form. Empty gives empty; a text without a point is
/// returned as it is; a non-number is replaced by BandLow first.
std::string FrequencyToStored(std::string_view display, const AppState& app);

/// The hertz of a stored frequency (its first two digits are the MHz);
/// nothing for no frequency and for a text that is not all digits.
std::optional<Hertz> storedToHertz(std::string_view stored);

/// Stored form to display form. Empty and FFFFFFFF give the empty text. A
/// stored text that is not all digits shows "Not IsNumeric" and gives BandLow
/// as a plain number with a sign position (" 28"); the field is not touched.
std::string StoredToFrequency(std::string_view stored, const AppState& app, Prompter& prompter);

} // namespace zt
