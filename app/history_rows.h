#pragma once
// What the history window shows, in standard C++: the columns of its two
// lists and the texts of a radio's row and an entry's row in a language.
#include "base/messages.h"
#include "history/history_entry.h"

#include <array>
#include <string>

namespace zt {

enum class RadioColumn { Serial, Model, LastSeen, LastOperation, LastResult, Entries, Count_ };
enum class EntryColumn { Time, Operation, Result, Progress, Port, File, Message, Count_ };

std::string radioColumnTitle(RadioColumn column, Language language);
std::string entryColumnTitle(EntryColumn column, Language language);

/// "Read", "Write", ... as the window names an operation; "Completed", ... a result.
std::string operationName(history::Operation op, Language language);
std::string resultName(history::Result result, Language language);

/// The cells of a radio's row; the radios that were not identified are one
/// row named "(not identified)".
std::array<std::string, static_cast<std::size_t>(RadioColumn::Count_)> radioRow(const history::RadioSummary& radio,
                                                                               Language language);
/// The cells of an entry's row; a time as "2026-12-13 05:00:00".
std::array<std::string, static_cast<std::size_t>(EntryColumn::Count_)> entryRow(const history::HistoryRow& entry,
                                                                               Language language);

} // namespace zt
