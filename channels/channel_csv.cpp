#include "channels/channel_csv.h"

#include "base/messages.h"
#include "base/prompter.h"
#include "base/text_parsing.h"
#include "channels/channel_store.h"
#include "channels/frequency_rules.h"
#include "document/document_defaults.h"
#include "document/stored_frequency.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>

namespace zt {
namespace {

enum Column { Location, Name, Frequency, Duplex, Offset, Skip, Comment, Group, Channel, Busy, Echo, HiCut,
              Plus10kHz, NbAnl, Rb, ColumnCount };

constexpr std::array<std::string_view, ColumnCount> kColumnNames = {
    "Location", "Name", "Frequency", "Duplex", "Offset", "Skip", "Comment", "Group",
    "Channel", "Busy", "Echo", "HiCut", "Plus10kHz", "NbAnl", "Rb"};

/// The switch columns in field-code order (codes 3..8).
constexpr std::array<Column, 6> kSwitchColumns = {Busy, Echo, HiCut, Plus10kHz, NbAnl, Rb};

/// The switches of a row without their columns: those of a new channel.
std::array<int, 6> newChannelSwitchValues() {
    ChannelRecord fresh;
    setNewChannelSwitches(fresh);
    std::array<int, 6> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = channelSwitch(fresh, kFieldBusy + static_cast<int>(i));
    return values;
}

std::string csvField(std::string_view s) {
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string trim(std::string_view s) { return std::string(trimBlanks(s)); }

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::optional<int> parseInt(std::string_view s) {
    const auto v = parseInteger(trimBlanks(s));
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*v);
}

std::string channelName(int g, int n) {
    std::string name(1, static_cast<char>('A' + g));
    if (n < 10) name += '0';
    return name + std::to_string(n);
}

/// Collects what the store would show, so that an import can give the reason.
class CollectingPrompter : public Prompter {
public:
    Answer ask(const Prompt& prompt) override {
        ids.push_back(prompt.id);
        return Answer::Ok;
    }
    std::vector<MessageId> ids;
};

struct Row {
    int line = 0;
    int location = 0; ///< as the file gives it
    int group = 0;
    int channel = 0;
    std::string rxText; ///< the Frequency cell as written
    ExactMegahertz rx;
    ExactMegahertz tx;
    bool txFollowsRx = true; ///< no Duplex, or "off"
    bool txOff = false;
    int scan = 1;
    std::array<int, 6> switches = newChannelSwitchValues();
    bool nameDropped = false;
    bool commentDropped = false;
};

/// Lists of the multi-radio programmer often number their rows from 0: true
/// for a file without Group/Channel columns whose lowest location is 0.
bool numberedFromZero(const std::vector<CsvRecord>& records, const std::array<int, ColumnCount>& at) {
    if (at[Group] >= 0 || at[Channel] >= 0) return false;
    std::optional<int> lowest;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& fields = records[r].fields;
        if (static_cast<std::size_t>(at[Location]) >= fields.size()) continue;
        if (const auto l = parseInt(fields[at[Location]])) lowest = std::min(lowest.value_or(*l), *l);
    }
    return lowest == 0;
}

/// Reads one data record into a row; an error text when it breaks a rule,
/// nullopt-with-empty-error for a row to skip silently.
struct RowOutcome {
    std::optional<Row> row;
    std::string error;
};

/// `shift` is added to every location first (1 for a list numbered from 0).
RowOutcome readRow(const CsvRecord& rec, const std::array<int, ColumnCount>& at, std::size_t width,
                   int defaultGroup, int shift) {
    RowOutcome out;
    if (rec.malformed) {
        out.error = "malformed quoting";
        return out;
    }
    if (rec.fields.size() != width) {
        out.error = std::to_string(rec.fields.size()) + " columns, the header has " + std::to_string(width);
        return out;
    }
    auto cell = [&](Column c) { return at[c] < 0 ? std::string() : trim(rec.fields[at[c]]); };

    const std::string freq = cell(Frequency);
    const auto rx = parseMegahertz(freq);
    if (freq.empty() || (rx && rx->microHertz == 0 && !rx->beyond)) return out; // an empty memory: skipped

    Row row;
    row.line = rec.line;
    auto location = parseInt(cell(Location));
    if (!location) {
        out.error = "Location \"" + cell(Location) + "\" is not a whole number";
        return out;
    }
    row.location = *location;
    *location += shift;
    if (*location >= 1 && *location <= kChannelsPerGroup) {
        row.group = defaultGroup;
        row.channel = *location;
    } else if (*location > kChannelsPerGroup && *location <= kGroupCount * kChannelsPerGroup) {
        row.group = (*location - 1) / kChannelsPerGroup;
        row.channel = (*location - 1) % kChannelsPerGroup + 1;
    } else if (cell(Group).empty() || cell(Channel).empty()) {
        out.error = "Location " + std::to_string(*location - shift) + " is outside " + std::to_string(1 - shift) +
                    ".." + std::to_string(kGroupCount * kChannelsPerGroup - shift);
        return out;
    }
    if (const std::string g = lower(cell(Group)); !g.empty()) {
        if (g.size() != 1 || g[0] < 'a' || g[0] > 'f') {
            out.error = "Group \"" + cell(Group) + "\" is not A..F";
            return out;
        }
        row.group = g[0] - 'a';
    }
    if (const std::string c = cell(Channel); !c.empty()) {
        const auto n = parseInt(c);
        if (!n || *n < 1 || *n > kChannelsPerGroup) {
            out.error = "Channel \"" + c + "\" is not a channel number 1..60";
            return out;
        }
        row.channel = *n;
    }
    if (!rx) {
        out.error = "Frequency \"" + freq + "\" is not a number";
        return out;
    }
    row.rxText = freq;
    row.rx = *rx;

    const std::string duplex = lower(cell(Duplex));
    const std::string offsetText = cell(Offset);
    if (duplex.empty() || duplex == "off") {
        row.tx = *rx;
        row.txOff = duplex == "off";
    } else if (duplex == "+" || duplex == "-" || duplex == "split") {
        const auto off = parseMegahertz(offsetText);
        if (!off) {
            out.error = "Offset \"" + offsetText + "\" is not a number";
            return out;
        }
        Hertz tx = off->roundedHertz();
        if (duplex != "split") tx = rx->roundedHertz() + (duplex == "+" ? tx : -tx);
        row.tx = ExactMegahertz::ofHertz(tx);
        row.txFollowsRx = false;
    } else {
        out.error = "Duplex \"" + cell(Duplex) + "\" is not one of \"\", +, -, split, off";
        return out;
    }

    const std::string skip = lower(cell(Skip));
    if (skip.empty() || skip == "p") row.scan = 1;
    else if (skip == "s") row.scan = 0;
    else {
        out.error = "Skip \"" + cell(Skip) + "\" is not \"\", S or P";
        return out;
    }
    for (std::size_t i = 0; i < kSwitchColumns.size(); ++i) {
        const std::string v = cell(kSwitchColumns[i]);
        if (v.empty()) continue;
        if (v != "0" && v != "1") {
            out.error = std::string(kColumnNames[kSwitchColumns[i]]) + " \"" + v + "\" is not 0 or 1";
            return out;
        }
        row.switches[i] = v == "1";
    }
    // This radio keeps no names or comments; its own name of a channel is
    // made again on export.
    const std::string name = cell(Name);
    row.nameDropped = !name.empty() && lower(name) != lower(channelName(row.group, row.channel));
    row.commentDropped = !cell(Comment).empty();
    out.row = row;
    return out;
}

} // namespace

