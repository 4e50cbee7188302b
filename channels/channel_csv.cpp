#include "channels/channel_csv.h"

#include "base/messages.h"
#include "base/prompter.h"
#include "base/text_parsing.h"
#include "channels/channel_captions.h"
#include "channels/channel_store.h"
#include "channels/foreign_csv.h"
#include "channels/frequency_rules.h"
#include "document/document_defaults.h"
#include "document/stored_frequency.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <unordered_set>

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

} // namespace

std::string_view csvColumnOfField(int code) {
    if (code == kFieldRxFrequency) return kColumnNames[Frequency];
    if (code == kFieldScan) return kColumnNames[Skip];
    if (code >= kFieldBusy && code < kFieldScan) return kColumnNames[kSwitchColumns[static_cast<std::size_t>(code - kFieldBusy)]];
    return {};
}

namespace {

// Why a row or a file cannot be taken; %1, %2 stand for the values.
constexpr Caption kMalformed{"malformed quoting", "引号不成对"};
constexpr Caption kColumnCount{"%1 columns, the header has %2", "%1 列，标题行有 %2 列"};
constexpr Caption kLocationNotNumber{"Location \"%1\" is not a whole number", "位置 \"%1\" 不是整数"};
constexpr Caption kLocationOutside{"Location %1 is outside %2", "位置 %1 超出 %2"};
constexpr Caption kGroupNotLetter{"Group \"%1\" is not A..F", "组 \"%1\" 不是 A..F"};
constexpr Caption kChannelNotNumber{"Channel \"%1\" is not a channel number 1..60", "信道 \"%1\" 不是 1..60 的信道号"};
constexpr Caption kFrequencyNotNumber{"Frequency \"%1\" is not a number", "频率 \"%1\" 不是数字"};
constexpr Caption kOffsetNotNumber{"Offset \"%1\" is not a number", "偏移 \"%1\" 不是数字"};
constexpr Caption kLooksLikeHertz{"Frequency \"%1\" looks like hertz: did you mean %2 MHz?",
                                  "频率 \"%1\" 像是以赫兹为单位：是否应为 %2 MHz？"};
constexpr Caption kDuplexUnknown{"Duplex \"%1\" is not one of \"\", +, -, split, off",
                                 "双工 \"%1\" 不是 \"\"、+、-、split、off 之一"};
constexpr Caption kSkipUnknown{"Skip \"%1\" is not \"\", S or P", "跳过 \"%1\" 不是 \"\"、S 或 P"};
constexpr Caption kNotZeroOrOne{"%1 \"%2\" is not 0 or 1", "%1 \"%2\" 不是 0 或 1"};
constexpr Caption kAlreadyGiven{"channel %1 is already given on line %2", "信道 %1 已在第 %2 行给出"};
constexpr Caption kFrequencyRefused{"Frequency %1: %2", "频率 %1：%2"};
constexpr Caption kNotStored{"not stored", "未存储"};
constexpr Caption kReceiveStoredAs{"receive %1 stored as %2", "接收 %1 存储为 %2"};
constexpr Caption kTransmitOff{"transmit off is not stored: transmit = receive", "不存储发射关闭：发射 = 接收"};
constexpr Caption kTransmitStoredAs{"transmit %1 stored as %2", "发射 %1 存储为 %2"};
constexpr Caption kOutsideGroup{"channel %1 would lie outside 1..60", "信道 %1 超出 1..60"};
constexpr Caption kNoHeader{"no header line", "没有标题行"};
constexpr Caption kNoColumn{"the header has no %1 column", "标题行没有 %1 列"};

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

/// The data lines of a list, and where its columns are.
struct Table {
    std::vector<CsvRecord> records; ///< the header first
    std::array<int, ColumnCount> at{};
    std::size_t width = 0;
    std::vector<std::string> unknownColumns;
    std::string error; ///< why the list cannot be used at all
};

Table readTable(std::string_view csv, Language language) {
    Table table;
    // A list saved as UTF-16 (told by its byte-order mark) is read as UTF-8.
    const std::optional<std::string> fromUtf16 = utf16AsUtf8(csv);
    if (fromUtf16) csv = *fromUtf16;
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    table.records = parseCsv(csv, separatorOf(csv));
    std::erase_if(table.records, [](const CsvRecord& r) {
        return (r.fields.size() == 1 && trim(r.fields[0]).empty()) || (!r.fields.empty() && r.fields[0].starts_with('#'));
    });
    if (table.records.empty()) {
        table.error = kNoHeader.pick(language);
        return table;
    }
    table.at.fill(-1);
    const CsvRecord& header = table.records.front();
    table.width = header.fields.size();
    // Each unknown name once, in a time that grows with the header's width
    // alone (a header may have any number of columns).
    std::unordered_set<std::string> unknownSeen;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string name = lower(trim(header.fields[i]));
        auto known = std::find_if(kColumnNames.begin(), kColumnNames.end(),
                                  [&](std::string_view k) { return lower(std::string(k)) == name; });
        if (known != kColumnNames.end() && table.at[known - kColumnNames.begin()] < 0)
            table.at[known - kColumnNames.begin()] = static_cast<int>(i);
        else if (unknownSeen.insert(trim(header.fields[i])).second)
            table.unknownColumns.push_back(trim(header.fields[i]));
    }
    for (Column required : {Location, Frequency}) {
        if (table.at[required] < 0) {
            table.error = fillCaption(kNoColumn, language, {std::string(kColumnNames[required])});
            return table;
        }
    }
    return table;
}

