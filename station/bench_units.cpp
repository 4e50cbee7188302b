/*
 * Parses a bench unit list from CSV text and answers which two local lines a radio gets, either by
 * its serial or by its place in the arrival order. parse checks the header, takes Serial or Order
 * keying from its first column, and refuses the whole text at the first bad row. By serial, the
 * rows stay in file order in m_byOrder and m_bySerial maps each serial to its index. By order, the
 * rows are first sorted through a map on their number and then appended, so index 0 holds the
 * smallest order. forSerial and forArrival only read what parse built.
 */
#include "station/bench_units.h"

#include "base/csv.h"
#include "settings/local_information.h"

#include <algorithm>
#include <cctype>

namespace zt::link {
namespace {

// Strips whitespace from both ends; the cast to unsigned char keeps isspace defined for bytes
// above 127. An all-space string is emptied by the first loop, so the second does nothing and
// substr(0) returns it empty.
std::string trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}

// Lowercases byte by byte and is used only for comparing header names, so "SERIAL", "serial" and
// "Serial" all match.
std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A line fits when its length is at most kLocalLineLength and every byte passes isLocalLineChar;
// an empty line fits, so a row may leave Line2 blank.
bool lineFits(const std::string& line) {
    return line.size() <= kLocalLineLength &&
           std::all_of(line.begin(), line.end(), [](char c) { return isLocalLineChar(static_cast<unsigned char>(c)); });
}

} // namespace

std::optional<UnitList> UnitList::parse(std::string_view csv, std::string& problem) {
    // A byte-order mark is no part of the header.
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    // The separator comes from separatorOf applied to the whole text, not from a fixed comma.
    const auto records = parseCsv(csv, separatorOf(csv));
    // fail writes the record's line number and the reason into problem and yields nullopt, so each
    // error path reports and aborts in one return.
    auto fail = [&problem](int line, const std::string& why) -> std::optional<UnitList> {
        problem = "line " + std::to_string(line) + ": " + why;
        return std::nullopt;
    };
    if (records.empty()) return fail(1, "the header Serial,Line1,Line2 or Order,Line1,Line2 is missing");
    const auto& header = records.front().fields;
    UnitList list;
    // Only columns 1 and 2 are checked by name; any columns after the third are ignored, as are
    // extra fields in data rows.
    if (header.size() < 3 || lowered(trimmed(header[1])) != "line1" || lowered(trimmed(header[2])) != "line2")
        return fail(records.front().line, "the header Serial,Line1,Line2 or Order,Line1,Line2 is missing");
    const std::string key = lowered(trimmed(header[0]));
    if (key == "serial") list.m_by = By::Serial;
    else if (key == "order") list.m_by = By::Order;
    else return fail(records.front().line, "the first column is neither Serial nor Order");

    // Order rows gather here keyed by their number, so they come out ascending whatever their
    // place in the file: rows 2,SECOND then 1,FIRST give FIRST at index 0.
    std::map<long, UnitLines> ordered;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const CsvRecord& r = records[i];
        // A blank line parses as a single empty field and is skipped rather than refused, so blank
        // lines between or after rows do no harm.
        if (r.fields.size() == 1 && trimmed(r.fields[0]).empty()) continue; // a blank line
        if (r.malformed || r.fields.size() < 2) return fail(r.line, "a row takes a key and its lines");
        const std::string first = trimmed(r.fields[0]);
        // Unlike the key, the line texts are kept untrimmed; a row with only two fields gets an
        // empty Line2.
        UnitLines lines{r.fields[1], r.fields.size() > 2 ? r.fields[2] : std::string()};
        if (!lineFits(lines.line1) || !lineFits(lines.line2))
            return fail(r.line, "a line holds at most 32 printable ASCII characters");
        if (first.empty()) return fail(r.line, "the key is empty");
        if (list.m_by == By::Serial) {
            // The serial is mapped to the index its lines are about to take in m_byOrder; emplace
            // returns false for a serial already seen, so duplicates are caught before the push.
            if (!list.m_bySerial.emplace(first, list.m_byOrder.size()).second)
                return fail(r.line, "serial " + first + " is listed twice");
            list.m_byOrder.push_back(std::move(lines));
        } else {
            char* end = nullptr;
            // The key is already trimmed; *end must reach its terminator, so "first" or "2a" fail,
            // and zero or negative numbers fail on n < 1.
            const long n = std::strtol(first.c_str(), &end, 10);
            if (*end || n < 1) return fail(r.line, "the order is a whole number from 1");
            if (!ordered.emplace(n, std::move(lines)).second)
                return fail(r.line, "order " + first + " is listed twice");
        }
    }
    // The map yields ascending order numbers, so gaps such as 1 and 5 still give consecutive
    // indices 0 and 1.
    for (auto& [n, lines] : ordered) list.m_byOrder.push_back(std::move(lines));
    // A list of no units would fail every radio (by serial) or take none (by order).
    if (list.m_byOrder.empty()) return fail(records.back().line + 1, "the list holds no units");
    return list;
}

// In an Order list m_bySerial stays empty, so every serial gives nothing.
std::optional<UnitLines> UnitList::forSerial(const std::string& serial) const {
    const auto it = m_bySerial.find(serial);
    if (it == m_bySerial.end()) return std::nullopt;
    return m_byOrder[it->second];
}

// n counts from 0; in a Serial list it indexes the rows in file order.
std::optional<UnitLines> UnitList::forArrival(std::size_t n) const {
    if (n >= m_byOrder.size()) return std::nullopt;
    return m_byOrder[n];
}

} // namespace zt::link
