#pragma once
// Entries the store could not take yet wait here, one file each, until the
// store is back: nothing recorded is dropped because a server was down or a
// disk was full. Each store has a folder of its own under the spool folder
// (storeSpoolName), so that an entry waits for the store it was meant for.
//
// A file is the spool form of history_json.h, named by the entry's time,
// its uid and when it was kept:
//   20261213T050000Z-3f9c0a...e1-000188a1b2c3d4e5.entry
// Keeping an entry of a uid that waits already (the completion of an entry
// in progress) replaces it. The uid also keeps a file added twice (a crash
// between adding and removing) from counting twice.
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

    /// Keeps the entry (which must have its uid), synced to the disk before
    /// it returns, in place of any entry of the same uid that waits; the
    /// folder is made when missing.
    FileStatus keep(const HistoryEntry& entry) const;

    struct Spooled {
        std::filesystem::path file;
        HistoryEntry entry;
    };
    /// A file of the spool that holds no entry this program can read (cut
    /// short, overwritten, unreadable): renamed so that it is tried no more,
    /// and left for a person to look at.
    struct SetAside {
        std::filesystem::path file;  ///< its name now: *.damaged
        std::string reason;          ///< the system's words when it could not be read; empty: it holds no entry
    };
    /// What waits, oldest first, one entry a uid (the files it replaced are
    /// removed). A file that holds no entry is renamed to *.damaged, once,
    /// and named in `setAside` (when given), so that the user is told once.
    std::vector<Spooled> waiting(std::vector<SetAside>* setAside = nullptr) const;
    /// How many entries wait (without reading them).
    std::size_t count() const;
    /// The entry is in the store now. Removes this very file only (an entry
    /// kept again meanwhile, its completion, stays), and the folder once empty.
    void remove(const Spooled& spooled) const;
    /// Moves the entries that wait in `folder` (the spool folder of earlier
    /// versions, which named no store) into this one.
    void adopt(const std::filesystem::path& folder) const;

private:
    std::filesystem::path m_dir;
};

/// What the user is told of a file set aside: where it went and why.
std::string setAsideText(const HistorySpool::SetAside& setAside, Language language);

/// A new uid: 128 random bits in hex.
std::string newEntryUid();

/// Now as the history writes times: "2026-12-13T05:00:00Z".
std::string utcNowText();
/// A system time as the history writes it.
std::string utcTimeText(std::int64_t secondsSinceEpoch);

} // namespace zt::history
