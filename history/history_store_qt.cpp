#include "history/history_store_qt.h"

#include "history/entry_runner.h"
#include "history/history_json.h"
#include "history/history_places_qt.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

namespace zt::history {
namespace {

/// The PostgreSQL advisory lock held while the tables are made or upgraded,
/// so that two programs starting at once do not both make them.
constexpr qint64 kSchemaLock = 0x5a54363430;
constexpr auto kBusyTimeoutMs = std::chrono::duration_cast<std::chrono::milliseconds>(kSqliteBusyWait).count();
constexpr auto kStatementTimeoutMs = std::chrono::duration_cast<std::chrono::milliseconds>(kStatementWait).count();

/// Column list of an entry, without id, in insertion order.
constexpr const char* kColumns =
    "uid, time, operation, result, reason, progress, serial, model, firmware, band, port, file, file_sha256, "
    "image, image_sha256, information, operator, host, program, runner_pid, runner_start, abandoned";
/// What a list shows of an entry (no image, no information).
constexpr const char* kListColumns =
    "id, uid, time, operation, result, reason, progress, serial, model, firmware, band, port, file, file_sha256, "
    "image_sha256, operator, host, program, runner_pid, runner_start, abandoned";
constexpr int kListColumnCount = 21;

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QVariant textOrNull(const std::string& s) { return s.empty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(qs(s)); }
QVariant intOrNull(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }
std::string text(const QVariant& v) { return v.isNull() ? std::string() : v.toString().toStdString(); }
std::optional<int> optionalInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }

StoreProblem problemOf(const QSqlError& e) { return {false, e.text().toStdString()}; }

/// A LIKE pattern that finds `text` anywhere, its own % and _ taken literally.
QString containsPattern(const std::string& text) {
    QString p = qs(text).toLower();
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    p.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    p.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + p + QLatin1Char('%');
}

HistoryEntry entryFromRow(const QSqlQuery& q) {
    HistoryEntry e;
    e.id = q.value(0).toLongLong();
    e.uid = text(q.value(1));
    e.time = text(q.value(2));
    e.operation = parseOperation(text(q.value(3))).value_or(Operation::Read);
    e.result = parseResult(text(q.value(4))).value_or(Result::Failed);
    e.reason = text(q.value(5));
    e.progress = optionalInt(q.value(6));
    e.serial = text(q.value(7));
    e.model = text(q.value(8));
    e.firmware = text(q.value(9));
    e.band = optionalInt(q.value(10));
    e.port = text(q.value(11));
    e.file = text(q.value(12));
    e.fileSha256 = text(q.value(13));
    e.imageSha256 = text(q.value(14));
    e.operatorName = text(q.value(15));
    e.host = text(q.value(16));
    e.program = text(q.value(17));
    e.runnerPid = q.value(18).isNull() ? 0 : q.value(18).toLongLong();
    e.runnerStart = text(q.value(19));
    e.abandoned = q.value(20).toInt() != 0;
    return e;
}

/// A SQLite file as SQLite opens it by a URI: Qt hands SQLite a name as
/// UTF-8 and reads the system's names as UTF-8 too, so a name holding a
/// byte that is no UTF-8 (a Latin-1 "é") would open another file. In the
/// URI every byte but the plainest is percent-encoded and reaches the file
/// system as it was given.
QString sqliteUri(const std::filesystem::path& file) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString uri = QStringLiteral("file:");
    for (const unsigned char c : file.native()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += QLatin1Char(static_cast<char>(c));
        } else {
            uri += QLatin1Char('%');
            uri += QLatin1Char(kDigits[c >> 4]);
            uri += QLatin1Char(kDigits[c & 0x0F]);
        }
    }
    return uri;
}

std::string fileProblemText(const FileStatus& status) {
    return "the spool cannot keep it: " + std::generic_category().message(status.error ? status.error : EIO);
}

} // namespace

