// The store's lists: the entries a filter finds, as the store reads them,
// the half-written writes, the radios, and the check of an entry's image.
#include "history/history_store_qt.h"

#include "base/messages.h"
#include "base/text_qt.h"
#include "history/store_connection_qt.h"

#include <QSqlQuery>

#include <algorithm>
#include <set>

namespace zt::history {

namespace {

/// A LIKE pattern that finds `text` anywhere, its own % and _ taken literally.
QString containsPattern(const std::string& text) {
    // Backslash is escaped first, so the backslashes added for % and _ are not doubled afterwards;
    // the whole text is lower-cased to meet the LOWER() of the column. For example, "A_b%" becomes
    // "%a\_b\%%".
    QString p = qs(text).toLower();
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    p.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    p.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + p + QLatin1Char('%');
}

/// The conditions of a filter, with their values in order.
struct Where {
    QString sql;
    QVariantList values;
};

// The conditions start from "1 = 1" so that each one can be appended with " AND ". The values are
// pushed in the same order as their ? marks, because they are bound by position. unidentifiedOnly
// wins over a serial. since is inclusive and until exclusive, both compared with the time column
// as text. A search adds one LIKE per column and so seven copies of its pattern; COALESCE turns a
// NULL column into '' so that it fails the match.
Where whereOf(const HistoryFilter& f) {
    Where w{QStringLiteral("1 = 1"), {}};
    if (f.unidentifiedOnly) {
        w.sql += QStringLiteral(" AND serial IS NULL");
    } else if (!f.serial.empty()) {
        w.sql += QStringLiteral(" AND serial = ?");
        w.values << qs(f.serial);
    }
    if (!f.since.empty()) {
        w.sql += QStringLiteral(" AND time >= ?");
        w.values << qs(f.since);
    }
    if (!f.until.empty()) {
        w.sql += QStringLiteral(" AND time < ?");
        w.values << qs(f.until);
    }
    if (f.operation) {
        w.sql += QStringLiteral(" AND operation = ?");
        w.values << qs(std::string(operationText(*f.operation)));
    }
    if (f.result) {
        w.sql += QStringLiteral(" AND result = ?");
        w.values << qs(std::string(resultText(*f.result)));
    }
    if (!f.search.empty()) {
        w.sql += QStringLiteral(" AND (");
        const char* columns[] = {"serial", "port", "file", "reason", "model", "host", "operator"};
        for (std::size_t i = 0; i < std::size(columns); ++i) {
            if (i) w.sql += QStringLiteral(" OR ");
            w.sql += QStringLiteral("LOWER(COALESCE(%1, '')) LIKE ? ESCAPE '\\'").arg(QLatin1String(columns[i]));
            w.values << containsPattern(f.search);
        }
        w.sql += QStringLiteral(")");
    }
    if (f.after) {
        // Newest first: what comes after a row is older, or as old with a lower id.
        w.sql += QStringLiteral(" AND (time < ? OR (time = ? AND id < ?))");
        // The time is bound twice because its ? appears twice. The pair (time, id) is the last row
        // already seen, and it matches the ORDER BY time DESC, id DESC of the queries, so pages
        // follow on without gaps or repeats.
        w.values << qs(f.after->first) << qs(f.after->first) << static_cast<qlonglong>(f.after->second);
    }
    return w;
}

} // namespace

// An off store returns no problem and never calls take. In Lines mode every row is decoded into
// the one `line` object, so take sees a reference that the next row overwrites and must copy what
// it keeps. Otherwise each row is built whole and marked abandoned by the runner check, which is
// taken once before the query. take's bool is handed back to select unchanged. A LIMIT is added
// only when the limit is positive.
std::optional<StoreProblem> HistoryStoreQt::eachEntry(const HistoryFilter& f,
                                                      const std::function<bool(const HistoryRow&)>& take,
                                                      Listed listed) const {
    if (m_url.off()) return std::nullopt;
    Connection c(*this);
    if (auto p = c.prepare(false)) return p;
    const Where where = whereOf(f);
    const bool lines = listed == Listed::Lines;
    QString sql = QStringLiteral("SELECT %1 FROM transfers WHERE %2 ORDER BY time DESC, id DESC")
                      .arg(QLatin1String(lines ? kLineColumns : kListColumns), where.sql);
    if (f.limit > 0) sql += QStringLiteral(" LIMIT %1").arg(f.limit);
    const RunnerCheck check = m_runnerCheck();
    // Stream when there is no limit or when the limit is above kFetchRows.
    const bool stream = f.limit <= 0 || f.limit > kFetchRows;
    HistoryRow line;
    return c.select(
        sql, where.values,
        [&](const ResultRow& r) {
            if (lines) {
                entryFromLine(r, line);
                return take(line);
            }
            HistoryRow row = entryFromRow(r);
            if (isAbandoned(row, check)) row.abandoned = true;
            return take(row);
        },
        stream);
}

// Every row the filter finds, in the store's order. problem is written only on failure, and an off
// store gives an empty list.
std::optional<std::vector<HistoryRow>> HistoryStoreQt::rows(const HistoryFilter& f, StoreProblem& problem) const {
    std::vector<HistoryRow> out;
    if (auto p = eachEntry(f, [&](const HistoryRow& row) {
            out.push_back(row);
            return true;
        })) {
        problem = *p;
        return std::nullopt;
    }
    return out;
}

// Each entry is default-constructed and only its HistoryRow part is assigned, so the fields
// HistoryEntry adds keep their defaults.
std::optional<std::vector<HistoryEntry>> HistoryStoreQt::entries(const HistoryFilter& f, StoreProblem& problem) const {
    std::vector<HistoryEntry> out;
    if (auto p = eachEntry(f, [&](const HistoryRow& row) {
            out.emplace_back();
            static_cast<HistoryRow&>(out.back()) = row;
            return true;
        })) {
        problem = *p;
        return std::nullopt;
    }
    return out;
}

// The same conditions as eachEntry, including after, but f.limit is not applied. An off store
// counts 0 rather than reporting a problem. The callback returns false once it has read the single
// COUNT row.
std::optional<std::int64_t> HistoryStoreQt::count(const HistoryFilter& f, StoreProblem& problem) const {
    if (m_url.off()) return 0;
    Connection c(*this);
    if (auto p = c.prepare(false)) {
        problem = *p;
        return std::nullopt;
    }
    const Where where = whereOf(f);
    std::int64_t n = 0;
    if (auto p = c.select(QStringLiteral("SELECT COUNT(*) FROM transfers WHERE %1").arg(where.sql), where.values,
                          [&](const ResultRow& r) {
                              n = r.number(0);
                              return false;
                          })) {
        problem = *p;
        return std::nullopt;
    }
    return n;
}

std::optional<std::vector<HistoryRow>> HistoryStoreQt::halfWritten(StoreProblem& problem) const {
    if (m_url.off()) return std::vector<HistoryRow>{};
    Connection c(*this);
    if (auto p = c.prepare(false)) {
        problem = *p;
        return std::nullopt;
    }
    // The writes that did not complete (few, by their own index: SQLite,
    // which knows nothing of how many rows an index holds, is told which),
    // less those of a radio that a complete write reached after them.
    const QString sql =
        QStringLiteral("SELECT %1 FROM transfers AS t%3 WHERE result <> 'completed' AND %2 "
                       "AND (serial IS NULL OR NOT EXISTS (SELECT 1 FROM transfers AS c WHERE c.serial = t.serial AND "
                       "c.%2 AND c.result = 'completed' AND (c.time > t.time OR (c.time = t.time AND c.id > t.id)))) "
                       "ORDER BY time DESC, id DESC")
            .arg(QLatin1String(kListColumns), QLatin1String(kWrites),
                 c.sqlite() && !c.newer() ? QStringLiteral(" INDEXED BY transfers_unfinished_writes") : QString());
    // The query keeps the unfinished writes that no later completed write to the same serial
    // follows. Rows without a serial are never excluded that way, since no serial can match them.
    // leftHalfWritten then filters the decoded rows further, after they are marked abandoned.
    const RunnerCheck check = m_runnerCheck();
    std::vector<HistoryRow> out;
    if (auto p = c.select(sql, {}, [&](const ResultRow& r) {
            HistoryRow row = entryFromRow(r);
            if (isAbandoned(row, check)) row.abandoned = true;
            if (leftHalfWritten(row)) out.push_back(std::move(row));
            return true;
        })) {
        problem = *p;
        return std::nullopt;
    }
    return out;
}

// halfWritten runs first, on its own connection, and its failure is reported through the same
// problem. Grouping by serial in the callback relies on both queries sorting by serial, so that
// the rows of one radio arrive together.
std::optional<std::vector<RadioSummary>> HistoryStoreQt::radios(StoreProblem& problem) const {
    if (m_url.off()) return std::vector<RadioSummary>{};
    const auto half = halfWritten(problem);
    if (!half) return std::nullopt;
    Connection c(*this);
    if (auto p = c.prepare(false)) {
        problem = *p;
        return std::nullopt;
    }
    // Each radio's two last entries (the second tells a bench's backup read
    // from a transfer of its own) and how many it has, the rows of a radio
    // one after another. SQLite reads them all from the radios' index in its
    // order, newest first, and this side counts; PostgreSQL counts and ranks
    // them itself and sends the two.
    const QString sql =
        c.sqlite()
            ? QStringLiteral("SELECT serial, NULL, id, time, operation, result, port, host, model FROM transfers "
                             "ORDER BY serial DESC, time DESC, id DESC")
            : QStringLiteral(
                  "SELECT serial, entries, id, time, operation, result, port, host, model FROM ("
                  "SELECT serial, id, time, operation, result, port, host, model, "
                  "COUNT(*) OVER (PARTITION BY serial) AS entries, "
                  "ROW_NUMBER() OVER (PARTITION BY serial ORDER BY time DESC, id DESC) AS place FROM transfers) AS ranked "
                  "WHERE place <= 2 ORDER BY serial, place");
    struct Radio {
        RadioSummary summary;
        int rows = 0;
        HistoryRow last, before;
    };
    std::vector<Radio> found;
    if (auto p = c.select(sql, {}, [&](const ResultRow& r) {
            const std::string serial = r.text(0);
            // A new group starts whenever the serial differs from the previous row's.
            if (found.empty() || found.back().summary.serial != serial) {
                found.emplace_back();
                found.back().summary.serial = serial;
            }
            Radio& radio = found.back();
            ++radio.rows;
            // With SQLite the column is NULL, so entries follows the running row count. For
            // example, a serial with five rows ends at 5, while only rows 1 and 2 fill last and
            // before. PostgreSQL sends the count itself and at most two rows.
            radio.summary.entries = r.isNull(1) ? radio.rows : static_cast<int>(r.number(1));
            if (radio.rows > 2) return true;
            // The first row of a radio is its newest (last), and the second is the one before it.
            HistoryRow& row = radio.rows == 1 ? radio.last : radio.before;
            row.id = r.number(2);
            row.time = r.text(3);
            // Texts that do not parse fall back to Read and Failed.
            row.operation = parseOperation(r.text(4)).value_or(Operation::Read);
            row.result = parseResult(r.text(5)).value_or(Result::Failed);
            row.port = r.text(6);
            row.host = r.text(7);
            row.model = r.text(8);
            return true;
        })) {
        problem = *p;
        return std::nullopt;
    }
    // Serials with a half-written entry; rows without a serial never mark a radio.
    std::set<std::string> halfWrittenRadios;
    for (const auto& row : *half)
        if (!row.serial.empty()) halfWrittenRadios.insert(row.serial);
    std::vector<Radio*> order;
    for (Radio& radio : found) {
        RadioSummary& r = radio.summary;
        // A bench reads its radio (the backup) after it began: the bench
        // is what the radio went through last.
        const HistoryRow& last = radio.before.id && isBenchBackup(radio.last, radio.before) ? radio.before : radio.last;
        // lastTime stays the newest row's time even when the bench row before it gives the
        // operation and result. A before.id of 0 means the radio had only one row.
        r.lastTime = radio.last.time;
        r.lastOperation = last.operation;
        r.lastResult = last.result;
        // The newest of the two rows that names a model.
        r.model = !radio.last.model.empty() ? radio.last.model : radio.before.model;
        r.halfWritten = halfWrittenRadios.contains(r.serial);
        order.push_back(&radio);
    }
    // A radio whose two last entries name no model: its newest entry that does.
    for (Radio* radio : order) {
        // Skipped when a model is already known, or when the radio has at most two entries, since
        // those were all read. An empty serial looks up the rows with a NULL serial. A query that
        // fails or finds nothing just leaves the model empty.
        if (!radio->summary.model.empty() || radio->summary.entries <= 2) continue;
        HistoryFilter f;
        f.serial = radio->summary.serial;
        f.unidentifiedOnly = f.serial.empty();
        QSqlQuery q(c.db());
        q.prepare(QStringLiteral("SELECT model FROM transfers WHERE %1 AND model <> '' ORDER BY time DESC, id DESC LIMIT 1")
                      .arg(f.unidentifiedOnly ? QStringLiteral("serial IS NULL") : QStringLiteral("serial = ?")));
        if (!f.unidentifiedOnly) q.addBindValue(qs(f.serial));
        if (q.exec() && q.next()) radio->summary.model = QueryRow(q).text(0);
    }
    // Most recently seen first; the radios that were not identified last.
    std::sort(order.begin(), order.end(), [](const Radio* a, const Radio* b) {
        // Radios without a serial sort after all the others. The rest are ordered by lastTime
        // descending, compared as text, with ties broken by the newest row's id. Only the pointers
        // are sorted, so `found` keeps its rows.
        if (a->summary.serial.empty() != b->summary.serial.empty()) return b->summary.serial.empty();
        return a->summary.lastTime != b->summary.lastTime ? a->summary.lastTime > b->summary.lastTime
                                                          : a->last.id > b->last.id;
    });
    std::vector<RadioSummary> out;
    out.reserve(order.size());
    for (const Radio* radio : order) out.push_back(radio->summary);
    return out;
}

// No recorded hash means there is nothing to check. A hash without an image reports the image as
// missing. Otherwise the image bytes are hashed and compared with the recorded hash as exact text,
// and a mismatch reports both values in the chosen language.
std::optional<std::string> imageDamage(const HistoryEntry& entry, Language language) {
    static constexpr Caption kDiffers{"its image does not match the SHA-256 recorded with it (recorded %1, found %2)",
                                      "其映像与记录的 SHA-256 不符（记录为 %1，实际为 %2）"};
    static constexpr Caption kMissing{"an image was recorded with it (SHA-256 %1), but the history holds none of 8192 bytes",
                                      "记录中有映像（SHA-256 %1），但历史记录中没有 8192 字节的映像"};
    if (entry.imageSha256.empty()) return std::nullopt;
    if (!entry.image) return fillCaption(kMissing, language, {entry.imageSha256});
    const std::string found =
        sha256Hex(std::string_view(reinterpret_cast<const char*>(entry.image->data()), entry.image->size()));
    if (found == entry.imageSha256) return std::nullopt;
    return fillCaption(kDiffers, language, {entry.imageSha256, found});
}

} // namespace zt::history
