#include "history/history_store_qt.h"

#include "history/history_json.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>

namespace zt::history {
namespace {

/// The PostgreSQL advisory lock held while the tables are made or upgraded,
/// so that two programs starting at once do not both make them.
constexpr qint64 kSchemaLock = 0x5a54363430;
/// How long a SQLite writer waits for another one.
constexpr int kBusyTimeoutMs = 15000;
constexpr int kConnectTimeoutSeconds = 5;

/// Column list of an entry, without id, in insertion order.
constexpr const char* kColumns =
    "uid, time, operation, result, reason, progress, serial, model, firmware, band, port, file, file_sha256, "
    "image, image_sha256, information, operator, host, program";
/// What a list shows of an entry (no image, no information).
constexpr const char* kListColumns =
    "id, uid, time, operation, result, reason, progress, serial, model, firmware, band, port, file, file_sha256, "
    "image_sha256, operator, host, program";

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
    return e;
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
            const QString path = QString::fromStdString(url.path);
            QDir().mkpath(QFileInfo(path).absolutePath());
            m_db.setDatabaseName(path);
            m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        } else {
            m_db.setDatabaseName(qs(url.database));
            m_db.setUserName(qs(url.user));
            if (!url.password.empty()) m_db.setPassword(qs(url.password));
            if (!url.host.empty()) m_db.setHostName(qs(url.host));
            if (url.port) m_db.setPort(url.port);
            m_db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds));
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
        // Upgrades from one version to the next go here.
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

    QString m_name;
    bool m_sqlite = true;
    QSqlDatabase m_db;
    std::optional<StoreProblem> m_problem;
};

// --- the store --------------------------------------------------------------------------

HistoryStoreQt::HistoryStoreQt(StoreUrl url, std::filesystem::path spoolDir)
    : m_url(std::move(url)),
      m_spool(std::move(spoolDir)),
      m_namePrefix(QStringLiteral("zt-history-%1-").arg(reinterpret_cast<quintptr>(this), 0, 16)) {}

HistoryStoreQt::~HistoryStoreQt() = default;

std::optional<StoreProblem> HistoryStoreQt::insert(Connection& c, const HistoryEntry& e, std::int64_t* id) const {
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("INSERT INTO transfers (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                             "ON CONFLICT (uid) DO NOTHING")
                  .arg(QLatin1String(kColumns)));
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
    if (!q.exec()) return problemOf(q.lastError());
    if (id) {
        QSqlQuery find(c.db());
        find.prepare(QStringLiteral("SELECT id FROM transfers WHERE uid = ?"));
        find.addBindValue(qs(e.uid));
        if (!find.exec()) return problemOf(find.lastError());
        *id = find.next() ? find.value(0).toLongLong() : 0;
    }
    return std::nullopt;
}

std::optional<StoreProblem> HistoryStoreQt::flushSpool(Connection& c) const {
    for (const auto& waiting : m_spool.waiting()) {
        if (auto problem = insert(c, waiting.entry, nullptr)) return problem;
        m_spool.remove(waiting);
    }
    return std::nullopt;
}

RecordOutcome HistoryStoreQt::record(const HistoryEntry& given) {
    RecordOutcome out;
    if (m_url.off()) {
        out.kind = RecordOutcome::Kind::Off;
        return out;
    }
    HistoryEntry entry = given;
    if (entry.uid.empty()) entry.uid = newEntryUid();
    if (entry.time.empty()) entry.time = utcNowText();
    std::optional<StoreProblem> problem;
    {
        Connection c(*this);
        problem = c.prepare(true);
        if (!problem) problem = flushSpool(c);
        if (!problem) problem = insert(c, entry, &out.id);
    }
    if (!problem) return out;
    out.problem = problem->text;
    out.newerSchema = problem->newerSchema;
    out.kind = m_spool.keep(entry) ? RecordOutcome::Kind::Spooled : RecordOutcome::Kind::Lost;
    return out;
}

std::optional<StoreProblem> HistoryStoreQt::catchUp() {
    if (m_url.off()) return std::nullopt;
    if (m_spool.count() == 0) return std::nullopt;
    Connection c(*this);
    if (auto problem = c.prepare(true)) return problem;
    return flushSpool(c);
}

std::optional<StoreProblem> HistoryStoreQt::add(const std::vector<HistoryEntry>& entries) {
    if (m_url.off() || entries.empty()) return std::nullopt;
    Connection c(*this);
    if (auto problem = c.prepare(true)) return problem;
    if (!c.begin()) return c.problem();
    for (const auto& e : entries) {
        if (auto problem = insert(c, e, nullptr)) {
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
    std::vector<HistoryEntry> out;
    while (q.next()) out.push_back(entryFromRow(q));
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
    const QByteArray bytes = q.value(18).toByteArray();
    if (!q.value(18).isNull() && static_cast<std::size_t>(bytes.size()) == image::kImageSize) {
        image::RadioImage image;
        std::copy(bytes.begin(), bytes.end(), image.begin());
        e.image = image;
    }
    if (!q.value(19).isNull())
        e.information = informationFromJson(Json::parse(q.value(19).toString().toStdString(), nullptr, false));
    return e;
}

std::optional<std::vector<RadioSummary>> HistoryStoreQt::radios(StoreProblem& problem) const {
    auto all = entries(HistoryFilter{}, problem);
    if (!all) return std::nullopt;
    // Newest first: the first entry of a serial is its last one.
    std::map<std::string, std::size_t> index;
    std::vector<RadioSummary> out;
    std::map<std::string, std::vector<HistoryEntry>> perRadio;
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
        perRadio[e.serial].push_back(e);
    }
    for (auto& r : out) {
        const auto marks = halfWrittenMarks(perRadio[r.serial]);
        r.halfWritten = !r.serial.empty() && std::find(marks.begin(), marks.end(), true) != marks.end();
    }
    std::stable_partition(out.begin(), out.end(), [](const RadioSummary& r) { return !r.serial.empty(); });
    return out;
}

} // namespace zt::history
