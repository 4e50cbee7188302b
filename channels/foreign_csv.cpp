#include "channels/foreign_csv.h"

#include "base/csv.h"
#include "base/messages.h"
#include "base/text_parsing.h"
#include "document/hertz.h"
#include "document/radio_document.h"

#include <algorithm>
#include <array>
#include <map>

namespace zt {
namespace {

// Notes, once per column; %1 is a count of rows.
constexpr Caption kTonesIgnored{"tones ignored on %1: this radio has no tone squelch per channel",
                                "%1忽略了亚音：本机没有按信道设置的亚音静噪"};
constexpr Caption kModesIgnored{"modes ignored on %1: this radio has no mode per channel (the mode is set on the radio)",
                                "%1忽略了工作模式：本机没有按信道设置的模式（模式在对讲机上选择）"};
constexpr Caption kPowerIgnored{"power ignored on %1: this radio has no power setting per channel",
                                "%1忽略了发射功率：本机没有按信道设置的功率"};
constexpr Caption kStepIgnored{"steps ignored on %1: this radio puts every frequency on its 10 Hz grid",
                               "%1忽略了步进：本机把每个频率放在 10 Hz 栅格上"};
constexpr Caption kNotOnAir{"%1 left out: not open or not on the air", "%1未导入：不开放或未在工作"};
constexpr Caption kNumberedFromZero{"channels 0..%1 taken as channels 1..%2", "信道 0..%1 作为信道 1..%2"};
constexpr Caption kRow{"1 row", "1 行"};
constexpr Caption kRows{"%1 rows", "%1 行"};
// Why a row cannot be read; %1 is the value.
constexpr Caption kChannelNotNumber{"channel \"%1\" is not a whole number", "信道 \"%1\" 不是整数"};
constexpr Caption kOutsideGroup{"channel %1 would lie outside 1..60", "信道 %1 超出 1..60"};
constexpr Caption kGroupFull{"the group holds 60 channels; this repeater would be the %1th",
                             "每组最多 60 个信道；此中继将是第 %1 个"};
constexpr Caption kDirectionUnknown{"Offset Direction \"%1\" is not Simplex, Plus or Minus",
                                    "偏移方向 \"%1\" 不是 Simplex、Plus 或 Minus"};
constexpr Caption kOffsetNotNumber{"offset \"%1\" is not a frequency", "偏移 \"%1\" 不是频率"};

std::string rows(int count, Language language) {
    return count == 1 ? kRow.pick(language) : fillCaption(kRows, language, {std::to_string(count)});
}

std::string lower(std::string_view s) {
    std::string out(trimBlanks(s));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

/// Lower case without blanks and hyphens: "On-Air", "on air" and "ONAIR" are one.
std::string folded(std::string_view s) {
    std::string out = lower(s);
    std::erase_if(out, [](char c) { return c == ' ' || c == '-' || c == '_'; });
    return out;
}

/// A frequency or an offset as such files write it: a number of MHz, or of
/// kHz or Hz with the unit ("600 kHz"); the result is MHz text with its sign.
std::optional<std::string> megahertzText(std::string_view cell) {
    std::string text = lower(cell);
    Hertz perUnit = kHertzPerMegahertz;
    for (const auto& [unit, hz] : {std::pair{"mhz", kHertzPerMegahertz}, std::pair{"khz", Hertz{1000}}, std::pair{"hz", Hertz{1}}}) {
        if (text.size() > std::string_view(unit).size() && text.ends_with(unit)) {
            text.resize(text.size() - std::string_view(unit).size());
            perUnit = hz;
            break;
        }
    }
    const auto value = parseMegahertz(text);
    if (!value) return std::nullopt;
    if (perUnit == kHertzPerMegahertz) return std::string(trimBlanks(text));
    // The number was read as MHz: scale it down to whole hertz.
    const std::int64_t per = kHertzPerMegahertz * kHertzPerMegahertz / perUnit; // micro-hertz units per hertz
    const std::int64_t magnitude = value->microHertz < 0 ? -value->microHertz : value->microHertz;
    const Hertz hz = (magnitude + per / 2) / per;
    return formatMegahertz(value->microHertz < 0 ? -hz : hz);
}

/// The columns of a header, by lower-case name; the first of a repeated name counts.
struct Header {
    std::map<std::string, std::size_t> at;
    std::optional<std::size_t> unnamed;
    bool has(std::string_view name) const { return at.contains(std::string(name)); }
};

Header readHeader(const CsvRecord& record) {
    Header h;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const std::string name = lower(record.fields[i]);
        if (name.empty()) {
            if (!h.unnamed) h.unnamed = i;
        } else {
            h.at.emplace(name, i);
        }
    }
    return h;
}

/// One row in this program's columns.
struct OwnRow {
    int line = 0;
    int channel = 0;
    std::string frequency, duplex, offset, skip, name, comment;
    /// Tones, mode, power, step: something this radio cannot hold.
    std::array<bool, 4> ignored{};
};

constexpr std::string_view kOwnHeader = "Location,Name,Frequency,Duplex,Offset,Skip,Comment,Group,Channel";

/// The own form, each row on its line; the lines between are comments.
std::string ownCsv(int headerLine, const std::vector<OwnRow>& rows, int group) {
    std::string out;
    int line = 1;
    auto padTo = [&](int target) {
        for (; line < target; ++line) out += "#\r\n";
    };
    auto field = [](std::string s) {
        std::replace(s.begin(), s.end(), '\r', ' ');
        std::replace(s.begin(), s.end(), '\n', ' ');
        return csvField(s, ',');
    };
    padTo(headerLine);
    out += std::string(kOwnHeader) + "\r\n";
    ++line;
    for (const OwnRow& r : rows) {
        padTo(r.line);
        const std::string fields[] = {std::to_string(r.channel), field(r.name), field(r.frequency), r.duplex, r.offset,
                                      r.skip, field(r.comment), std::string(1, static_cast<char>('A' + group)),
                                      std::to_string(r.channel)};
        std::string text;
        for (const std::string& f : fields) text += (text.empty() ? "" : ",") + f;
        out += text + "\r\n";
        ++line;
    }
    return out;
}

/// Counts rows with something in a column this radio cannot hold.
struct Ignored {
    const Caption* note;
    int rows = 0;
};

class Reader {
public:
    Reader(const std::vector<CsvRecord>& records, std::size_t header, Language language)
        : m_records(records), m_header(header), m_columns(readHeader(records[header])), m_language(language) {}