std::string sha256Hex(std::string_view bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// --- one connection, made and closed within one call --------------------------------

class HistoryStoreQt::Connection {
public:
    Connection(const HistoryStoreQt& store) : m_name(store.m_namePrefix + QString::number(++store.m_connections)) {
        const StoreUrl& url = store.m_url;
        m_sqlite = url.kind == StoreUrl::Kind::Sqlite;
        m_db = QSqlDatabase::addDatabase(m_sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_name);
        if (!m_db.isValid()) {
            m_problem = StoreProblem{false, "the Qt SQL driver " + std::string(m_sqlite ? "QSQLITE" : "QPSQL") +
                                                " is not installed"};
            return;
        }
        if (m_sqlite) {
            std::error_code ec;
            const auto file = std::filesystem::absolute(std::filesystem::path(url.path), ec).lexically_normal();
            std::filesystem::create_directories(file.parent_path(), ec);
            m_db.setDatabaseName(sqliteUri(file));
            m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(kBusyTimeoutMs));
        } else {
            m_db.setDatabaseName(qs(url.database));
            m_db.setUserName(qs(url.user));
            if (!url.password.empty()) m_db.setPassword(qs(url.password));
            if (!url.host.empty()) m_db.setHostName(qs(url.host));
            if (url.port) m_db.setPort(url.port);
            m_db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(kConnectWait.count()));
        }
        if (!m_db.open()) {
            m_problem = problemOf(m_db.lastError());
            return;
        }
        if (m_sqlite) {
            // WAL: readers never block the writer, and a second writer waits
            // (the busy timeout) instead of failing.
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(kBusyTimeoutMs));
            m_problem.reset();
        } else {
            // A statement that runs long or waits for a lock held elsewhere
            // (LOCK TABLE, a long transaction) gives up instead of holding
            // the transfer: the entry waits in the spool.
            exec(QStringLiteral("SET statement_timeout = %1").arg(kStatementTimeoutMs)) &&
                exec(QStringLiteral("SET lock_timeout = %1").arg(kStatementTimeoutMs));
        }
    }
    ~Connection() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open() const { return !m_problem; }
    const std::optional<StoreProblem>& problem() const { return m_problem; }
    bool sqlite() const { return m_sqlite; }
    QSqlDatabase& db() { return m_db; }

    /// Runs a statement without values; false (with the problem kept) when it fails.
    bool exec(const QString& sql) {
        QSqlQuery q(m_db);
        if (q.exec(sql)) return true;
        m_problem = problemOf(q.lastError());
        return false;
    }
    bool begin() { return exec(m_sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")); }
    bool commit() { return exec(QStringLiteral("COMMIT")); }
    void rollback() {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }

    /// The version of the tables; 0 when there are none yet; nothing when it cannot be read.
    std::optional<int> schemaVersion() {
        if (!m_db.tables().contains(QStringLiteral("zt_history_schema"))) return 0;
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT MAX(version) FROM zt_history_schema"))) {
            m_problem = problemOf(q.lastError());
            return std::nullopt;
        }
        return q.next() && !q.value(0).isNull() ? q.value(0).toInt() : 0;
    }

    /// Makes or upgrades the tables; the problem when it could not, or when
    /// they are newer than this program.
    std::optional<StoreProblem> prepare(bool forWriting) {
        if (!open()) return m_problem;
        auto version = schemaVersion();
        if (!version) return m_problem;
        if (*version == kSchemaVersion) return std::nullopt;
        if (*version > kSchemaVersion) {
            if (!forWriting) return std::nullopt;
            return StoreProblem{true, "the history was made by a newer program version (tables version " +
                                          std::to_string(*version) + ")"};
        }
        if (!begin()) return m_problem;
        if (!m_sqlite && !exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaLock))) {
            rollback();
            return m_problem;
        }
        // Another program may have made them meanwhile.
        version = schemaVersion();
        if (!version) {
            rollback();
            return m_problem;
        }
        if (*version < 1 && !makeTables()) {
            rollback();
            return m_problem;
        }
        // Upgrades from one version to the next.
        if (*version < 2 && !addRunners()) {
            rollback();
            return m_problem;
        }
        if (*version < kSchemaVersion) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("INSERT INTO zt_history_schema (version) VALUES (?)"));
            q.addBindValue(kSchemaVersion);
            if (!q.exec()) {
                m_problem = problemOf(q.lastError());
                rollback();
                return m_problem;
            }
        }
        if (!commit()) {
            rollback();
            return m_problem;
        }
        return std::nullopt;
    }