std::vector<CsvRecord> parseCsv(std::string_view text) {
    std::vector<CsvRecord> records;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CsvRecord rec;
        rec.line = line;
        std::string field;
        bool inQuotes = false, wasQuoted = false, done = false;
        while (i < text.size() && !done) {
            const char c = text[i++];
            if (inQuotes) {
                if (c == '"') {
                    if (i < text.size() && text[i] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        inQuotes = false;
                    }
                } else {
                    if (c == '\n') ++line;
                    field += c;
                }
            } else if (c == '"' && field.empty() && !wasQuoted) {
                inQuotes = wasQuoted = true;
            } else if (c == ',') {
                rec.fields.push_back(std::move(field));
                field.clear();
                wasQuoted = false;
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
                ++line;
                done = true;
            } else {
                if (wasQuoted) rec.malformed = true;
                field += c;
            }
        }
        if (inQuotes) rec.malformed = true;
        rec.fields.push_back(std::move(field));
        records.push_back(std::move(rec));
    }
    return records;
}

std::string exportChannelsCsv(const RadioDocument& doc, const Band& band, Prompter& prompter) {
    std::string out = std::string(kCsvHeader) + "\r\n";
    for (int g = 0; g < kGroupCount; ++g) {
        const int count = std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup);
        for (int s = 1; s <= count; ++s) {
            const ChannelRecord& c = doc.slot(g, s);
            const ShownFrequency rx = showStoredFrequency(c.RxFrequency.text(), band, prompter);
            const ShownFrequency tx = showStoredFrequency(c.TxFrequency.text(), band, prompter);
            std::string duplex, offset = "0.000000";
            if (!tx.hz) {
                duplex = "off";
            } else if (rx.hz && *tx.hz != *rx.hz) {
                const Hertz d = *tx.hz - *rx.hz;
                duplex = d > 0 ? "+" : "-";
                offset = formatMegahertz(d > 0 ? d : -d);
            }
            const std::string fields[] = {
                std::to_string(kChannelsPerGroup * g + c.ChannelNumber),
                channelName(g, c.ChannelNumber),
                trim(rx.text),
                duplex,
                offset,
                c.Scan == 1 ? "" : "S",
                "",
                std::string(1, static_cast<char>('A' + g)),
                std::to_string(c.ChannelNumber),
                std::to_string(c.Busy),
                std::to_string(c.Echo),
                std::to_string(c.HiCut),
                std::to_string(c.Plus10kHz),
                std::to_string(c.NbAnl),
                std::to_string(c.Rb),
            };
            for (std::size_t i = 0; i < std::size(fields); ++i) {
                if (i) out += ',';
                out += csvField(fields[i]);
            }
            out += "\r\n";
        }
    }
    return out;
}

