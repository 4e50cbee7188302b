#pragma once
// The history in a SQL database through Qt SQL: one SQLite file per user by
// default (WAL mode and a busy timeout, so that the desktop and a script of
// the same user record at once), or a PostgreSQL database that every PC of
// a shop shares. The program makes and upgrades the tables itself; a
// program older than the tables it meets reads them but records nothing
// there. An entry the store cannot take waits in the spool (history_spool.h)
// and is added the next time the store answers.
//
// Every call opens its own connection and closes it before it returns, so
// one store may record for several transfers at once, from any thread.
#include "history/history_recorder.h"
#include "history/history_spool.h"
#include "history/store_url.h"

#include <QString>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace zt::history {

/// The version of the tables this program makes; kept in the store's
/// version table.
inline constexpr int kSchemaVersion = 1;

/// Why the store did not answer as asked.
struct StoreProblem {
    /// The tables were made by a newer program: this one records nothing there.
    bool newerSchema = false;
    std::string text; ///< the database's own words
};

class HistoryStoreQt final : public HistoryRecorder {
public:
    HistoryStoreQt(StoreUrl url, std::filesystem::path spoolDir);
    ~HistoryStoreQt() override;

    const StoreUrl& url() const { return m_url; }
    const HistorySpool& spool() const { return m_spool; }

    /// Records `entry` (a uid is made when it has none), after whatever
    /// waits in the spool. With the store off: Off, nothing kept.
    RecordOutcome record(const HistoryEntry& entry) override;
    /// Adds what waits in the spool; the problem when the store did not answer.
    std::optional<StoreProblem> catchUp();
    /// Adds entries at once in one transaction (an import), each only once by uid.
    std::optional<StoreProblem> add(const std::vector<HistoryEntry>& entries);

    /// Newest first, without their images and information.
    std::optional<std::vector<HistoryEntry>> entries(const HistoryFilter& filter, StoreProblem& problem) const;
    /// One entry whole; nothing with an empty problem text when there is no such entry.
    std::optional<HistoryEntry> entry(std::int64_t id, StoreProblem& problem) const;
    /// Every radio with its last entry, most recently seen first; the
    /// transfers of radios that were not identified last, as one radio
    /// without a serial.
    std::optional<std::vector<RadioSummary>> radios(StoreProblem& problem) const;

private:
    class Connection;
    std::optional<StoreProblem> insert(Connection& c, const HistoryEntry& entry, std::int64_t* id) const;
    std::optional<StoreProblem> flushSpool(Connection& c) const;

    StoreUrl m_url;
    HistorySpool m_spool;
    QString m_namePrefix;
    mutable std::atomic<int> m_connections{0};
};

/// Lower-case hex SHA-256 of `bytes`.
std::string sha256Hex(std::string_view bytes);

} // namespace zt::history
