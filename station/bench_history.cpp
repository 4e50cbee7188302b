#include "station/bench_history.h"

#include "history/history_spool.h"

namespace zt::link {
namespace {

/// What every entry of a radio says of it.
history::HistoryEntry radioEntry(const BenchRadio& r) {
    history::HistoryEntry base;
    base.port = r.port;
    base.model = r.model;
    base.firmware = r.firmware;
    base.band = r.band;
    if (r.information.valid) {
        base.information = history::informationFields(r.information);
        base.serial = r.serial;
    }
    return base;
}

} // namespace

history::HistoryEntry benchBackupEntry(const BenchRadio& r, Language language) {
    history::HistoryEntry e = radioEntry(r);
    e.operation = history::Operation::Read;
    e.time = history::utcTimeText(r.backupStartSeconds);
    e.result = r.backupCompleted ? history::Result::Completed : history::Result::Failed;
    if (!r.backupCompleted) e.reason = benchReason(r, language);
    e.progress = r.backupProgress.value_or(0);
    if (r.backup && e.progress.value_or(0) > 0) e.image = *r.backup;
    return e;
}

history::HistoryEntry benchEntryInProgress(const BenchRadio& r, const BenchFile& file) {
    history::HistoryEntry e = radioEntry(r);
    e.operation = history::Operation::Bench;
    e.time = history::utcTimeText(r.startSeconds);
    e.result = history::Result::InProgress;
    e.file = file.path;
    e.fileSha256 = file.sha256;
    e.progress = 0;
    if (r.written) e.image = *r.written;
    return e;
}

std::vector<history::HistoryEntry> benchEntries(const BenchRadio& r, const BenchFile& file, Language language,
                                                bool withBackup) {
    std::vector<history::HistoryEntry> out;
    if (r.backupStarted && withBackup) out.push_back(benchBackupEntry(r, language));
    history::HistoryEntry e = radioEntry(r);
    e.operation = history::Operation::Bench;
    e.time = history::utcTimeText(r.startSeconds);
    // A radio already done with this file was not written again: the
    // complete write before it stands.
    e.result = r.result == BenchResult::Failed ? (r.failure == BenchFailure::Stopped ? history::Result::Cancelled
                                                                                     : history::Result::Failed)
                                               : history::Result::Completed;
    e.reason = benchReason(r, language);
    e.file = file.path;
    e.fileSha256 = file.sha256;
    if (r.writeStarted) {
        e.progress = r.writeProgress.value_or(0);
        if (r.written) e.image = *r.written;
    }
    out.push_back(std::move(e));
    return out;
}

} // namespace zt::link
