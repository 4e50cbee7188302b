/*
 * Implements the history store on top of its own spool: record and recordAhead first keep the
 * stamped entry in the spool, and flushSpool later pushes every waiting entry, oldest first,
 * through insert, removing each spool file only once its insert has succeeded. record and
 * addSpooled then look the entry's id up by uid, while catchUp and add report only a problem.
 * closeAbandoned fails entries in progress whose runner is gone, both in the spool (kept again)
 * and in the store (updated), and entry reads one row whole with its image and information.
 */
#include "history/history_store_qt.h"

#include "base/text_qt.h"
#include "history/entry_runner.h"
#include "history/history_json.h"
#include "history/history_places_qt.h"
#include "history/store_connection_qt.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <system_error>

namespace zt::history {
namespace {

// An empty string binds as a typed null QString, so the column gets SQL NULL rather than an empty
// text.
QVariant textOrNull(const std::string& s) { return s.empty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(qs(s)); }
QVariant intOrNull(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }

// When the status carries no error number, EIO's message stands in, so the text always names some
// system error.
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

// m_spool may read m_url here because m_url is declared first and so is already initialised. The
// name prefix holds this object's address in hex, and the runner check judges this host unless
// setRunnerCheck replaces it.
HistoryStoreQt::HistoryStoreQt(StoreUrl url, const std::filesystem::path& spoolRoot)
    : m_url(std::move(url)),
      m_spool(spoolRoot / storeSpoolName(m_url)),
      m_namePrefix(QStringLiteral("zt-history-%1-").arg(reinterpret_cast<quintptr>(this), 0, 16)),
      m_runnerCheck([] { return localRunnerCheck(hostName()); }) {}

HistoryStoreQt::~HistoryStoreQt() = default;

// Only missing fields are filled, so an entry kept again (its completion) keeps its first uid and
// time; the host is filled in for entries in progress only.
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
        // Built once from kColumns: one placeholder per column, and "col = excluded.col" for every
        // column but uid. For kColumns "uid, time, result" this gives VALUES (?, ?, ?) and SET
        // time = excluded.time, result = excluded.result.
        QString marks, update;
        for (const QString& column : QString::fromLatin1(kColumns).split(QStringLiteral(", "))) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            if (column == QLatin1String("uid")) continue;
            if (!update.isEmpty()) update += QStringLiteral(", ");
            update += column + QStringLiteral(" = excluded.") + column;
        }
        // On a uid conflict with a row no longer in progress, the WHERE makes the upsert change
        // nothing, and it does not fail.
        return QStringLiteral("INSERT INTO transfers (%1) VALUES (%2) ON CONFLICT (uid) DO UPDATE SET %3 "
                              "WHERE transfers.result = 'in-progress'")
            .arg(QLatin1String(kColumns), marks, update);
    }();
    QSqlQuery q(c.db());
    q.prepare(kInsert);
    // Values bind by position, so this order must match kColumns exactly; adding a column means
    // adding its bind here in the same place.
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
    // The SHA-256 is taken from the very bytes bound, so the recorded hash and the stored image
    // agree at write time.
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

// A failed query and a missing row both give nothing; callers cannot tell them apart.
std::optional<std::int64_t> HistoryStoreQt::idOf(Connection& c, const std::string& uid) const {
    QSqlQuery find(c.db());
    find.prepare(QStringLiteral("SELECT id FROM transfers WHERE uid = ?"));
    find.addBindValue(qs(uid));
    if (!find.exec() || !find.next()) return std::nullopt;
    return find.value(0).toLongLong();
}

// Each file set aside is handed to the handler during this call only, since the spool renames it
// and never lists it again.
std::vector<HistorySpool::Spooled> HistoryStoreQt::waiting() const {
    std::vector<HistorySpool::SetAside> setAside;
    auto out = m_spool.waiting(&setAside);
    if (m_setAside)
        for (const auto& file : setAside) m_setAside(file);
    return out;
}

// Entries go in the spool's order, oldest first. The first failing insert stops the loop and
// leaves that entry and the later ones waiting; a set stop flag ends it between entries with no
// problem.
std::optional<StoreProblem> HistoryStoreQt::flushSpool(Connection& c, const std::atomic<bool>* stop) const {
    for (const auto& waiting : waiting()) {
        if (stop && stop->load()) return std::nullopt;
        if (auto problem = insert(c, waiting.entry)) return problem;
        // Only now: the store has committed it.
        m_spool.remove(waiting);
    }
    return std::nullopt;
}