private:
    bool makeTables() {
        const QString id = m_sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                    : QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        const QString blob = m_sqlite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA");
        return exec(QStringLiteral("CREATE TABLE IF NOT EXISTS zt_history_schema (version INTEGER NOT NULL)")) &&
               exec(QStringLiteral("CREATE TABLE IF NOT EXISTS transfers ("
                                   "id %1, uid TEXT NOT NULL UNIQUE, time TEXT NOT NULL, operation TEXT NOT NULL, "
                                   "result TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', progress INTEGER, "
                                   "serial TEXT, model TEXT, firmware TEXT, band INTEGER, port TEXT, file TEXT, "
                                   "file_sha256 TEXT, image %2, image_sha256 TEXT, information TEXT, operator TEXT, "
                                   "host TEXT, program TEXT)")
                        .arg(id, blob)) &&
               exec(QStringLiteral("CREATE INDEX IF NOT EXISTS transfers_by_time ON transfers (time)")) &&
               exec(QStringLiteral("CREATE INDEX IF NOT EXISTS transfers_by_serial ON transfers (serial, time)"));
    }
    /// Version 2: who runs an entry in progress, and a write that its
    /// program left (closeAbandoned).
    bool addRunners() {
        return exec(QStringLiteral("ALTER TABLE transfers ADD COLUMN runner_pid BIGINT")) &&
               exec(QStringLiteral("ALTER TABLE transfers ADD COLUMN runner_start TEXT")) &&
               exec(QStringLiteral("ALTER TABLE transfers ADD COLUMN abandoned INTEGER NOT NULL DEFAULT 0")) &&
               exec(QStringLiteral("CREATE INDEX IF NOT EXISTS transfers_in_progress ON transfers (host) "
                                   "WHERE result = 'in-progress'"));
    }

    QString m_name;
    bool m_sqlite = true;
    QSqlDatabase m_db;
    std::optional<StoreProblem> m_problem;
};

// --- the store --------------------------------------------------------------------------

HistoryStoreQt::HistoryStoreQt(StoreUrl url, const std::filesystem::path& spoolRoot)
    : m_url(std::move(url)),
      m_spool(spoolRoot / storeSpoolName(m_url)),
      m_namePrefix(QStringLiteral("zt-history-%1-").arg(reinterpret_cast<quintptr>(this), 0, 16)),
      m_runnerCheck([] { return localRunnerCheck(hostName()); }) {}

HistoryStoreQt::~HistoryStoreQt() = default;

HistoryEntry HistoryStoreQt::stamped(const HistoryEntry& given) const {
    HistoryEntry entry = given;
    if (entry.uid.empty()) entry.uid = newEntryUid();
    if (entry.time.empty()) entry.time = utcNowText();
    if (entry.result == Result::InProgress && entry.host.empty()) entry.host = hostName();
    stampRunner(entry);
    return entry;
}

