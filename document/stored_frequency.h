#pragma once
// Frequencies as the record stores them and as the user sees them. Inside the
// program a frequency is whole hertz; these are the two text edges.
//
// Stored form: an 8-character field, the two MHz digits followed by the six
// decimals without a point, i.e. the frequency in hertz ("28015000").
// "FFFFFFFF" and the empty text mean "no frequency". A shorter run of digits
// still has its point after the second digit ("28015" is 28.015 MHz).
// Display form: MHz with exactly six decimals and a point ("28.015000"),
// whatever the user's locale says; the empty text means "no frequency".
#include "document/band_table.h"
#include "document/hertz.h"

#include <optional>
#include <string>
#include <string_view>

namespace zt {

class Prompter;

/// What a stored field holds, read once.
struct StoredFrequency {
    enum class Kind { None, Frequency, NotNumeric };
    Kind kind = Kind::None;
    Hertz hz = 0; ///< Frequency only

    /// Blanks around the field are ignored.
    static StoredFrequency read(std::string_view field);
    static StoredFrequency of(Hertz hz) { return {Kind::Frequency, hz}; }
    bool operator==(const StoredFrequency&) const = default;
};

/// The stored text of a frequency: eight digits of hertz ("28015000").
std::string storedText(Hertz hz);

/// A stored field as the windows show it: the display text, and the
/// frequency it stands for (nothing for no frequency). A field that is not
/// all digits shows "Not IsNumeric" and stands for the band's lower limit,
/// shown as a plain number with a sign position (" 28"); the field itself is
/// not touched.
struct ShownFrequency {
    StoredFrequency stored;
    std::string text;
    std::optional<Hertz> hz;
};
ShownFrequency showStoredFrequency(std::string_view field, const Band& band, Prompter& prompter);

/// The display text of a stored field (see showStoredFrequency): empty and
/// FFFFFFFF give the empty text.
std::string storedToFrequency(std::string_view stored, const Band& band, Prompter& prompter);

} // namespace zt
