#pragma once
// How the program reads the small texts of files, cells and boxes: blanks
// around are ignored, integers are plain decimal digits, and a fixed-length
// field ends at its first NUL.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zt {

/// `text` without the spaces and tabs around it.
std::string_view trimBlanks(std::string_view text);

/// True for a non-empty run of the digits 0..9 and nothing else.
bool allDigits(std::string_view text);

/// A decimal integer: an optional "-", then digits, nothing else (no blanks,
/// no "+", no exponent); nothing when it does not fit 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text);

/// The text of a fixed-length field: up to the first NUL, trailing spaces
/// removed (how every reader of the record's text fields takes them).
std::string fieldText(std::string_view bytes);

/// Single-byte texts of the record and the radio as UTF-8 for JSON and the
/// text dump: every byte becomes the character of the same code (0xB0 is
/// U+00B0), so that no byte is lost.
std::string bytesAsUtf8(std::string_view bytes);
/// The way back: each character U+0000..U+00FF becomes the byte of its code;
/// nothing when the text is not UTF-8 or holds a character above U+00FF.
std::optional<std::string> utf8AsBytes(std::string_view text);

} // namespace zt
