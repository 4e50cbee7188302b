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

/// A text that starts with a UTF-16 byte-order mark (FF FE little-endian, FE
/// FF big-endian) as UTF-8 without the mark; a lone surrogate or an odd last
/// byte becomes U+FFFD. Nothing for a text without that mark.
std::optional<std::string> utf16AsUtf8(std::string_view bytes);

/// Bytes of a name or a value as they appear inside a message, on one line:
/// UTF-8 characters as they are, control characters as \n, \r, \t or \xNN,
/// and every byte that is no part of a UTF-8 character as \xNN
/// ("radio\xE9.dat" for a Latin-1 name).
std::string escapedText(std::string_view bytes);
/// A value quoted in a message: its first `limit` characters (a byte that is
/// no character counts as one), then "…" when there is more, escaped as
/// escapedText does.
std::string shownValue(std::string_view bytes, std::size_t limit = 40);

} // namespace zt