std::optional<StoreProblem> HistoryStoreQt::insert(Connection& c, const HistoryEntry& e) const {
    // An entry in progress gives way to the same uid again (how its write
    // ended, or its program's end found later) and keeps its id; a finished
    // one stays, so that a spool file added twice cannot bring an old state back.
    static const QString kInsert = [] {
        QString marks, update;
        for (const QString& column : QString::fromLatin1(kColumns).split(QStringLiteral(", "))) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            if (column == QLatin1String("uid")) continue;
            if (!update.isEmpty()) update += QStringLiteral(", ");
            update += column + QStringLiteral(" = excluded.") + column;
        }
        return QStringLiteral("INSERT INTO transfers (%1) VALUES (%2) ON CONFLICT (uid) DO UPDATE SET %3 "
                              "WHERE transfers.result = 'in-progress'")
            .arg(QLatin1String(kColumns), marks, update);
    }();
    QSqlQuery q(c.db());
    q.prepare(kInsert);
    q.addBindValue(qs(e.uid));
    q.addBindValue(qs(e.time));
    q.addBindValue(qs(std::string(operationText(e.operation))));
    q.addBindValue(qs(std::string(resultText(e.result))));
    q.addBindValue(qs(e.reason));
    q.addBindValue(intOrNull(e.progress));
    q.addBindValue(textOrNull(e.serial));
    q.addBindValue(textOrNull(e.model));
    q.addBindValue(textOrNull(e.firmware));
    q.addBindValue(intOrNull(e.band));
    q.addBindValue(textOrNull(e.port));
    q.addBindValue(textOrNull(e.file));
    q.addBindValue(textOrNull(e.fileSha256));
    if (e.image) {
        const QByteArray bytes(reinterpret_cast<const char*>(e.image->data()), static_cast<qsizetype>(e.image->size()));
        q.addBindValue(bytes);
        q.addBindValue(qs(sha256Hex(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))));
    } else {
        q.addBindValue(QVariant(QMetaType(QMetaType::QByteArray)));
        q.addBindValue(QVariant(QMetaType(QMetaType::QString)));
    }
    q.addBindValue(e.information.empty() ? QVariant(QMetaType(QMetaType::QString))
                                         : QVariant(qs(informationJson(e.information).dump())));
    q.addBindValue(textOrNull(e.operatorName));
    q.addBindValue(textOrNull(e.host));
    q.addBindValue(textOrNull(e.program));
    q.addBindValue(e.runnerPid > 0 ? QVariant(static_cast<qlonglong>(e.runnerPid)) : QVariant(QMetaType(QMetaType::LongLong)));
    q.addBindValue(textOrNull(e.runnerStart));
    q.addBindValue(e.abandoned ? 1 : 0);
    if (!q.exec()) return problemOf(q.lastError());
    return std::nullopt;
}

std::optional<std::int64_t> HistoryStoreQt::idOf(Connection& c, const std::string& uid) const {
    QSqlQuery find(c.db());
    find.prepare(QStringLiteral("SELECT id FROM transfers WHERE uid = ?"));
    find.addBindValue(qs(uid));
    if (!find.exec() || !find.next()) return std::nullopt;
    return find.value(0).toLongLong();
}

std::optional<StoreProblem> HistoryStoreQt::flushSpool(Connection& c, const std::atomic<bool>* stop) const {
    for (const auto& waiting : m_spool.waiting()) {
        if (stop && stop->load()) return std::nullopt;
        if (auto problem = insert(c, waiting.entry)) return problem;
        // Only now: the store has committed it.
        m_spool.remove(waiting);
    }
    return std::nullopt;
}

RecordOutcome HistoryStoreQt::record(const HistoryEntry& given) {
    if (m_url.off()) return RecordOutcome{RecordOutcome::Kind::Off};
    const HistoryEntry entry = stamped(given);
    // On the disk first: a program that ends while the store is slow loses nothing.
    const FileStatus kept = m_spool.keep(entry);
    if (kept) return addSpooled(entry.uid);
    // The spool cannot keep it (a full disk): straight into the store, or lost.
    RecordOutcome out;
    out.uid = entry.uid;
    std::optional<StoreProblem> problem;
    {
        Connection c(*this);
        problem = c.prepare(true);
        if (!problem) problem = flushSpool(c, nullptr);
        if (!problem) problem = insert(c, entry);
        if (!problem) out.id = idOf(c, entry.uid).value_or(0);
    }
    if (!problem) return out;
    out.kind = RecordOutcome::Kind::Lost;
    out.problem = problem->text + "; " + fileProblemText(kept);
    out.newerSchema = problem->newerSchema;
    return out;
}

RecordOutcome HistoryStoreQt::addSpooled(const std::string& uid, const std::atomic<bool>* stop) {
    RecordOutcome out;
    out.uid = uid;
    if (m_url.off()) {
        out.kind = RecordOutcome::Kind::Off;
        return out;
    }
    std::optional<StoreProblem> problem;
    {
        Connection c(*this);
        problem = c.prepare(true);
        if (!problem) problem = flushSpool(c, stop);
        if (!problem) {
            // Another program of this user may have added it meanwhile: the store tells.
            if (const auto id = idOf(c, uid)) out.id = *id;
            else problem = StoreProblem{false, c.problem() ? c.problem()->text : "the entry is not in the store yet"};
        }
    }
    if (!problem) return out;
    out.kind = RecordOutcome::Kind::Spooled;
    out.problem = problem->text;
    out.newerSchema = problem->newerSchema;
    return out;
}

