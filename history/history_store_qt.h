#pragma once
// The history in a SQL database through Qt SQL: one SQLite file per user by
// default (WAL mode and a busy timeout, so that the desktop and a script of
// the same user record at once), or a PostgreSQL database that every PC of
// a shop shares. The program makes and upgrades the tables itself; a
// program older than the tables it meets reads them but records nothing
// there.
//
// An entry goes into the store's own spool (history_spool.h) first, synced
// to the disk, and leaves it only once the store has committed it: an entry
// the store cannot take waits there and is added the next time the store
// answers, and a program that ends meanwhile loses nothing. No call waits
// for the store longer than a few seconds (kSqliteBusyWait, kConnectWait,
// kStatementWait): a locked table or a server that does not answer leaves
// the entry spooled.
//
// Every call opens its own connection and closes it before it returns, so
// one store may record for several transfers at once, from any thread.
#include "history/history_recorder.h"
#include "history/history_spool.h"
#include "history/store_url.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zt::history {

/// The version of the tables this program makes; kept in the store's
/// version table. 2: who runs an entry in progress, and abandoned writes.
inline constexpr int kSchemaVersion = 2;

/// How long a SQLite writer waits for another one.
inline constexpr std::chrono::seconds kSqliteBusyWait{3};
/// How long a PostgreSQL server may take to accept a connection.
inline constexpr std::chrono::seconds kConnectWait{3};
/// How long one PostgreSQL statement may run, and wait for a lock.
inline constexpr std::chrono::seconds kStatementWait{3};

/// Why the store did not answer as asked.
struct StoreProblem {
    /// The tables were made by a newer program: this one records nothing there.
    bool newerSchema = false;
    std::string text; ///< the database's own words
};

class HistoryStoreQt final : public HistoryRecorder {
public:
    /// `spoolRoot` is the spool folder of the programs: the store keeps its
    /// entries in a folder of its own there (storeSpoolName).
    HistoryStoreQt(StoreUrl url, const std::filesystem::path& spoolRoot);
    ~HistoryStoreQt() override;

    const StoreUrl& url() const { return m_url; }
    const HistorySpool& spool() const { return m_spool; }

    /// Records `entry` (a uid and the time are made when it has none), with
    /// whatever waits in the spool. An entry of a uid the store holds in
    /// progress replaces it, keeping its id; one the store holds completed
    /// stays as it is. With the store off: Off, nothing kept.
    RecordOutcome record(const HistoryEntry& entry) override;
    /// Keeps `entry` in the spool, synced, and returns (Queued): the next
    /// record or catchUp adds it. Lost when the spool could not keep it.
    RecordOutcome recordAhead(const HistoryEntry& entry) override;
    /// Adds what waits in the spool; the problem when the store did not
    /// answer. Stops between two entries once `stop` is set.
    std::optional<StoreProblem> catchUp(const std::atomic<bool>* stop = nullptr);
    /// Adds what waits in the spool, the entry of `uid` among it (kept by
    /// recordAhead), and tells how that entry went: Stored with its id, else
    /// Spooled with the problem.
    RecordOutcome addSpooled(const std::string& uid, const std::atomic<bool>* stop = nullptr);
    /// Adds entries at once in one transaction (an import), each only once by uid.
    std::optional<StoreProblem> add(const std::vector<HistoryEntry>& entries);
    /// Completes the entries in progress of this PC that no program runs any
    /// more, in the store and in the spool: failed, with `reason`, abandoned.
    /// `closed` counts them.
    std::optional<StoreProblem> closeAbandoned(const std::string& reason, int* closed = nullptr);

    /// Newest first, without their images and information.
    std::optional<std::vector<HistoryEntry>> entries(const HistoryFilter& filter, StoreProblem& problem) const;
    /// One entry whole; nothing with an empty problem text when there is no such entry.
    std::optional<HistoryEntry> entry(std::int64_t id, StoreProblem& problem) const;
    /// Every radio with its last entry, most recently seen first; the
    /// transfers of radios that were not identified last, as one radio
    /// without a serial.
    std::optional<std::vector<RadioSummary>> radios(StoreProblem& problem) const;

    /// What readers judge entries in progress by; this PC now unless a test
    /// says otherwise.
    void setRunnerCheck(std::function<RunnerCheck()> check) { m_runnerCheck = std::move(check); }

private:
    class Connection;
    /// The entry with its uid, its time and, in progress, its host and runner.
    HistoryEntry stamped(const HistoryEntry& given) const;
    std::optional<StoreProblem> insert(Connection& c, const HistoryEntry& entry) const;
    std::optional<StoreProblem> flushSpool(Connection& c, const std::atomic<bool>* stop) const;
    std::optional<std::int64_t> idOf(Connection& c, const std::string& uid) const;

    StoreUrl m_url;
    HistorySpool m_spool;
    QString m_namePrefix;
    std::function<RunnerCheck()> m_runnerCheck;
    mutable std::atomic<int> m_connections{0};
};

/// Lower-case hex SHA-256 of `bytes`.
std::string sha256Hex(std::string_view bytes);

} // namespace zt::history
