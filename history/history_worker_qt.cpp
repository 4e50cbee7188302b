#include "history/history_worker_qt.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zt::history {
namespace {

struct Item {
    HistoryEntry entry;
    bool kept = false; ///< in the spool already (recordAhead)
};

RecordOutcome recordOne(HistoryStoreQt& store, Item& item, const std::atomic<bool>& stop) {
    // In the spool first, so that an entry being recorded when the program
    // ends is not lost; then the spool into the store.
    if (!item.kept) item.kept = store.recordAhead(item.entry).kind == RecordOutcome::Kind::Queued;
    if (item.kept) return store.addSpooled(item.entry.uid, &stop);
    // The spool cannot keep it (a full disk): straight into the store, or lost.
    return store.record(item.entry);
}

} // namespace

struct HistoryWorkerQt::Shared {
    std::mutex mutex;
    std::condition_variable wake; ///< the thread: an entry is queued, or the program ends
    std::condition_variable idle; ///< finish: the queue is done, or the thread has ended
    std::deque<Item> items;
    bool busy = false;
    bool finishing = false;
    bool finished = false;
    bool ended = false;
    std::atomic<bool> stop{false};
    /// Hands an outcome to the worker's thread; none once the worker has finished.
    std::function<void(const RecordOutcome&)> deliver;
    std::thread thread;

    static void run(std::shared_ptr<Shared> s, std::shared_ptr<HistoryStoreQt> store) {
        for (;;) {
            Item item;
            {
                std::unique_lock lock(s->mutex);
                s->wake.wait(lock, [&] { return !s->items.empty() || s->finishing; });
                if (s->items.empty()) break;
                item = std::move(s->items.front());
                s->items.pop_front();
                s->busy = true;
            }
            const RecordOutcome outcome = recordOne(*store, item, s->stop);
            const std::lock_guard lock(s->mutex);
            s->busy = false;
            if (s->deliver) s->deliver(outcome);
            s->idle.notify_all();
        }
        const std::lock_guard lock(s->mutex);
        s->ended = true;
        s->idle.notify_all();
    }
};

HistoryWorkerQt::HistoryWorkerQt(std::shared_ptr<HistoryStoreQt> store, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_shared(std::make_shared<Shared>()) {
    m_shared->deliver = [this](const RecordOutcome& outcome) {
        QMetaObject::invokeMethod(this, [this, outcome] { emit recorded(outcome); }, Qt::QueuedConnection);
    };
    m_shared->thread = std::thread(&Shared::run, m_shared, m_store);
}

HistoryWorkerQt::~HistoryWorkerQt() { finish(); }

RecordOutcome HistoryWorkerQt::queue(HistoryEntry entry, bool kept) {
    RecordOutcome out;
    out.uid = entry.uid;
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->finished) {
        // The program is ending: the next one that reaches the store adds it.
        if (!kept) out = m_store->recordAhead(entry);
        if (out.kind == RecordOutcome::Kind::Queued) out.kind = RecordOutcome::Kind::Spooled;
        return out;
    }
    m_shared->items.push_back(Item{std::move(entry), kept});
    m_shared->wake.notify_one();
    out.kind = RecordOutcome::Kind::Queued;
    return out;
}

RecordOutcome HistoryWorkerQt::record(const HistoryEntry& given) {
    if (m_store->url().off()) return RecordOutcome{RecordOutcome::Kind::Off};
    HistoryEntry entry = given;
    if (entry.uid.empty()) entry.uid = newEntryUid();
    if (entry.time.empty()) entry.time = utcNowText();
    return queue(std::move(entry), false);
}

RecordOutcome HistoryWorkerQt::recordAhead(const HistoryEntry& given) {
    if (m_store->url().off()) return RecordOutcome{RecordOutcome::Kind::Off};
    HistoryEntry entry = given;
    if (entry.uid.empty()) entry.uid = newEntryUid();
    if (entry.time.empty()) entry.time = utcNowText();
    const RecordOutcome kept = m_store->recordAhead(entry);
    RecordOutcome out = queue(std::move(entry), kept.kind == RecordOutcome::Kind::Queued);
    if (kept.kind == RecordOutcome::Kind::Lost) {
        out.kind = RecordOutcome::Kind::Lost;
        out.problem = kept.problem;
    }
    return out;
}

std::size_t HistoryWorkerQt::pending() const {
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->items.size() + (m_shared->busy ? 1 : 0);
}

bool HistoryWorkerQt::finish(std::chrono::milliseconds wait) {
    Shared& s = *m_shared;
    std::unique_lock lock(s.mutex);
    if (s.finished) return s.items.empty();
    s.finishing = true;
    s.wake.notify_all();
    const bool done = s.idle.wait_for(lock, wait, [&] { return s.items.empty() && !s.busy; });
    std::deque<Item> left;
    if (!done) {
        s.stop = true;
        left.swap(s.items);
    }
    s.finished = true;
    s.deliver = nullptr;
    lock.unlock();
    // What the store did not take in time waits in the spool.
    for (const Item& item : left)
        if (!item.kept) m_store->recordAhead(item.entry);
    // The entry being recorded ends with its statement; a store that does
    // not answer even then is left to the thread, which ends by itself.
    lock.lock();
    const bool ended = s.idle.wait_for(lock, kConnectWait + kStatementWait, [&] { return s.ended; });
    lock.unlock();
    if (ended) s.thread.join();
    else s.thread.detach();
    return done;
}

} // namespace zt::history