/// Lists of the multi-radio programmer often number their rows from 0: true
/// for a file without Group/Channel columns whose lowest location is 0.
bool numberedFromZero(const Table& table) {
    const auto& at = table.at;
    if (at[Group] >= 0 || at[Channel] >= 0) return false;
    std::optional<int> lowest;
    for (std::size_t r = 1; r < table.records.size(); ++r) {
        const auto& fields = table.records[r].fields;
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
RowOutcome readRow(const CsvRecord& rec, const Table& table, int defaultGroup, int shift, Language language) {
    const auto& at = table.at;
    RowOutcome out;
    auto fail = [&](const Caption& reason, std::initializer_list<std::string> args) {
        // The cells are the user's: a long or binary one is cut and escaped.
        std::vector<std::string> shown;
        for (const std::string& a : args) shown.push_back(shownValue(a));
        out.error = fillCaption(reason, language, shown);
        return out;
    };
    if (rec.malformed) return fail(kMalformed, {});
    if (rec.fields.size() != table.width)
        return fail(kColumnCount, {std::to_string(rec.fields.size()), std::to_string(table.width)});
    auto cell = [&](Column c) { return at[c] < 0 ? std::string() : trim(rec.fields[at[c]]); };

    const std::string freq = cell(Frequency);
    const auto rx = parseMegahertz(freq);
    if (freq.empty() || (rx && rx->microHertz == 0 && !rx->beyond)) return out; // an empty memory: skipped

    Row row;
    row.line = rec.line;
    auto location = parseInt(cell(Location));
    if (!location) return fail(kLocationNotNumber, {cell(Location)});
    row.location = *location;
    *location += shift;
    if (*location >= 1 && *location <= kChannelsPerGroup) {
        row.group = defaultGroup;
        row.channel = *location;
    } else if (*location > kChannelsPerGroup && *location <= kGroupCount * kChannelsPerGroup) {
        row.group = (*location - 1) / kChannelsPerGroup;
        row.channel = (*location - 1) % kChannelsPerGroup + 1;
    } else if (cell(Group).empty() || cell(Channel).empty()) {
        return fail(kLocationOutside, {std::to_string(*location - shift), std::to_string(1 - shift) + ".." +
                                                                              std::to_string(kGroupCount * kChannelsPerGroup - shift)});
    }
    if (const std::string g = lower(cell(Group)); !g.empty()) {
        if (g.size() != 1 || g[0] < 'a' || g[0] > 'f') return fail(kGroupNotLetter, {cell(Group)});
        row.group = g[0] - 'a';
    }
    if (const std::string c = cell(Channel); !c.empty()) {
        const auto n = parseInt(c);
        if (!n || *n < 1 || *n > kChannelsPerGroup) return fail(kChannelNotNumber, {c});
        row.channel = *n;
    }
    // Eight digits without a point: the frequency in hertz, as stored.
    if (freq.size() == 8 && allDigits(freq)) return fail(kLooksLikeHertz, {freq, formatMegahertz(std::stoll(freq))});
    if (!rx) return fail(kFrequencyNotNumber, {freq});
    row.rxText = freq;
    row.rx = *rx;

    const std::string duplex = lower(cell(Duplex));
    const std::string offsetText = cell(Offset);
    if (duplex.empty() || duplex == "off") {
        row.tx = *rx;
        row.txOff = duplex == "off";
    } else if (duplex == "+" || duplex == "-" || duplex == "split") {
        const auto off = parseMegahertz(offsetText);
        if (!off) return fail(kOffsetNotNumber, {offsetText});
        Hertz tx = off->roundedHertz();
        if (duplex != "split") tx = rx->roundedHertz() + (duplex == "+" ? tx : -tx);
        row.tx = ExactMegahertz::ofHertz(tx);
        row.txFollowsRx = false;
    } else {
        return fail(kDuplexUnknown, {cell(Duplex)});
    }

    const std::string skip = lower(cell(Skip));
    if (skip.empty() || skip == "p") row.scan = 1;
    else if (skip == "s") row.scan = 0;
    else return fail(kSkipUnknown, {cell(Skip)});
    for (std::size_t i = 0; i < kSwitchColumns.size(); ++i) {
        const std::string v = cell(kSwitchColumns[i]);
        if (v.empty()) continue;
        // The column as the user knows it: its name in the file, the grid's caption in Chinese.
        const std::string column = language == Language::Chinese
                                       ? channelFieldCaption(kFieldBusy + static_cast<int>(i)).zh
                                       : std::string(kColumnNames[kSwitchColumns[i]]);
        if (v != "0" && v != "1") return fail(kNotZeroOrOne, {column, v});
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

/// What storing rows tells the user, line by line.
struct RowReports {
    std::vector<CsvLineReport>& rejected;
    std::vector<CsvLineReport>& adjusted;
};

/// Stores a row as channel `n` of the workspace's current group through the
/// channel store, as typing would: the receive frequency first (which makes
/// the channel when there is none), then transmit, switches and scan. A
/// refused receive frequency leaves the channel as it was. Returns what the
/// receive frequency did.
ChannelChange storeRow(Workspace& work, const Row& row, int n, Language language, const RowReports& reports) {
    RadioDocument& doc = work.doc;
    CollectingPrompter p;
    const ChannelChange made = setChannelFrequency(work, p, n, false, FrequencyEntry::number(row.rx));
    if (made != ChannelChange::Created && made != ChannelChange::Updated && made != ChannelChange::Unchanged) {
        const std::string reason = p.ids.empty() ? std::string(kNotStored.pick(language)) : messageText(p.ids.front(), language);
        reports.rejected.push_back(
            {row.line, fillCaption(kFrequencyRefused, language, {shownValue(row.rxText), reason})});
        return made;
    }
    setChannelFrequency(work, p, n, true, FrequencyEntry::number(row.tx));
    for (std::size_t i = 0; i < row.switches.size(); ++i)
        setChannelField(work, p, n, kFieldBusy + static_cast<int>(i), row.switches[i]);
    setChannelField(work, p, n, kFieldScan, row.scan);

    const ChannelRecord& c = *findChannel(doc, doc.CurrentGroup, n);
    const Hertz rxStored = StoredFrequency::read(c.RxFrequency.text()).hz;
    const Hertz txStored = StoredFrequency::read(c.TxFrequency.text()).hz;
    if (rxStored != row.rx.roundedHertz())
        reports.adjusted.push_back(
            {row.line,
             fillCaption(kReceiveStoredAs, language, {shownValue(row.rxText), formatMegahertz(rxStored)})});
    if (row.txOff)
        reports.adjusted.push_back({row.line, kTransmitOff.pick(language)});
    else if (row.txFollowsRx ? txStored != rxStored : txStored != row.tx.roundedHertz())
        reports.adjusted.push_back(
            {row.line, fillCaption(kTransmitStoredAs, language,
                                   {formatMegahertz(row.tx.roundedHertz()), formatMegahertz(txStored)})});
    return made;
}

void sortByLine(std::vector<CsvLineReport>& reports) {
    std::stable_sort(reports.begin(), reports.end(),
                     [](const CsvLineReport& a, const CsvLineReport& b) { return a.line < b.line; });
}

/// One channel as a line of the list.
std::string channelLine(const ChannelRecord& c, int g, const Band& band, Prompter& prompter, char separator) {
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
    std::string out;
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i) out += separator;
        out += csvField(fields[i], separator);
    }
    return out + "\r\n";
}

std::string headerLine(char separator) {
    std::string out(kCsvHeader);
    std::replace(out.begin(), out.end(), ',', separator);
    return out + "\r\n";
}

} // namespace

std::string exportChannelsCsv(const RadioDocument& doc, const Band& band, Prompter& prompter) {
    std::string out = headerLine(',');
    for (int g = 0; g < kGroupCount; ++g) {
        const int count = std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup);
        for (int s = 1; s <= count; ++s) out += channelLine(doc.slot(g, s), g, band, prompter, ',');
    }
    return out;
}