    std::string cell(const CsvRecord& r, std::string_view name) const {
        const auto it = m_columns.at.find(std::string(name));
        if (it == m_columns.at.end() || it->second >= r.fields.size()) return {};
        return std::string(trimBlanks(r.fields[it->second]));
    }
    /// The first of the columns named that the header has.
    std::string cell(const CsvRecord& r, std::initializer_list<std::string_view> names) const {
        for (std::string_view n : names)
            if (m_columns.has(n)) return cell(r, n);
        return {};
    }

    ForeignList commercial(int group) const {
        ForeignList list{ForeignList::Kind::CommercialProgrammer, {}, {}, {}};
        std::array<Ignored, 4> ignored{{{&kTonesIgnored}, {&kModesIgnored}, {&kPowerIgnored}, {&kStepIgnored}}};
        std::vector<OwnRow> own;
        for (std::size_t i = m_header + 1; i < m_records.size(); ++i) {
            const CsvRecord& r = m_records[i];
            if (blank(r)) continue;
            OwnRow row;
            row.line = r.line;
            const std::string number = *m_columns.unnamed < r.fields.size() ? std::string(trimBlanks(r.fields[*m_columns.unnamed])) : "";
            const auto n = parseInteger(number);
            if (!n || *n < 0 || *n > 100000) {
                list.rejected.push_back(
                    {r.line, fillCaption(kChannelNotNumber, m_language, {shownValue(number)})});
                continue;
            }
            row.channel = static_cast<int>(*n);
            row.frequency = frequencyCell(cell(r, "receive frequency"));
            const std::string tx = cell(r, "transmit frequency");
            const std::string direction = lower(cell(r, "offset direction"));
            const auto txText = megahertzText(tx);
            const auto rxText = megahertzText(row.frequency);
            if (txText && rxText && parseMegahertz(*txText)->microHertz != parseMegahertz(*rxText)->microHertz) {
                row.duplex = "split";
                row.offset = *txText;
            } else if (!txText && (direction == "plus" || direction == "minus")) {
                const auto offset = megahertzText(cell(r, "offset frequency"));
                if (!offset || offset->starts_with('-')) {
                    list.rejected.push_back({r.line, fillCaption(kOffsetNotNumber, m_language,
                                                                 {shownValue(cell(r, "offset frequency"))})});
                    continue;
                }
                row.duplex = direction == "plus" ? "+" : "-";
                row.offset = *offset;
            } else if (!txText && !direction.empty() && direction != "simplex") {
                list.rejected.push_back({r.line, fillCaption(kDirectionUnknown, m_language,
                                                             {shownValue(cell(r, "offset direction"))})});
                continue;
            }
            row.skip = lower(cell(r, "skip")) == "skip" ? "S" : "";
            row.name = cell(r, "name");
            row.comment = cell(r, "comment");
            const std::string toneMode = lower(cell(r, "tone mode"));
            row.ignored = {!toneMode.empty() && toneMode != "none" && toneMode != "off", !cell(r, "operating mode").empty(),
                           !cell(r, "tx power").empty(), !cell(r, "step").empty()};
            own.push_back(row);
        }
        // A list numbered from 0 starts at channel 1.
        const bool fromZero = std::any_of(own.begin(), own.end(), [](const OwnRow& r) { return r.channel == 0; });
        int highest = 0;
        for (OwnRow& r : own) {
            highest = std::max(highest, r.channel);
            r.channel += fromZero;
        }
        std::erase_if(own, [&](const OwnRow& r) {
            if (r.channel >= 1 && r.channel <= kChannelsPerGroup) return false;
            list.rejected.push_back(
                {r.line, fillCaption(kOutsideGroup, m_language, {std::to_string(r.channel)})});
            return true;
        });
        for (const OwnRow& r : own)
            for (std::size_t i = 0; i < ignored.size(); ++i) ignored[i].rows += r.ignored[i];
        if (fromZero)
            list.notes.push_back(fillCaption(kNumberedFromZero, m_language,
                                             {std::to_string(highest), std::to_string(highest + 1)}));
        for (const Ignored& i : ignored)
            if (i.rows > 0)
                list.notes.push_back(fillCaption(*i.note, m_language, {rows(i.rows, m_language)}));
        list.csv = ownCsv(m_records[m_header].line, own, group);
        return list;
    }