// When the spool keeps the entry, addSpooled stores it along with everything older that waits;
// only a spool failure takes the direct path below.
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
        // The waiting entries go in before this one so that the store still numbers them in time
        // order.
        if (!problem) problem = flushSpool(c, nullptr);
        if (!problem) problem = insert(c, entry);
        // An id of 0 means the insert succeeded but the uid was not found afterwards.
        if (!problem) out.id = idOf(c, entry.uid).value_or(0);
    }
    if (!problem) return out;
    out.kind = RecordOutcome::Kind::Lost;
    // Both failures are reported, because the entry is now neither in the spool nor in the store.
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
        // A successful flush can still leave the uid unstored when a stop cut the flush short, so
        // the id lookup decides whether it is Stored.
        if (!problem) {
            // Another program of this user may have added it meanwhile: the store tells.
            if (const auto id = idOf(c, uid)) out.id = *id;
            else problem = StoreProblem{false, c.problem() ? c.problem()->text : "the entry is not in the store yet"};
        }
    }
    // With any problem the entry stays in the spool and is reported as Spooled, to be added by a
    // later record or catchUp.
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
    // Nothing touches the store here; Queued means only that the entry is synced in the spool.
    out.kind = kept ? RecordOutcome::Kind::Queued : RecordOutcome::Kind::Lost;
    if (!kept) out.problem = fileProblemText(kept);
    return out;
}

std::optional<StoreProblem> HistoryStoreQt::catchUp(const std::atomic<bool>* stop) {
    if (m_url.off()) return std::nullopt;
    // count only lists file names, so an empty spool opens no connection at all.
    if (m_spool.count() == 0) return std::nullopt;
    Connection c(*this);
    if (auto problem = c.prepare(true)) return problem;
    return flushSpool(c, stop);
}

// A single transaction: one failing insert rolls back the whole batch. A uid already stored as
// finished is skipped silently by insert's conflict rule.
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
    // Taken once, so that the spool and the store are judged against the same view of which
    // runners still live.
    const RunnerCheck check = m_runnerCheck();
    auto close = [&](HistoryEntry& e) {
        e.result = Result::Failed;
        e.reason = reason;
        e.abandoned = true;
    };
    // What waits in the spool first: there the store takes it as it is now.
    for (auto& waiting : waiting()) {
        // Only entries of this host are judged; keep writes a newer file and removes the one it
        // replaces, and each successful keep counts as closed.
        if (waiting.entry.host != check.host || !isAbandoned(waiting.entry, check)) continue;
        close(waiting.entry);
        if (m_spool.keep(waiting.entry)) ++count;
    }
    // Spool entries closed above stay counted even when the store then fails to answer.
    Connection c(*this);
    std::optional<StoreProblem> problem = c.prepare(true);
    if (!problem) {
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT %1 FROM transfers WHERE result = 'in-progress' AND host = ?")
                      .arg(QLatin1String(kListColumns)));
        q.addBindValue(qs(check.host));
        // The rows are all gathered before any update is made, so no update runs on the connection
        // while the select is still reading.
        std::vector<HistoryRow> found;
        if (!q.exec()) problem = problemOf(q.lastError());
        while (!problem && q.next()) found.push_back(entryFromRow(QueryRow(q)));
        for (const auto& e : found) {
            // After the first problem the remaining rows are skipped, and that problem is
            // returned.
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

std::optional<HistoryEntry> HistoryStoreQt::entry(std::int64_t id, StoreProblem& problem) const {
    problem = {};
    if (m_url.off()) return std::nullopt;
    Connection c(*this);
    if (auto p = c.prepare(false)) {
        problem = *p;
        return std::nullopt;
    }
    QSqlQuery q(c.db());
    // The image and information columns follow the list columns, so they are read at
    // kListColumnCount and kListColumnCount + 1.
    q.prepare(QStringLiteral("SELECT %1, image, information FROM transfers WHERE id = ?").arg(QLatin1String(kListColumns)));
    q.addBindValue(static_cast<qlonglong>(id));
    if (!q.exec()) {
        problem = problemOf(q.lastError());
        return std::nullopt;
    }
    // No such id: nothing, with the problem left empty as cleared above.
    if (!q.next()) return std::nullopt;
    HistoryEntry e;
    // Only the HistoryRow part of e is assigned; image and information are filled in below.
    static_cast<HistoryRow&>(e) = entryFromRow(QueryRow(q));
    // Abandonment is judged at read time, so an entry still in progress in the store can show as
    // abandoned.
    if (isAbandoned(e, m_runnerCheck())) e.abandoned = true;
    const QVariant image = q.value(kListColumnCount);
    const QVariant information = q.value(kListColumnCount + 1);
    const QByteArray bytes = image.toByteArray();
    // An image whose byte count is not exactly kImageSize is left out, so the entry looks as
    // though it has no image.
    if (!image.isNull() && static_cast<std::size_t>(bytes.size()) == image::kImageSize) {
        image::RadioImage whole;
        std::copy(bytes.begin(), bytes.end(), whole.begin());
        e.image = whole;
    }
    if (!information.isNull())
        e.information = informationFromJson(Json::parse(information.toString().toStdString(), nullptr, false));
    return e;
}

} // namespace zt::history