std::string exportChannelRows(const RadioDocument& doc, int group, const std::vector<int>& channels,
                              const Band& band, Prompter& prompter, char separator) {
    std::string out = headerLine(separator);
    for (int n : channels)
        if (const ChannelRecord* c = findChannel(doc, group, n)) out += channelLine(*c, group, band, prompter, separator);
    return out;
}

CsvImportResult importChannelsCsv(std::string_view csv, Workspace& ws, Language language, int defaultGroup) {
    if (const auto foreign = readForeignCsv(csv, language, defaultGroup)) {
        CsvImportResult result = importChannelsCsv(foreign->csv, ws, language, defaultGroup);
        result.notes = foreign->notes;
        result.rejected.insert(result.rejected.end(), foreign->rejected.begin(), foreign->rejected.end());
        sortByLine(result.rejected);
        return result;
    }
    CsvImportResult result;
    const Table table = readTable(csv, language);
    result.unknownColumns = table.unknownColumns;
    if (!table.error.empty()) {
        result.error = table.error;
        return result;
    }
    result.usable = true;
    const int shift = numberedFromZero(table) ? 1 : 0;
    if (shift) result.shiftedLocations = std::make_pair(0, 0);

    // Read every row first; the groups they name are rebuilt afterwards.
    std::array<std::vector<Row>, kGroupCount> rows;
    std::array<bool, kGroupCount> named{};
    std::map<std::pair<int, int>, int> seen;
    for (std::size_t r = 1; r < table.records.size(); ++r) {
        RowOutcome o = readRow(table.records[r], table, defaultGroup, shift, language);
        if (!o.row) {
            if (!o.error.empty()) result.rejected.push_back({table.records[r].line, o.error});
            continue;
        }
        const Row& row = *o.row;
        named[row.group] = true;
        const auto key = std::make_pair(row.group, row.channel);
        if (auto it = seen.find(key); it != seen.end()) {
            result.rejected.push_back(
                {row.line, fillCaption(kAlreadyGiven, language,
                                       {channelName(row.group, row.channel), std::to_string(it->second)})});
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
    const RowReports reports{result.rejected, result.adjusted};
    for (int g = 0; g < kGroupCount; ++g) {
        if (!named[g]) continue;
        const RadioDocument before = doc;
        doc.GroupChannelCount[g] = 0;
        doc.CurrentGroup = static_cast<std::int16_t>(g);
        for (const Row& row : rows[g]) {
            if (storeRow(work, row, row.channel, language, reports) != ChannelChange::Created) continue;
            // The fine offsets belong to the channel, not to the slot it lands in.
            ChannelRecord& c = doc.slot(g, findChannelSlot(doc, g, row.channel));
            const ChannelRecord* old = findChannel(before, g, row.channel);
            c.RxFineOffset = old ? old->RxFineOffset : 0;
            c.TxFineOffset = old ? old->TxFineOffset : 0;
        }
        if (doc.GroupChannelCount[g] == 0) {
            // Every group keeps at least one channel: this one stays as it was.
            doc = before;
            result.groupsKept.push_back(g);
        } else {
            result.groupsRebuilt.push_back(g);
        }
    }
    sortByLine(result.rejected);
    sortByLine(result.adjusted);
    doc.CurrentGroup = currentGroup;
    refreshChannelRefs(doc);
    ws.doc = doc;
    ws.views.replaced();
    return result;
}

ChannelPasteResult pasteChannels(std::string_view text, Workspace& ws, Language language, int firstChannel) {
    if (const auto foreign = readForeignCsv(text, language, 0)) {
        ChannelPasteResult result = pasteChannels(foreign->csv, ws, language, firstChannel);
        result.notes = foreign->notes;
        result.rejected.insert(result.rejected.end(), foreign->rejected.begin(), foreign->rejected.end());
        sortByLine(result.rejected);
        return result;
    }
    ChannelPasteResult result;
    const Table table = readTable(text, language);
    if (!table.error.empty()) {
        result.error = table.error;
        return result;
    }
    result.usable = true;
    const int shift = numberedFromZero(table) ? 1 : 0;
    const int g = ws.doc.CurrentGroup;

    Workspace work = ws;
    const RowReports reports{result.rejected, result.adjusted};
    std::optional<int> firstPlace;
    std::map<int, int> seen;
    for (std::size_t r = 1; r < table.records.size(); ++r) {
        RowOutcome o = readRow(table.records[r], table, 0, shift, language);
        if (!o.row) {
            if (!o.error.empty()) result.rejected.push_back({table.records[r].line, o.error});
            continue;
        }
        const Row& row = *o.row;
        // The rows keep their distances: the first lands on `firstChannel`.
        const int place = row.group * kChannelsPerGroup + row.channel;
        if (!firstPlace) firstPlace = place;
        const int n = firstChannel + place - *firstPlace;
        if (n < 1 || n > kChannelsPerGroup) {
            result.rejected.push_back(
                {row.line, fillCaption(kOutsideGroup, language, {channelName(g, n > 0 ? n : 0)})});
            continue;
        }
        if (auto it = seen.find(n); it != seen.end()) {
            result.rejected.push_back(
                {row.line,
                 fillCaption(kAlreadyGiven, language, {channelName(g, n), std::to_string(it->second)})});
            continue;
        }
        seen[n] = row.line;
        const ChannelChange made = storeRow(work, row, n, language, reports);
        if (made == ChannelChange::Created) {
            // A channel new to this number starts without fine offsets.
            ChannelRecord& c = work.doc.slot(g, findChannelSlot(work.doc, g, n));
            c.RxFineOffset = c.TxFineOffset = 0;
        }
        if (made == ChannelChange::Created || made == ChannelChange::Updated || made == ChannelChange::Unchanged)
            result.pasted.push_back(n);
    }
    sortByLine(result.rejected);
    sortByLine(result.adjusted);
    ws.doc = work.doc;
    ws.views.replaced();
    return result;
}

} // namespace zt
