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
// A list comes a row at a time, without images (HistoryRow), as the store
// reads it, so that a shop's years of entries take no more memory than a
// page: the CLI prints each row as it comes, the History window reads a page
// as it is scrolled to. A SQLite list is read through SQLite's own
// interface, at the pace of SQLite's own client; the images stay in the
// store until one entry is asked for whole (entry()).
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
/// 3: the indexes the lists and their filters use, and (SQLite) the image
/// as the last column of a row, so that a list never reads past it.
inline constexpr int kSchemaVersion = 3;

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

    /// What a list reads of each entry.
    enum class Listed {
        Rows,  ///< every field of a HistoryRow
        Lines, ///< what a line of `history` shows: id, time, operation, result, serial, port, file
    };
    /// Hands the entries `filter` finds to `take`, newest first, one at a
    /// time as the store reads them (nothing is held: a list of any length
    /// takes the same memory), until `take` says false. The problem when
    /// the store did not answer.
    std::optional<StoreProblem> eachEntry(const HistoryFilter& filter,
                                          const std::function<bool(const HistoryRow&)>& take,
                                          Listed listed = Listed::Rows) const;
    /// The entries `filter` finds, newest first, gathered (a page, a radio's
    /// few; a whole history goes through eachEntry).
    std::optional<std::vector<HistoryRow>> rows(const HistoryFilter& filter, StoreProblem& problem) const;
    /// The same, as entries without their images and information.
    std::optional<std::vector<HistoryEntry>> entries(const HistoryFilter& filter, StoreProblem& problem) const;
    /// How many entries `filter` finds (its limit aside).
    std::optional<std::int64_t> count(const HistoryFilter& filter, StoreProblem& problem) const;
    /// The writes shown half-written (halfWrittenIds over the whole
    /// history): those that left an identified radio half-written with no
    /// complete write after them, and every one of radios not identified.
    /// Found by the store's indexes, without reading the other entries.
    std::optional<std::vector<HistoryRow>> halfWritten(StoreProblem& problem) const;
    /// One entry whole; nothing with an empty problem text when there is no such entry.
    std::optional<HistoryEntry> entry(std::int64_t id, StoreProblem& problem) const;
    /// Every radio with its last entry, most recently seen first; the
    /// transfers of radios that were not identified last, as one radio
    /// without a serial.
    std::optional<std::vector<RadioSummary>> radios(StoreProblem& problem) const;

    /// Who hears of a spool file set aside because it holds no entry (told
    /// once: the file is not tried again). Called on the thread that reads
    /// the spool.
    void setSetAsideHandler(std::function<void(const HistorySpool::SetAside&)> handler) {
        m_setAside = std::move(handler);
    }

    /// What readers judge entries in progress by; this PC now unless a test
    /// says otherwise.
    void setRunnerCheck(std::function<RunnerCheck()> check) { m_runnerCheck = std::move(check); }

private:
    class Connection;
    /// The entry with its uid, its time and, in progress, its host and runner.
    HistoryEntry stamped(const HistoryEntry& given) const;
    std::optional<StoreProblem> insert(Connection& c, const HistoryEntry& entry) const;
    std::optional<StoreProblem> flushSpool(Connection& c, const std::atomic<bool>* stop) const;
    /// What waits in the spool, the files set aside meanwhile told.
    std::vector<HistorySpool::Spooled> waiting() const;
    std::optional<std::int64_t> idOf(Connection& c, const std::string& uid) const;

    StoreUrl m_url;
    HistorySpool m_spool;
    QString m_namePrefix;
    std::function<RunnerCheck()> m_runnerCheck;
    std::function<void(const HistorySpool::SetAside&)> m_setAside;
    mutable std::atomic<int> m_connections{0};
};

/// Lower-case hex SHA-256 of `bytes`.
std::string sha256Hex(std::string_view bytes);

/// Why the entry's image is not the one recorded with it, in words: its
/// SHA-256 differs from the recorded one, or an image was recorded but the
/// store holds none of an image's size. Nothing when it is whole (or none
/// was recorded).
std::optional<std::string> imageDamage(const HistoryEntry& entry, Language language);

} // namespace zt::history