RecordOutcome HistoryStoreQt::recordAhead(const HistoryEntry& given) {
    RecordOutcome out;
    if (m_url.off()) {
        out.kind = RecordOutcome::Kind::Off;
        return out;
    }
    const HistoryEntry entry = stamped(given);
    out.uid = entry.uid;
    const FileStatus kept = m_spool.keep(entry);
    out.kind = kept ? RecordOutcome::Kind::Queued : RecordOutcome::Kind::Lost;
    if (!kept) out.problem = fileProblemText(kept);
    return out;
}

std::optional<StoreProblem> HistoryStoreQt::catchUp(const std::atomic<bool>* stop) {
    if (m_url.off()) return std::nullopt;
    if (m_spool.count() == 0) return std::nullopt;
    Connection c(*this);
    if (auto problem = c.prepare(true)) return problem;
    return flushSpool(c, stop);
}

std::optional<StoreProblem> HistoryStoreQt::add(const std::vector<HistoryEntry>& entries) {
    if (m_url.off() || entries.empty()) return std::nullopt;
    Connection c(*this);
    if (auto problem = c.prepare(true)) return problem;
    if (!c.begin()) return c.problem();
    for (const auto& e : entries) {
        if (auto problem = insert(c, e)) {
            c.rollback();
            return problem;
        }
    }
    if (!c.commit()) {
        c.rollback();
        return c.problem();
    }
    return std::nullopt;
}

std::optional<StoreProblem> HistoryStoreQt::closeAbandoned(const std::string& reason, int* closed) {
    int count = 0;
    if (closed) *closed = 0;
    if (m_url.off()) return std::nullopt;
    const RunnerCheck check = m_runnerCheck();
    auto close = [&](HistoryEntry& e) {
        e.result = Result::Failed;
        e.reason = reason;
        e.abandoned = true;
    };
    // What waits in the spool first: there the store takes it as it is now.
    for (auto& waiting : m_spool.waiting()) {
        if (waiting.entry.host != check.host || !isAbandoned(waiting.entry, check)) continue;
        close(waiting.entry);
        if (m_spool.keep(waiting.entry)) ++count;
    }
    Connection c(*this);
    std::optional<StoreProblem> problem = c.prepare(true);
    if (!problem) {
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT %1 FROM transfers WHERE result = 'in-progress' AND host = ?")
                      .arg(QLatin1String(kListColumns)));
        q.addBindValue(qs(check.host));
        std::vector<HistoryEntry> found;
        if (!q.exec()) problem = problemOf(q.lastError());
        while (!problem && q.next()) found.push_back(entryFromRow(q));
        for (const auto& e : found) {
            if (problem || !isAbandoned(e, check)) continue;
            QSqlQuery update(c.db());
            update.prepare(QStringLiteral("UPDATE transfers SET result = 'failed', reason = ?, abandoned = 1 "
                                          "WHERE id = ? AND result = 'in-progress'"));
            update.addBindValue(qs(reason));
            update.addBindValue(static_cast<qlonglong>(e.id));
            if (update.exec()) ++count;
            else problem = problemOf(update.lastError());
        }
    }
    if (closed) *closed = count;
    return problem;
}

