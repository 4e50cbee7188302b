#pragma once
// Comma- or tab-separated text as records of fields, knowing nothing of what
// the columns mean.
#include <string>
#include <string_view>
#include <vector>

namespace zt {

/// One record; it remembers the line it starts on. Quoted fields may hold
/// separators, doubled quotes and line breaks.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
    /// An unterminated quote, or text after a closing quote.
    bool malformed = false;
};
std::vector<CsvRecord> parseCsv(std::string_view text, char separator = ',');

/// A field as written: quoted (quotes doubled) when it holds the separator, a
/// quote or a line break.
std::string csvField(std::string_view s, char separator);

/// Tab-separated text (what spreadsheets put on the clipboard) is told by a
/// tab in its first line; anything else is comma-separated.
char separatorOf(std::string_view text);

} // namespace zt
