#pragma once
// What an import or a paste of a channel list tells the user, in the chosen
// language: a list numbered from 0 taken one higher, the names and comments
// this radio has no place for, and the rows left out or changed.
#include "base/language.h"
#include "channels/channel_csv.h"

#include <string>
#include <vector>

namespace zt {

/// "locations 0..59 taken as channels 1..60", then one line each for the
/// names and the comments not kept, then the notes of a list written by
/// another program; nothing for a list read as it is.
std::vector<std::string> csvImportSummary(const CsvImportResult& result, Language language);

/// The rows left out and the rows taken with a change (of an import or a
/// paste), one line each in the order of the list's lines:
/// "Line 3: Frequency 31: Frequency is out of range." / "第 3 行：…".
std::vector<std::string> csvLineReports(const std::vector<CsvLineReport>& rejected,
                                        const std::vector<CsvLineReport>& adjusted, Language language);

} // namespace zt