std::optional<std::vector<HistoryEntry>> HistoryStoreQt::entries(const HistoryFilter& f, StoreProblem& problem) const {
    if (m_url.off()) return std::vector<HistoryEntry>{};
    Connection c(*this);
    if (auto p = c.prepare(false)) {
        problem = *p;
        return std::nullopt;
    }
    QString sql = QStringLiteral("SELECT %1 FROM transfers WHERE 1 = 1").arg(QLatin1String(kListColumns));
    QVariantList values;
    if (f.unidentifiedOnly) {
        sql += QStringLiteral(" AND serial IS NULL");
    } else if (!f.serial.empty()) {
        sql += QStringLiteral(" AND serial = ?");
        values << qs(f.serial);
    }
    if (!f.since.empty()) {
        sql += QStringLiteral(" AND time >= ?");
        values << qs(f.since);
    }
    if (!f.until.empty()) {
        sql += QStringLiteral(" AND time < ?");
        values << qs(f.until);
    }
    if (f.operation) {
        sql += QStringLiteral(" AND operation = ?");
        values << qs(std::string(operationText(*f.operation)));
    }
    if (f.result) {
        sql += QStringLiteral(" AND result = ?");
        values << qs(std::string(resultText(*f.result)));
    }
    if (!f.search.empty()) {
        sql += QStringLiteral(" AND (");
        const char* columns[] = {"serial", "port", "file", "reason", "model", "host", "operator"};
        for (std::size_t i = 0; i < std::size(columns); ++i) {
            if (i) sql += QStringLiteral(" OR ");
            sql += QStringLiteral("LOWER(COALESCE(%1, '')) LIKE ? ESCAPE '\\'").arg(QLatin1String(columns[i]));
            values << containsPattern(f.search);
        }
        sql += QStringLiteral(")");
    }
    sql += QStringLiteral(" ORDER BY time DESC, id DESC");
    if (f.limit > 0) sql += QStringLiteral(" LIMIT %1").arg(f.limit);
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const auto& v : values) q.addBindValue(v);
    if (!q.exec()) {
        problem = problemOf(q.lastError());
        return std::nullopt;
    }
    const RunnerCheck check = m_runnerCheck();
    std::vector<HistoryEntry> out;
    while (q.next()) {
        out.push_back(entryFromRow(q));
        if (isAbandoned(out.back(), check)) out.back().abandoned = true;
    }
    return out;
}

std::optional<HistoryEntry> HistoryStoreQt::entry(std::int64_t id, StoreProblem& problem) const {
    problem = {};
    if (m_url.off()) return std::nullopt;
    Connection c(*this);
    if (auto p = c.prepare(false)) {
        problem = *p;
        return std::nullopt;
    }
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("SELECT %1, image, information FROM transfers WHERE id = ?").arg(QLatin1String(kListColumns)));
    q.addBindValue(static_cast<qlonglong>(id));
    if (!q.exec()) {
        problem = problemOf(q.lastError());
        return std::nullopt;
    }
    if (!q.next()) return std::nullopt;
    HistoryEntry e = entryFromRow(q);
    if (isAbandoned(e, m_runnerCheck())) e.abandoned = true;
    const QVariant image = q.value(kListColumnCount);
    const QVariant information = q.value(kListColumnCount + 1);
    const QByteArray bytes = image.toByteArray();
    if (!image.isNull() && static_cast<std::size_t>(bytes.size()) == image::kImageSize) {
        image::RadioImage whole;
        std::copy(bytes.begin(), bytes.end(), whole.begin());
        e.image = whole;
    }
    if (!information.isNull())
        e.information = informationFromJson(Json::parse(information.toString().toStdString(), nullptr, false));
    return e;
}

std::optional<std::vector<RadioSummary>> HistoryStoreQt::radios(StoreProblem& problem) const {
    auto all = entries(HistoryFilter{}, problem);
    if (!all) return std::nullopt;
    // Newest first: the first entry of a serial is its last one.
    std::map<std::string, std::size_t> index;
    std::vector<RadioSummary> out;
    for (const auto& e : *all) {
        auto [it, added] = index.emplace(e.serial, out.size());
        if (added) {
            RadioSummary r;
            r.serial = e.serial;
            r.lastTime = e.time;
            r.lastOperation = e.operation;
            r.lastResult = e.result;
            out.push_back(r);
        }
        RadioSummary& r = out[it->second];
        ++r.entries;
        if (r.model.empty()) r.model = e.model;
    }
    const auto ids = halfWrittenIds(*all);
    const std::set<std::int64_t> halfWritten(ids.begin(), ids.end());
    for (const auto& e : *all)
        if (!e.serial.empty() && halfWritten.contains(e.id)) out[index[e.serial]].halfWritten = true;
    std::stable_partition(out.begin(), out.end(), [](const RadioSummary& r) { return !r.serial.empty(); });
    return out;
}

} // namespace zt::history