    ForeignList directory(int group) const {
        ForeignList list{ForeignList::Kind::RepeaterDirectory, {}, {}, {}};
        std::vector<OwnRow> own;
        int offAir = 0;
        for (std::size_t i = m_header + 1; i < m_records.size(); ++i) {
            const CsvRecord& r = m_records[i];
            if (blank(r)) continue;
            const std::string use = folded(cell(r, "use"));
            const std::string status = folded(cell(r, "operational status"));
            if ((!use.empty() && use != "open") || (!status.empty() && status != "onair")) {
                ++offAir;
                continue;
            }
            OwnRow row;
            row.line = r.line;
            row.channel = static_cast<int>(own.size()) + 1;
            row.frequency = frequencyCell(cell(r, "frequency"));
            const std::string input = cell(r, "input freq");
            const std::string offset = cell(r, "offset");
            if (!input.empty()) {
                const auto text = megahertzText(input);
                if (!text) {
                    list.rejected.push_back(
                        {r.line, fillCaption(kOffsetNotNumber, m_language, {shownValue(input)})});
                    continue;
                }
                row.duplex = "split";
                row.offset = *text;
            } else if (!offset.empty()) {
                const auto text = megahertzText(offset);
                if (!text) {
                    list.rejected.push_back(
                        {r.line, fillCaption(kOffsetNotNumber, m_language, {shownValue(offset)})});
                    continue;
                }
                const bool below = text->starts_with('-');
                row.duplex = below ? "-" : "+";
                row.offset = below || text->starts_with('+') ? text->substr(1) : *text;
            }
            if (row.channel > kChannelsPerGroup) {
                list.rejected.push_back(
                    {r.line, fillCaption(kGroupFull, m_language, {std::to_string(row.channel)})});
                continue;
            }
            row.name = cell(r, {"call", "callsign"});
            row.comment = cell(r, {"location", "landmark"});
            own.push_back(row);
        }
        if (offAir > 0) list.notes.push_back(fillCaption(kNotOnAir, m_language, {rows(offAir, m_language)}));
        list.csv = ownCsv(m_records[m_header].line, own, group);
        return list;
    }

    const Header& columns() const { return m_columns; }

private:
    static bool blank(const CsvRecord& r) {
        return std::all_of(r.fields.begin(), r.fields.end(), [](const std::string& f) { return trimBlanks(f).empty(); });
    }
    /// A frequency for the own form: MHz text, or the cell as it is so that
    /// the import names what it cannot read.
    static std::string frequencyCell(const std::string& cell) { return megahertzText(cell).value_or(cell); }

    const std::vector<CsvRecord>& m_records;
    std::size_t m_header;
    Header m_columns;
    Language m_language;
};

} // namespace

std::optional<ForeignList> readForeignCsv(std::string_view text, Language language, int group) {
    // Such programs often save UTF-16; the list in this program's form is UTF-8.
    const std::optional<std::string> fromUtf16 = utf16AsUtf8(text);
    if (fromUtf16) text = *fromUtf16;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::vector<CsvRecord> records = parseCsv(text, separatorOf(text));
    // The header is the first line with something in it that is no comment.
    std::size_t header = 0;
    while (header < records.size()) {
        const auto& fields = records[header].fields;
        const bool empty = std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return trimBlanks(f).empty(); });
        if (!empty && !fields.front().starts_with('#')) break;
        ++header;
    }
    if (header >= records.size()) return std::nullopt;
    const Reader reader(records, header, language);
    const Header& h = reader.columns();
    if (h.unnamed && h.has("receive frequency")) return reader.commercial(group);
    const bool directoryColumns = h.has("input freq") || h.has("call") || h.has("callsign") || h.has("use") ||
                                  h.has("operational status");
    if (h.has("frequency") && !h.has("duplex") && directoryColumns) return reader.directory(group);
    return std::nullopt;
}

} // namespace zt
