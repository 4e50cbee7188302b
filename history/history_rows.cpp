/*
 * Gives the history window its English and Chinese texts, namely column titles and operation and
 * result names, and builds radio summaries and row cells from entries already in memory. Each
 * caption table is indexed by the numeric value of its enum, so a table's order must follow that
 * enum's. Times are shown by turning the UTC text's T into a space and dropping its Z.
 */
#include "history/history_rows.h"

#include <algorithm>
#include <map>
#include <set>

namespace zt::history {
namespace {

// One caption per RadioColumn, in the enum's order, because radioColumnTitle indexes by the
// column's value.
constexpr std::array<Caption, static_cast<std::size_t>(RadioColumn::Count_)> kRadioColumns = {{
    {"Serial Number", "序列号"},
    {"Model", "机型"},
    {"Last Seen (UTC)", "最近使用（UTC）"},
    {"Last Operation", "最近操作"},
    {"Result", "结果"},
    {"Entries", "记录数"},
}};
constexpr std::array<Caption, static_cast<std::size_t>(EntryColumn::Count_)> kEntryColumns = {{
    {"Time (UTC)", "时间（UTC）"},
    {"Operation", "操作"},
    {"Result", "结果"},
    {"Progress", "进度"},
    {"Port", "端口"},
    {"File", "文件"},
    {"Message", "信息"},
}};
// Indexed by an Operation's numeric value, and kResults by a Result's, so each table's order must
// follow its enum.
constexpr std::array<Caption, 6> kOperations = {{
    {"Read", "读取"},
    {"Write", "写入"},
    {"Verify", "校验"},
    {"Information", "读取信息"},
    {"Band Check", "频段检查"},
    {"Bench", "批量编程"},
}};
constexpr std::array<Caption, 4> kResults = {{
    {"Completed", "完成"},
    {"Failed", "失败"},
    {"Cancelled", "已取消"},
    {"In Progress", "进行中"},
}};
constexpr Caption kNotIdentified{"(not identified)", "（未识别）"};

// "2026-12-13T05:00:00Z" becomes "2026-12-13 05:00:00". The T is replaced only when the text has
// at least 19 characters and a T at position 10; a trailing Z is dropped regardless.
std::string shownTime(const std::string& utc) {
    std::string t = utc;
    if (t.size() >= 19 && t[10] == 'T') t[10] = ' ';
    if (!t.empty() && t.back() == 'Z') t.pop_back();
    return t;
}

} // namespace

std::string radioColumnTitle(RadioColumn column, Language language) {
    return kRadioColumns[static_cast<std::size_t>(column)].pick(language);
}

std::string entryColumnTitle(EntryColumn column, Language language) {
    return kEntryColumns[static_cast<std::size_t>(column)].pick(language);
}

std::string operationName(Operation op, Language language) {
    return kOperations[static_cast<std::size_t>(op)].pick(language);
}

std::string resultName(Result result, Language language) {
    return kResults[static_cast<std::size_t>(result)].pick(language);
}

// Relies on the entries being newest first. The first entry of a serial creates the radio and sets
// its last time, operation and result. The model is the first non-empty one met, which is the
// newest that names one. Entries without a serial form one radio with an empty serial.
std::vector<RadioSummary> radioSummaries(const std::vector<HistoryEntry>& entries) {
    // Newest first: the first entry of a serial is its last one.
    std::map<std::string, std::size_t> index;
    std::vector<RadioSummary> out;
    for (const auto& e : entries) {
        auto [it, added] = index.emplace(e.serial, out.size());
        if (added) {
            RadioSummary r;
            r.serial = e.serial;
            r.lastTime = e.time;
            r.lastOperation = e.operation;
            r.lastResult = e.result;
            out.push_back(r);
        }
        RadioSummary& r = out[it->second];
        ++r.entries;
        if (r.model.empty()) r.model = e.model;
    }
    const auto ids = halfWrittenIds(entries);
    const std::set<std::int64_t> halfWritten(ids.begin(), ids.end());
    // index[e.serial] always finds the serial, since every serial was added above. The entry ids
    // must be unique for the half-written set to point at the right radio.
    for (const auto& e : entries)
        if (!e.serial.empty() && halfWritten.contains(e.id)) out[index[e.serial]].halfWritten = true;
    // Moves the radio without a serial to the end while keeping the others in their first-seen
    // order.
    std::stable_partition(out.begin(), out.end(), [](const RadioSummary& r) { return !r.serial.empty(); });
    return out;
}

std::string notIdentifiedText(Language language) { return kNotIdentified.pick(language); }

std::array<std::string, static_cast<std::size_t>(RadioColumn::Count_)> radioRow(const RadioSummary& r,
                                                                               Language language) {
    return {r.serial.empty() ? std::string(kNotIdentified.pick(language)) : r.serial,
            r.model,
            shownTime(r.lastTime),
            operationName(r.lastOperation, language),
            resultName(r.lastResult, language),
            std::to_string(r.entries)};
}

std::array<std::string, static_cast<std::size_t>(EntryColumn::Count_)> entryRow(const HistoryRow& e,
                                                                               Language language) {
    return {shownTime(e.time),
            operationName(e.operation, language),
            resultName(e.result, language),
            e.progress ? std::to_string(*e.progress) + " %" : std::string(),
            e.port,
            e.file,
            e.reason};
}

} // namespace zt::history
