#pragma once
// How a transfer is recorded: whoever ran it hands the entry to a recorder
// and goes on, whatever becomes of the entry. The SQL store (history_store_qt.h)
// records at once and may wait for the store (a few seconds at most); the
// worker (history_worker_qt.h) records on a thread of its own and tells the
// outcome later. A recorder may be called for several transfers at once,
// from any thread.
#include "history/history_entry.h"

#include <cstdint>
#include <string>

namespace zt::history {

struct RecordOutcome {
    enum class Kind {
        Stored,   ///< in the store, under `id`
        Spooled,  ///< the store could not take it: kept on this PC, added when the store is back
        Lost,     ///< neither the store nor the spool could take it
        Off,      ///< recording is off
        Queued,   ///< handed on: the store takes it shortly (recordAhead: on the disk already; a worker tells later)
    };
    Kind kind = Kind::Stored;
    std::int64_t id = 0;
    /// The entry's uid (made by the recorder when the entry had none).
    std::string uid;
    /// Why the store could not take it (Spooled, Lost), for the one line the user is told.
    std::string problem;
    /// The store's tables are newer than this program: it records nothing there.
    bool newerSchema = false;
    bool stored() const { return kind == Kind::Stored; }
};

class HistoryRecorder {
public:
    virtual ~HistoryRecorder() = default;
    /// Records one entry (its id and imageSha256 are the recorder's to set).
    /// Never throws and never waits for a user.
    virtual RecordOutcome record(const HistoryEntry& entry) = 0;
    /// Records the entry a write makes before its first block (result
    /// InProgress): kept where it outlives the program before this returns,
    /// in milliseconds, and added to the store afterwards, so that a program
    /// killed during the write still leaves it. Recording an entry of the
    /// same uid later (how the write ended) replaces it.
    virtual RecordOutcome recordAhead(const HistoryEntry& entry) { return record(entry); }
};

} // namespace zt::history
