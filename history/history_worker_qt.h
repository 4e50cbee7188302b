#pragma once
// Records entries into a store on a thread of its own, so that the thread
// that serves the serial ports never waits for a store: record() returns at
// once, and how each entry went (stored with its id, spooled, lost) comes
// back later as `recorded`, on the thread this worker belongs to.
//
//   auto store = std::shared_ptr<HistoryStoreQt>(openHistoryStore(url, opening));
//   HistoryWorkerQt worker(store);
//   connect(&worker, &HistoryWorkerQt::recorded, ...);       // outcomes, by uid
//
//   HistoryEntry ahead = ...;                                  // before the first block
//   ahead.result = Result::InProgress;
//   const std::string uid = worker.recordAhead(ahead).uid;    // on the disk when it returns
//   ...the write...
//   HistoryEntry done = ...;                                   // how it ended
//   done.uid = uid;                                            // replaces the entry in progress
//   worker.record(done);
//   ...
//   worker.finish();                                           // when the program ends
//
// One thread records the entries in the order they were given, so several
// transfers may record at once and an entry in progress never overtakes the
// entry of how its write ended.
#include "history/history_store_qt.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace zt::history {

/// How long ending the program waits for the entries still queued.
inline constexpr std::chrono::milliseconds kFinishWait{5000};

class HistoryWorkerQt final : public QObject, public HistoryRecorder {
    Q_OBJECT
public:
    explicit HistoryWorkerQt(std::shared_ptr<HistoryStoreQt> store, QObject* parent = nullptr);
    /// finish()
    ~HistoryWorkerQt() override;

    HistoryStoreQt& store() { return *m_store; }

    /// Queues the entry and returns at once: Queued with its uid (made here
    /// when the entry has none), or Off. Its outcome follows as `recorded`.
    RecordOutcome record(const HistoryEntry& entry) override;
    /// Keeps the entry in the store's spool, synced to the disk, before it
    /// returns (milliseconds, no store involved), then queues it for the
    /// store: Queued with its uid, or Lost when the spool could not keep it
    /// (it is queued for the store all the same). Its outcome follows as
    /// `recorded`.
    RecordOutcome recordAhead(const HistoryEntry& entry) override;

    /// Entries queued or being recorded.
    std::size_t pending() const;

    /// Waits at most `wait` for the queued entries to reach the store; those
    /// it did not take are left in the spool, for the next program that
    /// reaches the store. An entry being recorded meanwhile may finish its
    /// statement (kStatementWait) before this returns. Entries recorded after
    /// this go to the spool at once. True when the store took everything.
    bool finish(std::chrono::milliseconds wait = kFinishWait);

signals:
    /// How an entry went: Stored (with its id), Spooled (with the problem) or Lost.
    void recorded(const zt::history::RecordOutcome& outcome);

private:
    struct Shared;
    RecordOutcome queue(HistoryEntry entry, bool kept);

    std::shared_ptr<HistoryStoreQt> m_store;
    std::shared_ptr<Shared> m_shared;
};

} // namespace zt::history
