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

/// The rows left out and the rows taken with a change, merged in the order of
/// their lines, one text each: "Line 7: Frequency 27.5: ..." ("第 7 行：...").
std::vector<std::string> csvRowReport(const std::vector<CsvLineReport>& rejected,
                                      const std::vector<CsvLineReport>& adjusted, Language language);

} // namespace zt
