#pragma once
// The raw images that earlier versions kept of every read, in a backups
// folder (<date>-<time>.img, the newest 50). The history takes them over
// once, as read entries of unknown radios; the folder is left as it was.
#include "history/history_entry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::history {

/// When a backup was made, from its name: the stamp (local time), then the
/// sequence of backups made in the same second (1 for the plain name, N for "-N").
struct BackupTime {
    std::string stamp;
    int sequence = 1;
    friend bool operator==(const BackupTime& a, const BackupTime& b) {
        return a.stamp == b.stamp && a.sequence == b.sequence;
    }
    friend bool operator<(const BackupTime& a, const BackupTime& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.sequence < b.sequence;
    }
};
/// The time of a backup's file name (YYYYMMDD-HHMMSS.img or
/// YYYYMMDD-HHMMSS-N.img); nothing for any other name.
std::optional<BackupTime> backupTime(std::string_view name);

/// Every .img file of `folder` that holds an image (8192 bytes), oldest
/// first, as a completed read: the time from its name where it has one,
/// else from the file; the radio unknown; the uid names the host and the
/// file, so that a second import adds nothing.
std::vector<HistoryEntry> oldBackupEntries(const std::filesystem::path& folder, const std::string& host,
                                           const std::string& operatorName);

} // namespace zt::history
