#pragma once
// The store's connection to its database, made and closed within one call,
// and the rows it reads: shared by the store's recording
// (history_store_qt.cpp) and its lists (history_lists_qt.cpp), and by
// nothing else.
#include "history/history_store_qt.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QSqlError;

namespace zt::history {

/// Column list of an entry, without id, in insertion order.
inline constexpr const char* kColumns =
    "uid, time, operation, result, reason, progress, serial, model, firmware, band, port, file, file_sha256, "
    "image, image_sha256, information, operator, host, program, runner_pid, runner_start, abandoned";
/// What a list shows of an entry (no image, no information).
inline constexpr const char* kListColumns =
    "id, uid, time, operation, result, reason, progress, serial, model, firmware, band, port, file, file_sha256, "
    "image_sha256, operator, host, program, runner_pid, runner_start, abandoned";
inline constexpr int kListColumnCount = 21;
/// What a line of the list shows.
inline constexpr const char* kLineColumns = "id, time, operation, result, serial, port, file";
/// Rows a PostgreSQL list reads at a time; a list of no more comes at once.
inline constexpr int kFetchRows = 2000;
/// Which operations change the radio: a write, and the bench's write.
inline constexpr const char* kWrites = "operation IN ('write', 'bench')";

StoreProblem problemOf(const QSqlError& e);

/// One row of a result, its columns by number: what a query of Qt SQL or
/// the databases' own client libraries give alike.
class ResultRow {
public:
    virtual bool isNull(int column) const = 0;
    /// The text of a column, valid until the next call on this row.
    virtual std::string_view view(int column) const = 0;
    std::string text(int column) const { return std::string(view(column)); }
    virtual std::int64_t number(int column) const = 0;
    std::optional<int> optionalInt(int column) const {
        return isNull(column) ? std::nullopt : std::optional<int>(static_cast<int>(number(column)));
    }

protected:
    ~ResultRow() = default;
};

class QueryRow final : public ResultRow {
public:
    explicit QueryRow(const QSqlQuery& q) : m_q(q) {}
    bool isNull(int column) const override { return m_q.isNull(column); }
    std::string_view view(int column) const override {
        return m_text = m_q.isNull(column) ? std::string() : m_q.value(column).toString().toStdString();
    }
    std::int64_t number(int column) const override { return m_q.value(column).toLongLong(); }

private:
    const QSqlQuery& m_q;
    mutable std::string m_text;
};

/// An entry of a list from the columns of kListColumns.
HistoryRow entryFromRow(const ResultRow& r);
/// An entry of a list from the columns of kLineColumns, into the row of the
/// one before (a list of many reuses its room).
void entryFromLine(const ResultRow& r, HistoryRow& e);

class HistoryStoreQt::Connection {
public:
    explicit Connection(const HistoryStoreQt& store);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open() const { return !m_problem; }
    const std::optional<StoreProblem>& problem() const { return m_problem; }
    bool sqlite() const { return m_sqlite; }
    /// The tables were made by a newer program (prepare): their indexes may be others.
    bool newer() const { return m_newer; }
    QSqlDatabase& db() { return m_db; }

    /// Runs a statement without values; false (with the problem kept) when it fails.
    bool exec(const QString& sql);
    bool begin() { return exec(m_sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")); }
    bool commit() { return exec(QStringLiteral("COMMIT")); }
    void rollback();

    /// Runs a query and hands each row to `row` as it comes, until `row`
    /// says false; the problem when the store did not answer. SQLite steps
    /// through the result by its own
    /// interface, on a connection of its own to the same file, its text as
    /// stored (Qt SQL would make every value of a row a QVariant of UTF-16
    /// first, which costs a long list more than SQLite's reading it).
    /// PostgreSQL sends a result of a few rows at once; one to `stream` (a
    /// list of any length) it sends through a cursor, kFetchRows at a time,
    /// read by its own client library on the driver's connection, each
    /// fetch a statement of its own, so that nothing is held but a batch
    /// and a reader that takes its time (a pipe into a pager) runs into no
    /// statement timeout.
    std::optional<StoreProblem> select(const QString& sql, const QVariantList& values,
                                       const std::function<bool(const ResultRow&)>& row, bool stream = false);

    /// Makes or upgrades the tables; the problem when it could not, or when
    /// they are newer than this program.
    std::optional<StoreProblem> prepare(bool forWriting);

private:
    /// The version of the tables; 0 when there are none yet; nothing when it cannot be read.
    std::optional<int> schemaVersion();
    std::optional<StoreProblem> selectSqlite(const QString& sql, const QVariantList& values,
                                             const std::function<bool(const ResultRow&)>& row) const;
    bool makeTables();
    bool makeIndexes();
    /// Version 2: who runs an entry in progress, and a write that its
    /// program left (closeAbandoned).
    bool addRunners();
    /// Version 3: the indexes of the lists. SQLite reads a row's columns in
    /// the order they are stored, through the pages of an image held in the
    /// middle of it: its table is made again with the image last (once; the
    /// ids and their sequence stay). PostgreSQL keeps the image apart
    /// already; its first indexes give way to those that order by id too.
    bool addListIndexes();

    QString m_name;
    QString m_uri; ///< SQLite: the file as a URI
    bool m_newer = false;
    bool m_sqlite = true;
    QSqlDatabase m_db;
    std::optional<StoreProblem> m_problem;
};

} // namespace zt::history
