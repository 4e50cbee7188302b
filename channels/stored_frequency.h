#pragma once
// Frequencies as the document stores them and as the user sees them.
//
// Stored form: eight ASCII digits, the two MHz digits followed by the six
// decimals without a point, i.e. the frequency in hertz ("28015000").
// "FFFFFFFF" and the empty text mean "no frequency".
// Display form: MHz with exactly six decimals and a point ("28.015000"),
// whatever the user's locale says; the empty text means "no frequency".
#include "document/band_table.h"
#include "document/hertz.h"

#include <string>
#include <string_view>

namespace zt {

class Prompter;

/// True for the empty text and "FFFFFFFF" (no frequency).
bool isNoFrequency(std::string_view stored);

/// Display form to stored form. Empty gives empty; a text without a point is
/// returned as it is; a non-number is replaced by the band's lower limit first.
std::string FrequencyToStored(std::string_view display, const Band& band);

/// Stored form to display form. Empty and FFFFFFFF give the empty text. A
/// stored text that is not all digits shows "Not IsNumeric" and gives the
/// band's lower limit as a plain number with a sign position (" 28"); the
/// field is not touched.
std::string StoredToFrequency(std::string_view stored, const Band& band, Prompter& prompter);

} // namespace zt
