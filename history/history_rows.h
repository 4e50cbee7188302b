#pragma once
// What a history window shows, in standard C++: the columns of its two
// lists and the texts of a radio's row and an entry's row in a language.
// The desktop's window and the page in a browser show the same words.
#include "base/messages.h"
#include "history/history_entry.h"

#include <array>
#include <string>
#include <vector>

namespace zt::history {

inline constexpr Caption kHistoryTitle{"History", "历史记录"};
/// The list of radios above the list of one radio's entries.
inline constexpr Caption kRadiosName{"Radios", "对讲机"};
inline constexpr Caption kHalfWrittenNote{
    "Red: the last write to this radio stopped part way; it holds part new data, part old.",
    "红色：对该对讲机的最后一次写入中途停止，其中部分为新数据、部分为旧数据。"};
/// What can be done with an entry's image: open it as the document, compare
/// the document with it, compare it with the radio, write it back, export it.
inline constexpr std::array<Caption, 5> kEntryActionCaptions = {{
    {"&Open as Document", "作为文档打开(&O)"},
    {"Compare with &Document", "与文档比较(&D)"},
    {"Compare with &Radio", "与对讲机比较(&R)"},
    {"&Write to Radio", "写入对讲机(&W)"},
    {"&Export Image…", "导出映像(&E)…"},
}};

enum class RadioColumn { Serial, Model, LastSeen, LastOperation, LastResult, Entries, Count_ };
enum class EntryColumn { Time, Operation, Result, Progress, Port, File, Message, Count_ };

std::string radioColumnTitle(RadioColumn column, Language language);
std::string entryColumnTitle(EntryColumn column, Language language);

/// "Read", "Write", ... as the window names an operation; "Completed", ... a result.
std::string operationName(Operation op, Language language);
std::string resultName(Result result, Language language);

/// The radios of a history whose entries (newest first, each with its own
/// id) are all at hand: each with its last entry and how many it has, most
/// recently seen first, the radios that were not identified last as one
/// without a serial; half-written as halfWrittenIds says.
std::vector<RadioSummary> radioSummaries(const std::vector<HistoryEntry>& entries);

/// "(not identified)": the radio of transfers that did not name it.
std::string notIdentifiedText(Language language);

/// The cells of a radio's row; the radios that were not identified are one
/// row named "(not identified)".
std::array<std::string, static_cast<std::size_t>(RadioColumn::Count_)> radioRow(const RadioSummary& radio,
                                                                               Language language);
/// The cells of an entry's row; a time as "2026-12-13 05:00:00".
std::array<std::string, static_cast<std::size_t>(EntryColumn::Count_)> entryRow(const HistoryRow& entry,
                                                                               Language language);

} // namespace zt::history
