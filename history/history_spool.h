#pragma once
// Entries the store could not take wait here, one file each, until the store
// is back: nothing recorded is dropped because a server was down or a disk
// was full. Each file is the spool form of history_json.h; the uid of the
// entry keeps a file added twice (a crash between adding and removing) from
// counting twice.
#include "base/file_io.h"
#include "history/history_entry.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zt::history {

class HistorySpool {
public:
    explicit HistorySpool(std::filesystem::path dir) : m_dir(std::move(dir)) {}
    const std::filesystem::path& dir() const { return m_dir; }

    /// Keeps the entry (which must have its uid); the folder is made when missing.
    FileStatus keep(const HistoryEntry& entry) const;

    struct Spooled {
        std::filesystem::path file;
        HistoryEntry entry;
    };
    /// What waits, oldest first. A file that holds no entry is renamed to
    /// *.damaged and left for a person to look at.
    std::vector<Spooled> waiting() const;
    /// How many entries wait (without reading them).
    std::size_t count() const;
    /// The entry is in the store now.
    void remove(const Spooled& spooled) const;

private:
    std::filesystem::path m_dir;
};

/// A new uid: 128 random bits in hex.
std::string newEntryUid();

/// Now as the history writes times: "2026-12-13T05:00:00Z".
std::string utcNowText();
/// A system time as the history writes it.
std::string utcTimeText(std::int64_t secondsSinceEpoch);

} // namespace zt::history