CsvImportResult importChannelsCsv(std::string_view csv, Workspace& ws, Language language, int defaultGroup) {
    CsvImportResult result;
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    std::vector<CsvRecord> records = parseCsv(csv);
    std::erase_if(records, [](const CsvRecord& r) {
        return (r.fields.size() == 1 && trim(r.fields[0]).empty()) || (!r.fields.empty() && r.fields[0].starts_with('#'));
    });
    if (records.empty()) {
        result.error = "no header line";
        return result;
    }

    std::array<int, ColumnCount> at;
    at.fill(-1);
    const CsvRecord& header = records.front();
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string name = lower(trim(header.fields[i]));
        auto known = std::find_if(kColumnNames.begin(), kColumnNames.end(),
                                  [&](std::string_view k) { return lower(std::string(k)) == name; });
        if (known != kColumnNames.end() && at[known - kColumnNames.begin()] < 0) at[known - kColumnNames.begin()] = static_cast<int>(i);
        else if (std::find(result.unknownColumns.begin(), result.unknownColumns.end(), trim(header.fields[i])) ==
                 result.unknownColumns.end())
            result.unknownColumns.push_back(trim(header.fields[i]));
    }
    for (Column required : {Location, Frequency}) {
        if (at[required] < 0) {
            result.error = "the header has no " + std::string(kColumnNames[required]) + " column";
            return result;
        }
    }
    result.usable = true;
    const int shift = numberedFromZero(records, at) ? 1 : 0;
    if (shift) result.shiftedLocations = std::make_pair(0, 0);

    // Read every row first; the groups they name are rebuilt afterwards.
    std::array<std::vector<Row>, kGroupCount> rows;
    std::array<bool, kGroupCount> named{};
    std::map<std::pair<int, int>, int> seen;
    for (std::size_t r = 1; r < records.size(); ++r) {
        RowOutcome o = readRow(records[r], at, header.fields.size(), defaultGroup, shift);
        if (!o.row) {
            if (!o.error.empty()) result.rejected.push_back({records[r].line, o.error});
            continue;
        }
        const Row& row = *o.row;
        named[row.group] = true;
        const auto key = std::make_pair(row.group, row.channel);
        if (auto it = seen.find(key); it != seen.end()) {
            result.rejected.push_back({row.line, "channel " + channelName(row.group, row.channel) +
                                                     " is already given on line " + std::to_string(it->second)});
            continue;
        }
        seen[key] = row.line;
        if (result.shiftedLocations) result.shiftedLocations->second = std::max(result.shiftedLocations->second, row.location);
        result.namesNotKept += row.nameDropped;
        result.commentsNotKept += row.commentDropped;
        rows[row.group].push_back(row);
    }

    // The groups are rebuilt on a copy; the workspace takes it as a whole.
    Workspace work = ws;
    RadioDocument& doc = work.doc;
    const std::int16_t currentGroup = doc.CurrentGroup;
    for (int g = 0; g < kGroupCount; ++g) {
        if (!named[g]) continue;
        const RadioDocument before = doc;
        doc.GroupChannelCount[g] = 0;
        doc.CurrentGroup = static_cast<std::int16_t>(g);
        for (const Row& row : rows[g]) {
            CollectingPrompter p;
            const ChannelChange made =
                setChannelFrequency(work, p, row.channel, false, FrequencyEntry::number(row.rx));
            if (made != ChannelChange::Created) {
                result.rejected.push_back(
                    {row.line, "Frequency " + row.rxText + ": " +
                                   (p.ids.empty() ? std::string("not stored") : messageText(p.ids.front(), language))});
                continue;
            }
            ChannelRecord& c = doc.slot(g, doc.GroupChannelCount[g]);
            // The fine offsets belong to the channel, not to the slot it lands in.
            const ChannelRecord* old = findChannel(before, g, row.channel);
            c.RxFineOffset = old ? old->RxFineOffset : 0;
            c.TxFineOffset = old ? old->TxFineOffset : 0;
            setChannelFrequency(work, p, row.channel, true, FrequencyEntry::number(row.tx));
            for (std::size_t i = 0; i < row.switches.size(); ++i)
                setChannelField(work, p, row.channel, kFieldBusy + static_cast<int>(i), row.switches[i]);
            setChannelField(work, p, row.channel, kFieldScan, row.scan);

            const Hertz rxStored = StoredFrequency::read(c.RxFrequency.text()).hz;
            const Hertz txStored = StoredFrequency::read(c.TxFrequency.text()).hz;
            if (rxStored != row.rx.roundedHertz())
                result.adjusted.push_back({row.line, "receive " + row.rxText + " stored as " + formatMegahertz(rxStored)});
            if (row.txOff)
                result.adjusted.push_back({row.line, "transmit off is not stored: transmit = receive"});
            else if (row.txFollowsRx ? txStored != rxStored : txStored != row.tx.roundedHertz())
                result.adjusted.push_back({row.line, "transmit " + formatMegahertz(row.tx.roundedHertz()) +
                                                         " stored as " + formatMegahertz(txStored)});
        }
        if (doc.GroupChannelCount[g] == 0) {
            // Every group keeps at least one channel: this one stays as it was.
            doc = before;
            result.groupsKept.push_back(g);
        } else {
            result.groupsRebuilt.push_back(g);
        }
    }
    auto byLine = [](const CsvLineReport& a, const CsvLineReport& b) { return a.line < b.line; };
    std::stable_sort(result.rejected.begin(), result.rejected.end(), byLine);
    std::stable_sort(result.adjusted.begin(), result.adjusted.end(), byLine);
    doc.CurrentGroup = currentGroup;
    refreshChannelRefs(doc);
    ws.doc = doc;
    ws.views.replaced();
    return result;
}

} // namespace zt
