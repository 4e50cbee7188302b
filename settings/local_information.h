#pragma once
// The two free text lines of local information: how a line is stored, shown
// and what may be typed into it.
#include "document/radio_document.h"

#include <string>
#include <string_view>

namespace zt {

constexpr std::size_t kLocalLineLength = 32;

/// Stores a line: a shorter text as the text, one NUL, then spaces; a text of
/// exactly 32 characters unchanged, without NUL. Characters that may not be
/// typed are dropped and the text is cut to 32 first.
void storeLocalLine(FixedText<kLocalLineLength>& line, std::string_view text);
/// The text a box shows: the stored line up to its first NUL (trailing spaces
/// of a full line kept).
std::string shownLocalLine(const FixedText<kLocalLineLength>& line);

/// Printable ASCII (32..126): the only characters a line accepts.
bool isLocalLineChar(char32_t c);
/// Keeps the characters a line accepts, at most 32 of them.
std::string filterLocalLine(std::string_view text);

} // namespace zt
