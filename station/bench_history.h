#pragma once
// What a radio of the bench leaves in the history: its backup (operation
// read, when one started) and the bench entry itself, with what was sent,
// how far the write got and how the radio ended.
#include "history/history_entry.h"
#include "station/bench_station.h"

#include <vector>

namespace zt::link {

/// The data file the bench writes, as the history names it.
struct BenchFile {
    std::string path;
    std::string sha256;
};

/// The backup entry (when one started, and `withBackup`: it was not recorded
/// the moment it ended) and then the bench entry.
std::vector<history::HistoryEntry> benchEntries(const BenchRadio& radio, const BenchFile& file, Language language,
                                                bool withBackup = true);
/// The backup read as it ended.
history::HistoryEntry benchBackupEntry(const BenchRadio& radio, Language language);
/// The bench entry of a radio whose write begins: in progress, with the image
/// to be written (`radio.written`).
history::HistoryEntry benchEntryInProgress(const BenchRadio& radio, const BenchFile& file);

} // namespace zt::link
