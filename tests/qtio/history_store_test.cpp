// The history store on SQLite and on a real PostgreSQL server: what goes in
// comes out whole, the spool keeps what the store cannot take (each store's
// own, and a file leaves it only once the store committed its entry), a
// locked store holds no caller longer than its wait, an entry in progress is
// replaced by how its write ended and shown half-written once its program is
// gone, tables of a newer program are not written, writers at once lose
// nothing, the worker records off the caller's thread, and the old backups
// come in once. Lists come a page at a time in the order of the whole, the
// half-written writes and the radios are found by the store's indexes as the
// whole history says, older tables are upgraded keeping ids and images, an
// image that is not the one recorded is found, a damaged spool file is told
// once, a URL's parameters reach the driver, a settings file with a password
// is its owner's alone, and the test's server ends with the test.
#include "base/ini_settings_qt.h"
#include "history/entry_runner.h"
#include "history/history_json.h"
#include "history/history_places_qt.h"
#include "history/history_store_qt.h"
#include "history/history_worker_qt.h"
#include "tests/support/postgres_server.h"
#include "tests/support/test_app.h"
#include "tests/support/temp_dir.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zt::test {
namespace {

using namespace zt::history;

enum class Engine { Sqlite, Postgresql };

/// One server for every PostgreSQL test of this process; a database each.
PostgresServer& server() {
    static PostgresServer s;
    return s;
}

/// A store of its own for one test, and its spool.
class StoreBench {
public:
    explicit StoreBench(Engine engine) : m_engine(engine) {
        testApp();
        if (engine == Engine::Sqlite) {
            m_url = "sqlite:" + (dir / "history.sqlite").string();
            return;
        }
        static int databases = 0;
        m_database = "history" + std::to_string(++databases);
        if (server().problem().empty()) server().createDatabase(m_database);
        m_url = server().url(m_database);
    }
    /// Why the store cannot be used; empty when it can.
    std::string problem() const { return m_engine == Engine::Postgresql ? server().problem() : std::string(); }
    StoreUrl url() const { return *parseStoreUrl(m_url); }
    const std::string& urlText() const { return m_url; }
    std::filesystem::path spoolDir() const { return dir / "spool"; }
    std::unique_ptr<HistoryStoreQt> store() const { return std::make_unique<HistoryStoreQt>(url(), spoolDir()); }
    /// A store of this engine that cannot be reached.
    StoreUrl unreachable() const {
        if (m_engine == Engine::Sqlite) {
            std::ofstream(dir / "plain-file") << "x";
            return *parseStoreUrl("sqlite:" + (dir / "plain-file" / "history.sqlite").string());
        }
        return *parseStoreUrl(server().url(m_database + "_not_yet"));
    }
    /// Makes the unreachable store reachable.
    void makeReachable() const {
        if (m_engine == Engine::Postgresql) server().createDatabase(m_database + "_not_yet");
        else std::filesystem::remove(dir / "plain-file");
    }
    /// Runs SQL on the store directly, as another program would.
    bool sql(const QString& statement) const {
        bool ok = false;
        {
            QSqlDatabase db = connect("direct");
            ok = db.open() && QSqlQuery(db).exec(statement);
            db.close();
        }
        QSqlDatabase::removeDatabase("direct");
        return ok;
    }
    /// A connection of another program to the store, not yet open.
    QSqlDatabase connect(const QString& name) const {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_engine == Engine::Sqlite ? "QSQLITE" : "QPSQL", name);
        const StoreUrl u = url();
        if (m_engine == Engine::Sqlite) {
            db.setDatabaseName(QString::fromStdString(u.path));
        } else {
            db.setDatabaseName(QString::fromStdString(u.database));
            db.setUserName(QString::fromStdString(u.user));
            db.setHostName(QString::fromStdString(u.host));
        }
        return db;
    }
    /// The statements that make a store refuse every new entry, and take it back.
    QStringList refuseInserts() const {
        if (m_engine == Engine::Sqlite)
            return {"CREATE TRIGGER refuse BEFORE INSERT ON transfers BEGIN SELECT RAISE(ABORT, 'refused'); END"};
        return {"CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql",
                "CREATE TRIGGER refuse BEFORE INSERT ON transfers FOR EACH ROW EXECUTE FUNCTION refuse()"};
    }
    QString takeInsertsAgain() const { return "DROP TRIGGER refuse" + QString(m_engine == Engine::Sqlite ? "" : " ON transfers"); }
    /// What another program runs to hold every writer of the table off.
    QStringList lockTable() const {
        if (m_engine == Engine::Sqlite) return {"BEGIN EXCLUSIVE"};
        return {"BEGIN", "LOCK TABLE transfers IN ACCESS EXCLUSIVE MODE"};
    }

    TempDir dir;

private:
    Engine m_engine;
    std::string m_url;
    std::string m_database;
};

image::RadioImage imageOf(std::uint8_t fill) {
    image::RadioImage image;
    image.fill(fill);
    image[0x1D87] = 1;
    return image;
}

HistoryEntry entry(Operation op, Result result, const std::string& time, const std::string& serial = {}) {
    HistoryEntry e;
    e.operation = op;
    e.result = result;
    e.time = time;
    e.serial = serial;
    e.operatorName = "ann";
    e.host = "bench1";
    e.program = "3.10.0";
    return e;
}

/// Runs the event loop until `done` holds, for a minute at most; whether it did.
bool runEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60'000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

std::vector<std::int64_t> idsOf(const std::vector<HistoryEntry>& entries) {
    std::vector<std::int64_t> ids;
    for (const auto& e : entries) ids.push_back(e.id);
    return ids;
}

class HistoryStore : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        bench = std::make_unique<StoreBench>(GetParam());
        // The user data of the test (the list of imported backups) stays in its folder.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((bench->dir / "data").string()));
        ASSERT_EQ(bench->problem(), "");
    }
    std::unique_ptr<StoreBench> bench;
};

TEST_P(HistoryStore, EveryOperationAndResultComesBackWholeNewestFirst) {
    auto store = bench->store();
    HistoryEntry read = entry(Operation::Read, Result::Completed, "2026-12-01T09:00:00Z", "ZT640HN-0012345");
    read.progress = 100;
    read.image = imageOf(0x11);
    read.model = "6351";
    read.firmware = "V310";
    read.band = 1;
    read.port = "/dev/serial/by-id/usb-FTDI_cable-if00-port0";
    read.information = {{"SerialNumber", "ZT640HN-0012345"}, {"Seller", "Caf\xc3\xa9 Radio"}};
    HistoryEntry write = entry(Operation::Write, Result::Failed, "2026-12-02T09:00:00Z", "ZT640HN-0012345");
    write.reason = "Check Connection. Retry or Cancel?";
    write.progress = 26;
    write.image = imageOf(0x22);
    write.file = "/home/ann/club 100%.dat";
    write.fileSha256 = std::string(64, 'a');
    HistoryEntry cancelled = entry(Operation::Write, Result::Cancelled, "2026-12-03T09:00:00Z");
    cancelled.reason = "Transfer Cancelled.";
    cancelled.progress = 40;
    HistoryEntry verify = entry(Operation::Verify, Result::Failed, "2026-12-04T09:00:00Z", "OTHER-1");
    verify.reason = "The radio differs from the data written, first at address 0x1D87.";
    HistoryEntry info = entry(Operation::Info, Result::Completed, "2026-12-05T09:00:00Z", "OTHER-1");
    HistoryEntry band = entry(Operation::Band, Result::Completed, "2026-12-06T09:00:00Z");
    band.band = 0;

    std::vector<std::int64_t> ids;
    for (const HistoryEntry* e : {&read, &write, &cancelled, &verify, &info, &band}) {
        const RecordOutcome outcome = store->record(*e);
        ASSERT_TRUE(outcome.stored()) << outcome.problem;
        ids.push_back(outcome.id);
    }
    StoreProblem problem;
    const auto all = store->entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    EXPECT_EQ(idsOf(*all), (std::vector<std::int64_t>{ids[5], ids[4], ids[3], ids[2], ids[1], ids[0]}));

    const auto back = store->entry(ids[0], problem);
    ASSERT_TRUE(back && back->image);
    EXPECT_EQ(*back->image, *read.image);
    const std::string bytes(reinterpret_cast<const char*>(read.image->data()), read.image->size());
    EXPECT_EQ(back->imageSha256, sha256Hex(bytes));
    EXPECT_EQ(back->information, read.information);
    EXPECT_EQ(back->band, 1);
    EXPECT_EQ(back->port, read.port);
    const auto failed = store->entry(ids[1], problem);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->result, Result::Failed);
    EXPECT_EQ(failed->reason, write.reason);
    EXPECT_EQ(failed->progress, 26);
    EXPECT_EQ(failed->file, write.file);
    EXPECT_EQ(failed->band, std::nullopt);
    EXPECT_TRUE(failed->information.empty());
    const auto noImage = store->entry(ids[4], problem);
    ASSERT_TRUE(noImage);
    EXPECT_FALSE(noImage->image);
    EXPECT_EQ(noImage->imageSha256, "");
    EXPECT_EQ(noImage->progress, std::nullopt);
    EXPECT_FALSE(store->entry(ids[5] + 100, problem));
    EXPECT_EQ(problem.text, "");

    struct Case {
        const char* name;
        HistoryFilter filter;
        std::vector<std::int64_t> expected;
    };
    HistoryFilter bySerial, since, byOperation, byResult, bySearch, literalPercent, unidentified, until;
    bySerial.serial = "ZT640HN-0012345";
    since.since = "2026-12-05";
    byOperation.operation = Operation::Write;
    byResult.result = Result::Failed;
    bySearch.search = "CLUB";
    literalPercent.search = "%";
    unidentified.unidentifiedOnly = true;
    until.until = "2026-12-02";
    const Case cases[] = {
        {"serial", bySerial, {ids[1], ids[0]}},
        {"since a date", since, {ids[5], ids[4]}},
        {"operation", byOperation, {ids[2], ids[1]}},
        {"result", byResult, {ids[3], ids[1]}},
        {"search, any case", bySearch, {ids[1]}},
        {"search, % taken as it is", literalPercent, {ids[1]}},
        {"radios not identified", unidentified, {ids[5], ids[2]}},
        {"until", until, {ids[0]}},
    };
    for (const Case& c : cases) {
        const auto found = store->entries(c.filter, problem);
        ASSERT_TRUE(found) << c.name << ": " << problem.text;
        EXPECT_EQ(idsOf(*found), c.expected) << c.name;
    }
}

TEST_P(HistoryStore, RadiosShowTheirLastEntryAndAWriteThatStoppedPartWay) {
    auto store = bench->store();
    HistoryEntry done = entry(Operation::Write, Result::Completed, "2026-12-01T09:00:00Z", "A-1");
    done.progress = 100;
    HistoryEntry stopped = entry(Operation::Write, Result::Cancelled, "2026-12-02T09:00:00Z", "A-1");
    stopped.progress = 26;
    HistoryEntry readAfter = entry(Operation::Read, Result::Completed, "2026-12-03T09:00:00Z", "A-1");
    HistoryEntry bStopped = entry(Operation::Write, Result::Failed, "2026-12-01T09:00:00Z", "B-2");
    bStopped.progress = 50;
    HistoryEntry bDone = entry(Operation::Write, Result::Completed, "2026-12-02T10:00:00Z", "B-2");
    bDone.progress = 100;
    HistoryEntry unknown = entry(Operation::Read, Result::Completed, "2026-12-09T09:00:00Z");
    for (const auto* e : {&done, &stopped, &readAfter, &bStopped, &bDone, &unknown}) ASSERT_TRUE(store->record(*e).stored());

    StoreProblem problem;
    const auto radios = store->radios(problem);
    ASSERT_TRUE(radios) << problem.text;
    ASSERT_EQ(radios->size(), 3u);
    EXPECT_EQ((*radios)[0].serial, "A-1");
    EXPECT_EQ((*radios)[0].entries, 3);
    EXPECT_EQ((*radios)[0].lastOperation, Operation::Read);
    EXPECT_TRUE((*radios)[0].halfWritten);
    EXPECT_EQ((*radios)[1].serial, "B-2");
    EXPECT_FALSE((*radios)[1].halfWritten);
    // Radios that were not identified come last, as one group.
    EXPECT_EQ((*radios)[2].serial, "");
    EXPECT_EQ((*radios)[2].entries, 1);
}

TEST_P(HistoryStore, WhatTheStoreCannotTakeWaitsInTheSpoolAndIsAddedOnce) {
    HistoryStoreQt away(bench->unreachable(), bench->spoolDir());
    HistoryEntry first = entry(Operation::Read, Result::Completed, "2026-12-01T09:00:00Z", "S-1");
    first.image = imageOf(0x33);
    const RecordOutcome outcome = away.record(first);
    EXPECT_EQ(outcome.kind, RecordOutcome::Kind::Spooled);
    EXPECT_NE(outcome.problem, "");
    EXPECT_FALSE(outcome.newerSchema);
    ASSERT_EQ(away.spool().count(), 1u);
    // A copy of the spooled file, as if the program had stopped between
    // adding the entry and removing the file.
    const auto spooled = away.spool().waiting().front().file;
    std::filesystem::copy_file(spooled, bench->dir / "copy");

    bench->makeReachable();
    HistoryEntry second = entry(Operation::Write, Result::Completed, "2026-12-02T09:00:00Z", "S-1");
    ASSERT_TRUE(away.record(second).stored());
    EXPECT_EQ(away.spool().count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(spooled.parent_path())); // the store's folder goes with its last entry
    std::filesystem::create_directories(spooled.parent_path());
    std::filesystem::copy_file(bench->dir / "copy", spooled);
    EXPECT_EQ(away.catchUp(), std::nullopt);
    EXPECT_EQ(away.spool().count(), 0u);

    StoreProblem problem;
    const auto all = away.entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[1].time, first.time);
    const auto back = away.entry((*all)[1].id, problem);
    ASSERT_TRUE(back && back->image);
    EXPECT_EQ(*back->image, *first.image);
}

TEST_P(HistoryStore, TablesOfANewerProgramAreReadButNotWritten) {
    auto store = bench->store();
    ASSERT_TRUE(store->record(entry(Operation::Info, Result::Completed, "2026-12-01T09:00:00Z")).stored());
    ASSERT_TRUE(bench->sql(QStringLiteral("INSERT INTO zt_history_schema (version) VALUES (%1)").arg(kSchemaVersion + 1)));

    const RecordOutcome outcome = store->record(entry(Operation::Band, Result::Completed, "2026-12-02T09:00:00Z"));
    EXPECT_EQ(outcome.kind, RecordOutcome::Kind::Spooled);
    EXPECT_TRUE(outcome.newerSchema);
    StoreProblem problem;
    const auto all = store->entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ((*all)[0].operation, Operation::Info);
    EXPECT_EQ(store->spool().count(), 1u);
}

TEST_P(HistoryStore, TwoProgramsRecordingAtOnceLoseNoEntry) {
    constexpr int kEach = 120;
    bench->store()->catchUp(); // nothing waits; the writers race to make the tables
    QProcess a, b;
    const QStringList common{QString::fromStdString(bench->urlText())};
    a.start(ZT_HISTORY_WRITER, common + QStringList{QString::fromStdString((bench->dir / "spool-a").string()),
                                                    QString::number(kEach), "A"});
    b.start(ZT_HISTORY_WRITER, common + QStringList{QString::fromStdString((bench->dir / "spool-b").string()),
                                                    QString::number(kEach), "B"});
    ASSERT_TRUE(a.waitForFinished(120'000));
    ASSERT_TRUE(b.waitForFinished(120'000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    auto store = bench->store();
    StoreProblem problem;
    for (const char* serial : {"A", "B"}) {
        HistoryFilter f;
        f.serial = serial;
        const auto found = store->entries(f, problem);
        ASSERT_TRUE(found) << problem.text;
        EXPECT_EQ(found->size(), static_cast<std::size_t>(kEach)) << serial;
    }
}

TEST_P(HistoryStore, OneProgramRecordsTransfersOfSeveralPortsAtOnce) {
    constexpr int kEach = 40;
    auto store = bench->store();
    std::vector<std::thread> ports;
    std::atomic<int> stored{0};
    for (int port = 0; port < 3; ++port)
        ports.emplace_back([&, port] {
            for (int i = 0; i < kEach; ++i) {
                HistoryEntry e = entry(Operation::Bench, Result::Completed, "", "P" + std::to_string(port));
                e.image = imageOf(static_cast<std::uint8_t>(i));
                if (store->record(e).stored()) ++stored;
            }
        });
    for (auto& t : ports) t.join();
    EXPECT_EQ(stored.load(), 3 * kEach);
    StoreProblem problem;
    const auto all = store->entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    EXPECT_EQ(all->size(), static_cast<std::size_t>(3 * kEach));
}

TEST_P(HistoryStore, TheOldBackupsComeInOnceAndStayWhereTheyWere) {
    const auto folder = bench->dir / "backups";
    std::filesystem::create_directories(folder);
    const auto write = [&](const std::string& name, std::size_t size, char fill) {
        std::ofstream(folder / name, std::ios::binary) << std::string(size, fill);
    };
    write("20261201-101500.img", 8192, 'a');
    write("20261201-101500-2.img", 8192, 'b');
    write("renamed by hand.img", 8192, 'c');
    write("20261202-101500.img", 100, 'd'); // no image: left out
    write("notes.txt", 8192, 'e');
    auto store = bench->store();
    const QString dir = QString::fromStdString(folder.string());
    ASSERT_EQ(importOldBackups(*store, dir), std::nullopt);
    ASSERT_EQ(importOldBackups(*store, dir), std::nullopt);
    // Even without the note of the first import, nothing comes in twice.
    std::filesystem::remove(bench->dir / "data" / "ZT_640HN" / "history-imported");
    ASSERT_EQ(importOldBackups(*store, dir), std::nullopt);

    StoreProblem problem;
    const auto all = store->entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    ASSERT_EQ(all->size(), 3u);
    for (const auto& e : *all) {
        EXPECT_EQ(e.operation, Operation::Read);
        EXPECT_EQ(e.result, Result::Completed);
        EXPECT_EQ(e.serial, "");
        EXPECT_EQ(e.imageSha256.size(), 64u);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 5);
}

TEST_P(HistoryStore, TheTablesOfTheFirstVersionAreUpgradedWithTheirEntries) {
    // The tables as the first version made them, with one entry.
    const bool sqlite = GetParam() == Engine::Sqlite;
    const QString id = sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    const QStringList first = {
        "CREATE TABLE zt_history_schema (version INTEGER NOT NULL)",
        "INSERT INTO zt_history_schema (version) VALUES (1)",
        "CREATE TABLE transfers (id " + id +
            ", uid TEXT NOT NULL UNIQUE, time TEXT NOT NULL, operation TEXT NOT NULL, result TEXT NOT NULL, "
            "reason TEXT NOT NULL DEFAULT '', progress INTEGER, serial TEXT, model TEXT, firmware TEXT, band INTEGER, "
            "port TEXT, file TEXT, file_sha256 TEXT, image " + (sqlite ? "BLOB" : "BYTEA") +
            ", image_sha256 TEXT, information TEXT, operator TEXT, host TEXT, program TEXT)",
        "INSERT INTO transfers (uid, time, operation, result, progress, serial) "
        "VALUES ('old-1', '2026-11-01T09:00:00Z', 'write', 'cancelled', 30, 'OLD-1')",
    };
    for (const QString& statement : first) ASSERT_TRUE(bench->sql(statement)) << statement.toStdString();

    auto store = bench->store();
    ASSERT_TRUE(store->record(entry(Operation::Write, Result::InProgress, utcNowText(), "NEW-1")).stored());
    StoreProblem problem;
    const auto all = store->entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[1].uid, "old-1");
    EXPECT_EQ((*all)[1].result, Result::Cancelled);
    EXPECT_FALSE((*all)[1].abandoned);
    EXPECT_EQ((*all)[0].result, Result::InProgress);
    EXPECT_EQ((*all)[0].runnerPid, currentPid());
    const auto radios = store->radios(problem);
    ASSERT_TRUE(radios) << problem.text;
    ASSERT_EQ(radios->size(), 2u);
    EXPECT_TRUE((*radios)[1].halfWritten);
    {
        QSqlDatabase db = bench->connect("version");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT MAX(version) FROM zt_history_schema") && q.next());
        EXPECT_EQ(q.value(0).toInt(), kSchemaVersion);
    }
    QSqlDatabase::removeDatabase("version");
}

TEST_P(HistoryStore, EachStoreTakesOnlyTheEntriesMeantForIt) {
    const StoreUrl awayUrl = bench->unreachable();
    HistoryStoreQt away(awayUrl, bench->spoolDir());
    const RecordOutcome spooled = away.record(entry(Operation::Read, Result::Completed, "2026-12-01T09:00:00Z", "FOR-AWAY"));
    ASSERT_EQ(spooled.kind, RecordOutcome::Kind::Spooled);

    // Another store of the same user, with the same spool folder: it records
    // its own entry and leaves the other's waiting.
    auto here = bench->store();
    ASSERT_TRUE(here->record(entry(Operation::Read, Result::Completed, "2026-12-02T09:00:00Z", "FOR-HERE")).stored());
    StoreProblem problem;
    auto all = here->entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ((*all)[0].serial, "FOR-HERE");
    EXPECT_EQ(here->spool().count(), 0u);
    EXPECT_EQ(away.spool().count(), 1u);
    EXPECT_NE(away.spool().dir(), here->spool().dir());
    EXPECT_EQ(away.spool().dir().parent_path(), bench->spoolDir());

    // Its own store, once back, takes it.
    bench->makeReachable();
    EXPECT_EQ(away.catchUp(), std::nullopt);
    all = away.entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ((*all)[0].serial, "FOR-AWAY");
    EXPECT_EQ((*all)[0].uid, spooled.uid);

    // What earlier versions spooled, naming no store, belongs to the store of
    // the settings file: another store leaves it, that one takes it.
    HistoryEntry old = entry(Operation::Write, Result::Completed, "2026-11-30T09:00:00Z", "OLD");
    old.uid = newEntryUid();
    std::filesystem::create_directories(spoolFolder());
    const auto oldFile = spoolFolder() / ("20261130T090000Z-" + old.uid + ".entry");
    std::ofstream(oldFile) << spoolText(old);
    const auto count = [&](HistoryStoreQt& store, const char* serial) {
        HistoryFilter f;
        f.serial = serial;
        const auto found = store.entries(f, problem);
        return found ? found->size() : 99u;
    };
    const auto otherOpened = openHistoryStore(away.url(), {bench->url(), Language::English});
    otherOpened->catchUp();
    EXPECT_EQ(count(*otherOpened, "OLD"), 0u);
    EXPECT_TRUE(std::filesystem::exists(oldFile));
    const auto settingsOpened = openHistoryStore(bench->url(), {bench->url(), Language::English});
    settingsOpened->catchUp();
    EXPECT_EQ(count(*settingsOpened, "OLD"), 1u);
    EXPECT_FALSE(std::filesystem::exists(oldFile));
    EXPECT_EQ(settingsOpened->spool().count(), 0u);
}

TEST_P(HistoryStore, ASpoolFileLeavesOnlyOnceTheStoreCommittedItsEntry) {
    auto store = bench->store();
    ASSERT_TRUE(store->record(entry(Operation::Info, Result::Completed, "2026-12-01T09:00:00Z")).stored());
    const RecordOutcome kept = store->recordAhead(entry(Operation::Read, Result::Completed, "2026-12-02T09:00:00Z", "S-1"));
    ASSERT_EQ(kept.kind, RecordOutcome::Kind::Queued);
    ASSERT_EQ(store->spool().count(), 1u);
    for (const QString& statement : bench->refuseInserts()) ASSERT_TRUE(bench->sql(statement)) << statement.toStdString();

    const auto refused = store->catchUp();
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->text.find("refused"), std::string::npos) << refused->text;
    ASSERT_EQ(store->spool().count(), 1u);
    EXPECT_EQ(store->spool().waiting().front().entry.uid, kept.uid);
    const RecordOutcome another = store->record(entry(Operation::Band, Result::Completed, "2026-12-03T09:00:00Z"));
    EXPECT_EQ(another.kind, RecordOutcome::Kind::Spooled);
    EXPECT_EQ(store->spool().count(), 2u);

    ASSERT_TRUE(bench->sql(bench->takeInsertsAgain()));
    EXPECT_EQ(store->catchUp(), std::nullopt);
    EXPECT_EQ(store->spool().count(), 0u);
    StoreProblem problem;
    const auto all = store->entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    EXPECT_EQ(all->size(), 3u);
}

TEST_P(HistoryStore, ALockedStoreHoldsNoCallerLongerThanItsWait) {
    auto store = std::shared_ptr<HistoryStoreQt>(bench->store());
    ASSERT_TRUE(store->record(entry(Operation::Info, Result::Completed, "2026-12-01T09:00:00Z")).stored());
    // Another program takes the table and keeps it until this test lets go.
    {
        QSqlDatabase holder = bench->connect("holder");
        ASSERT_TRUE(holder.open()) << holder.lastError().text().toStdString();
        for (const QString& statement : bench->lockTable()) {
            QSqlQuery q(holder);
            ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
        }

        // Recording returns, with the entry spooled, while the lock is held.
        auto recording = std::async(std::launch::async, [&] {
            return store->record(entry(Operation::Write, Result::Completed, "2026-12-02T09:00:00Z", "LOCKED"));
        });
        ASSERT_EQ(recording.wait_for(std::chrono::seconds(120)), std::future_status::ready)
            << "recording did not return while the table was locked";
        const RecordOutcome outcome = recording.get();
        EXPECT_EQ(outcome.kind, RecordOutcome::Kind::Spooled);
        EXPECT_NE(outcome.problem, "");

        // The worker hands over at once; ending it leaves what the store did not take in the spool.
        {
            HistoryWorkerQt worker(store);
            for (int i = 0; i < 3; ++i) {
                const RecordOutcome queued = worker.record(
                    entry(Operation::Bench, Result::Completed, "2026-12-03T09:00:0" + std::to_string(i) + "Z", "LOCKED"));
                EXPECT_EQ(queued.kind, RecordOutcome::Kind::Queued);
            }
            EXPECT_FALSE(worker.finish(std::chrono::milliseconds(100)));
            EXPECT_EQ(worker.pending(), 0u);
            EXPECT_EQ(worker.record(entry(Operation::Band, Result::Completed, "2026-12-04T09:00:00Z", "LOCKED")).kind,
                      RecordOutcome::Kind::Spooled);
        }
        EXPECT_EQ(store->spool().count(), 5u);
        QSqlQuery(holder).exec("ROLLBACK");
        holder.close();
    }
    QSqlDatabase::removeDatabase("holder");

    // The lock gone, the next call adds them all.
    ASSERT_TRUE(store->record(entry(Operation::Read, Result::Completed, "2026-12-05T09:00:00Z", "LOCKED")).stored());
    EXPECT_EQ(store->spool().count(), 0u);
    HistoryFilter locked;
    locked.serial = "LOCKED";
    StoreProblem problem;
    const auto all = store->entries(locked, problem);
    ASSERT_TRUE(all) << problem.text;
    EXPECT_EQ(all->size(), 6u);
}

TEST_P(HistoryStore, AnEntryInProgressIsReplacedByHowItsWriteEndedKeepingItsId) {
    auto store = bench->store();
    HistoryEntry ahead = entry(Operation::Write, Result::InProgress, utcNowText(), "W-1");
    ahead.uid = newEntryUid();
    ahead.host = hostName();
    ahead.progress = 0;
    const RecordOutcome first = store->record(ahead);
    ASSERT_TRUE(first.stored()) << first.problem;
    StoreProblem problem;
    auto stored = store->entry(first.id, problem);
    ASSERT_TRUE(stored) << problem.text;
    EXPECT_EQ(stored->result, Result::InProgress);
    EXPECT_EQ(stored->runnerPid, currentPid());
    EXPECT_EQ(stored->runnerStart, runnerMark(currentPid()));
    EXPECT_FALSE(stored->abandoned);

    HistoryEntry done = entry(Operation::Write, Result::Completed, ahead.time, "W-1");
    done.uid = ahead.uid;
    done.progress = 100;
    done.image = imageOf(0x44);
    const RecordOutcome second = store->record(done);
    ASSERT_TRUE(second.stored()) << second.problem;
    EXPECT_EQ(second.id, first.id);
    // A copy of the entry in progress that comes in late changes nothing.
    EXPECT_EQ(store->record(ahead).id, first.id);
    auto all = store->entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    ASSERT_EQ(all->size(), 1u);
    stored = store->entry(first.id, problem);
    ASSERT_TRUE(stored && stored->image);
    EXPECT_EQ(stored->result, Result::Completed);
    EXPECT_EQ(stored->progress, 100);
    EXPECT_EQ(stored->runnerPid, 0);

    // While the store is away the spool holds one file for the uid, and
    // the store gets how the write ended.
    HistoryStoreQt away(bench->unreachable(), bench->spoolDir());
    HistoryEntry aheadAway = entry(Operation::Write, Result::InProgress, "2026-12-02T09:00:00Z", "W-2");
    const RecordOutcome kept = away.recordAhead(aheadAway);
    ASSERT_EQ(kept.kind, RecordOutcome::Kind::Queued);
    HistoryEntry doneAway = entry(Operation::Write, Result::Cancelled, "2026-12-02T09:00:00Z", "W-2");
    doneAway.uid = kept.uid;
    doneAway.progress = 26;
    EXPECT_EQ(away.record(doneAway).kind, RecordOutcome::Kind::Spooled);
    EXPECT_EQ(away.spool().count(), 1u);
    bench->makeReachable();
    EXPECT_EQ(away.catchUp(), std::nullopt);
    all = away.entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ((*all)[0].result, Result::Cancelled);
    EXPECT_EQ((*all)[0].progress, 26);
}

/// A process that ran on this PC and has ended: its pid and its mark.
std::pair<std::int64_t, std::string> endedProcess() {
    int gate[2];
    if (pipe(gate) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        char c;
        close(gate[1]);
        [[maybe_unused]] auto n = read(gate[0], &c, 1);
        _exit(0);
    }
    close(gate[0]);
    const std::string mark = runnerMark(child);
    close(gate[1]);
    waitpid(child, nullptr, 0);
    return {child, mark};
}

TEST_P(HistoryStore, AWriteWhoseProgramEndedIsHalfWrittenAndCompletedAtTheNextStart) {
    auto store = bench->store();
    const std::string host = hostName();
    const auto [endedPid, endedMark] = endedProcess();
    ASSERT_NE(endedMark, "");
    const std::string now = utcNowText();
    const std::string old = utcTimeText(*utcSeconds(now) - 20 * 60);
    const auto inProgress = [&](Operation op, const std::string& serial, const std::string& on, std::int64_t pid,
                                const std::string& mark, const std::string& time) {
        HistoryEntry e = entry(op, Result::InProgress, time, serial);
        e.host = on;
        e.runnerPid = pid;
        e.runnerStart = mark;
        e.progress = 0;
        return e;
    };
    struct Case {
        HistoryEntry entry;
        bool abandoned;     ///< as every reader sees it
        bool closedAtStart; ///< completed as failed when a program of this PC opens the store
    };
    const Case cases[] = {
        {inProgress(Operation::Write, "ENDED", host, endedPid, endedMark, now), true, true},
        {inProgress(Operation::Bench, "BENCH-ENDED", host, endedPid, endedMark, now), true, true},
        {inProgress(Operation::Write, "RUNNING", host, currentPid(), runnerMark(currentPid()), now), false, false},
        {inProgress(Operation::Write, "ELSEWHERE-OLD", "other-pc", 4242, "x/1", old), true, false},
        {inProgress(Operation::Write, "ELSEWHERE-NOW", "other-pc", 4242, "x/1", now), false, false},
    };
    std::vector<std::int64_t> ids;
    for (const Case& c : cases) {
        const RecordOutcome outcome = store->record(c.entry);
        ASSERT_TRUE(outcome.stored()) << outcome.problem;
        ids.push_back(outcome.id);
    }
    // A bench write that stopped part way, and one in progress in the spool
    // of a store that cannot be reached, its program gone too.
    HistoryEntry benchStopped = entry(Operation::Bench, Result::Failed, now, "BENCH-STOPPED");
    benchStopped.progress = 40;
    ASSERT_TRUE(store->record(benchStopped).stored());
    HistoryStoreQt away(bench->unreachable(), bench->spoolDir());
    ASSERT_EQ(away.recordAhead(inProgress(Operation::Write, "SPOOLED", host, endedPid, endedMark, now)).kind,
              RecordOutcome::Kind::Queued);

    const auto check = [&](const char* when, bool afterStart) {
        SCOPED_TRACE(when);
        StoreProblem problem;
        const auto all = store->entries({}, problem);
        ASSERT_TRUE(all) << problem.text;
        const auto radios = store->radios(problem);
        ASSERT_TRUE(radios) << problem.text;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.entry.serial);
            const auto e = std::find_if(all->begin(), all->end(), [&](const auto& x) { return x.id == ids[i]; });
            ASSERT_NE(e, all->end());
            EXPECT_EQ(e->abandoned, c.abandoned);
            EXPECT_EQ(halfWrittenMarks({*e}).front(), c.abandoned);
            const bool closed = afterStart && c.closedAtStart;
            EXPECT_EQ(e->result, closed ? Result::Failed : Result::InProgress);
            EXPECT_EQ(e->reason, closed ? abandonedReason(Language::Chinese) : "");
            const auto r = std::find_if(radios->begin(), radios->end(), [&](const auto& x) { return x.serial == c.entry.serial; });
            ASSERT_NE(r, radios->end());
            EXPECT_EQ(r->halfWritten, c.abandoned);
            EXPECT_EQ(r->lastResult, e->result);
            EXPECT_EQ(store->entry(ids[i], problem)->abandoned, c.abandoned);
        }
        const auto r = std::find_if(radios->begin(), radios->end(), [](const auto& x) { return x.serial == "BENCH-STOPPED"; });
        ASSERT_NE(r, radios->end());
        EXPECT_TRUE(r->halfWritten);
    };
    check("as recorded", false);
    // A program of this PC starts: it completes what its own PC left.
    const auto opened = openHistoryStore(bench->url(), {std::nullopt, Language::Chinese});
    check("after a start", true);
    int closed = 0;
    EXPECT_EQ(store->closeAbandoned(abandonedReason(Language::Chinese), &closed), std::nullopt);
    EXPECT_EQ(closed, 0);

    // In the spool too.
    bench->makeReachable();
    EXPECT_EQ(away.closeAbandoned(abandonedReason(Language::English), &closed), std::nullopt);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(away.catchUp(), std::nullopt);
    StoreProblem problem;
    const auto spooled = away.entries({}, problem);
    ASSERT_TRUE(spooled && spooled->size() == 1u) << problem.text;
    EXPECT_EQ((*spooled)[0].result, Result::Failed);
    EXPECT_TRUE((*spooled)[0].abandoned);
    EXPECT_EQ((*spooled)[0].reason, "The program ended during the write: the radio is half-written.");
}

TEST_P(HistoryStore, AProgramKilledDuringAWriteLeavesItsEntryHalfWritten) {
    bench->store()->catchUp(); // the tables are made
    // Another program records its write ahead, as before the first block, and is killed.
    QProcess killed;
    killed.start(ZT_HISTORY_WRITER, {QString::fromStdString(bench->urlText()), QString::fromStdString(spoolFolder().string()),
                                     "ahead", "KILLED"});
    ASSERT_TRUE(killed.waitForFinished(60'000)) << "waited for the writer to be killed";
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardError().toStdString();

    const auto opened = openHistoryStore(bench->url(), {std::nullopt, Language::English});
    EXPECT_EQ(opened->catchUp(), std::nullopt);
    HistoryFilter f;
    f.serial = "KILLED";
    StoreProblem problem;
    const auto found = opened->entries(f, problem);
    ASSERT_TRUE(found) << problem.text;
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].operation, Operation::Write);
    EXPECT_EQ((*found)[0].result, Result::Failed);
    EXPECT_TRUE((*found)[0].abandoned);
    EXPECT_EQ((*found)[0].reason, abandonedReason(Language::English));
    const auto radios = opened->radios(problem);
    ASSERT_TRUE(radios && !radios->empty()) << problem.text;
    EXPECT_EQ(radios->front().serial, "KILLED");
    EXPECT_TRUE(radios->front().halfWritten);
}

TEST_P(HistoryStore, TheWorkerRecordsOffTheCallersThreadAndKeepsEachTransfersOrder) {
    auto store = std::shared_ptr<HistoryStoreQt>(bench->store());
    HistoryWorkerQt worker(store);
    std::vector<RecordOutcome> outcomes;
    std::vector<QThread*> threads;
    QObject::connect(&worker, &HistoryWorkerQt::recorded, [&](const RecordOutcome& o) {
        outcomes.push_back(o);
        threads.push_back(QThread::currentThread());
    });

    // Two ports at once: each an entry in progress, kept on the disk before
    // the call returns, then how its write ended.
    std::vector<std::string> uids;
    for (const char* serial : {"P-1", "P-2"}) {
        const RecordOutcome ahead = worker.recordAhead(entry(Operation::Bench, Result::InProgress, "", serial));
        ASSERT_EQ(ahead.kind, RecordOutcome::Kind::Queued);
        ASSERT_FALSE(ahead.uid.empty());
        uids.push_back(ahead.uid);
    }
    for (std::size_t i = 0; i < uids.size(); ++i) {
        HistoryEntry done = entry(Operation::Bench, Result::Completed, "", "P-" + std::to_string(i + 1));
        done.uid = uids[i];
        done.progress = 100;
        EXPECT_EQ(worker.record(done).kind, RecordOutcome::Kind::Queued);
    }
    ASSERT_TRUE(runEventsUntil([&] { return outcomes.size() >= 4; })) << "waited for the four outcomes";
    ASSERT_EQ(outcomes.size(), 4u);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].kind, RecordOutcome::Kind::Stored) << outcomes[i].problem;
        EXPECT_EQ(threads[i], QThread::currentThread());
    }
    EXPECT_EQ(outcomes[0].uid, uids[0]);
    EXPECT_EQ(outcomes[2].uid, uids[0]);
    EXPECT_EQ(outcomes[2].id, outcomes[0].id);
    EXPECT_TRUE(worker.finish());
    StoreProblem problem;
    const auto all = store->entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    ASSERT_EQ(all->size(), 2u);
    for (const auto& e : *all) EXPECT_EQ(e.result, Result::Completed) << e.serial;
    EXPECT_EQ(store->spool().count(), 0u);
}

/// A history of many radios and many kinds of entries, newest last, for
/// what the store finds by its indexes to be held against what the whole
/// list says: writes and bench writes stopped, failed, completed, in
/// progress of a program gone, several entries of one second.
std::vector<HistoryEntry> variedHistory() {
    std::vector<HistoryEntry> out;
    std::uint32_t seed = 12345;
    const auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const char* serials[] = {"", "R-1", "R-2", "R-3", "R-4"};
    const Operation ops[] = {Operation::Read, Operation::Write, Operation::Bench, Operation::Verify, Operation::Info,
                             Operation::Write};
    const Result results[] = {Result::Completed, Result::Failed, Result::Cancelled, Result::Completed};
    for (int i = 0; i < 90; ++i) {
        // Three entries a minute, the last two of a minute in the same second.
        const int minute = i / 3, second = i % 3 == 0 ? 0 : 30;
        char time[32];
        std::snprintf(time, sizeof time, "2026-12-%02dT%02d:%02d:%02dZ", 1 + minute / 60, 8 + minute / 60 % 2,
                      minute % 60, second);
        HistoryEntry e = entry(ops[next(6)], results[next(4)], time, serials[next(5)]);
        e.uid = "varied-" + std::to_string(i);
        e.port = "/dev/ttyUSB" + std::to_string(next(2));
        if (e.operation == Operation::Write || e.operation == Operation::Bench) e.progress = next(3) * 50;
        if (next(15) == 0) {
            // A write whose program is gone (long ago, on another PC).
            e.operation = Operation::Write;
            e.result = Result::InProgress;
            e.progress = 0;
            e.host = "elsewhere";
        }
        out.push_back(e);
    }
    return out;
}

TEST_P(HistoryStore, AListComesAPageAtATimeAndTheHalfWrittenAreFoundByTheirIndexes) {
    auto store = bench->store();
    ASSERT_EQ(store->add(variedHistory()), std::nullopt);
    StoreProblem problem;
    const auto all = store->entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    ASSERT_EQ(all->size(), 90u);

    struct Case {
        const char* name;
        HistoryFilter filter;
    };
    HistoryFilter radio, writes, unidentified;
    radio.serial = "R-2";
    writes.operation = Operation::Write;
    unidentified.unidentifiedOnly = true;
    for (const Case& c : {Case{"all", {}}, Case{"one radio", radio}, Case{"writes", writes}, Case{"not identified", unidentified}}) {
        const auto whole = store->rows(c.filter, problem);
        ASSERT_TRUE(whole) << c.name << ": " << problem.text;
        EXPECT_EQ(store->count(c.filter, problem), static_cast<std::int64_t>(whole->size())) << c.name;
        // Page after page, each after the last row of the one before: the whole list once.
        std::vector<std::int64_t> paged;
        HistoryFilter page = c.filter;
        page.limit = 7;
        for (int pages = 0; pages < 100; ++pages) {
            const auto rows = store->rows(page, problem);
            ASSERT_TRUE(rows) << c.name << ": " << problem.text;
            for (const auto& r : *rows) paged.push_back(r.id);
            if (rows->size() < 7u) break;
            page.after = std::make_pair(rows->back().time, rows->back().id);
        }
        std::vector<std::int64_t> ids;
        for (const auto& r : *whole) ids.push_back(r.id);
        EXPECT_EQ(paged, ids) << c.name;
    }
    // A reader that has enough stops the list.
    int taken = 0;
    EXPECT_EQ(store->eachEntry({}, [&](const HistoryRow&) { return ++taken < 5; }), std::nullopt);
    EXPECT_EQ(taken, 5);

    // What the store finds by its indexes is what the whole history says.
    const auto half = store->halfWritten(problem);
    ASSERT_TRUE(half) << problem.text;
    std::set<std::int64_t> found;
    for (const auto& r : *half) found.insert(r.id);
    const auto expectedIds = halfWrittenIds(*all);
    const std::set<std::int64_t> expected(expectedIds.begin(), expectedIds.end());
    EXPECT_EQ(found, expected);
    EXPECT_GE(expected.size(), 3u); // the history holds enough of them to tell
    const auto radios = store->radios(problem);
    ASSERT_TRUE(radios) << problem.text;
    for (const auto& r : *radios) {
        bool marked = false;
        for (const auto& e : *all) marked = marked || (!r.serial.empty() && e.serial == r.serial && expected.contains(e.id));
        EXPECT_EQ(r.halfWritten, marked) << r.serial;
    }
}

TEST_P(HistoryStore, AListLongerThanTheStoreSendsAtOnceComesWholeInOrder) {
    auto store = bench->store();
    std::vector<HistoryEntry> many;
    for (int i = 0; i < 4321; ++i) {
        HistoryEntry e = entry(Operation::Read, Result::Completed, utcTimeText(1'796'000'000 + i / 2), i % 3 ? "L-1" : "");
        e.uid = "long-" + std::to_string(i);
        e.file = i == 7 ? "it's \\ \"quoted\"" : "";
        many.push_back(e);
    }
    ASSERT_EQ(store->add(many), std::nullopt);
    for (const bool oneRadio : {false, true}) {
        HistoryFilter f;
        if (oneRadio) f.serial = "L-1";
        std::int64_t listed = 0;
        HistoryRow previous;
        bool ordered = true;
        EXPECT_EQ(store->eachEntry(f, [&](const HistoryRow& r) {
            ordered = ordered && (listed == 0 || r.time < previous.time || (r.time == previous.time && r.id < previous.id));
            previous = r;
            ++listed;
            return true;
        }, HistoryStoreQt::Listed::Lines),
                  std::nullopt);
        EXPECT_EQ(listed, oneRadio ? 2880 : 4321);
        EXPECT_TRUE(ordered);
    }
    HistoryFilter quoted;
    quoted.search = "it's \\ \"quoted";
    StoreProblem problem;
    const auto found = store->rows(quoted, problem);
    ASSERT_TRUE(found) << problem.text;
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].file, "it's \\ \"quoted\"");
}

TEST_P(HistoryStore, RadiosNameTheBenchNotItsBackupReadAsTheLastOperation) {
    auto store = bench->store();
    HistoryEntry b = entry(Operation::Bench, Result::Completed, "2026-12-13T05:00:00Z", "ZT-1");
    b.port = "/dev/ttyUSB0";
    b.progress = 100;
    b.uid = newEntryUid();
    HistoryEntry backup = entry(Operation::Read, Result::Completed, "2026-12-13T05:00:02Z", "ZT-1");
    backup.port = b.port;
    backup.uid = newEntryUid();
    ASSERT_EQ(store->add({b, backup}), std::nullopt);
    StoreProblem problem;
    auto radios = store->radios(problem);
    ASSERT_TRUE(radios && radios->size() == 1u) << problem.text;
    EXPECT_EQ(radios->front().lastOperation, Operation::Bench);
    EXPECT_EQ(radios->front().lastTime, backup.time);
    EXPECT_EQ(radios->front().entries, 2);
    EXPECT_EQ(radios->front().model, "");

    // A read of its own, later: that is the last.
    HistoryEntry later = entry(Operation::Read, Result::Failed, "2026-12-13T07:00:00Z", "ZT-1");
    later.port = b.port;
    ASSERT_TRUE(store->record(later).stored());
    radios = store->radios(problem);
    ASSERT_TRUE(radios && radios->size() == 1u) << problem.text;
    EXPECT_EQ(radios->front().lastOperation, Operation::Read);
    EXPECT_EQ(radios->front().lastResult, Result::Failed);
}

TEST_P(HistoryStore, TablesOfTheSecondVersionAreUpgradedKeepingIdsAndImages) {
    const bool sqlite = GetParam() == Engine::Sqlite;
    const QString id = sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    // The tables as the second version left them: the image in the middle of a row.
    const QStringList second = {
        "CREATE TABLE zt_history_schema (version INTEGER NOT NULL)",
        "INSERT INTO zt_history_schema (version) VALUES (1)",
        "INSERT INTO zt_history_schema (version) VALUES (2)",
        "CREATE TABLE transfers (id " + id +
            ", uid TEXT NOT NULL UNIQUE, time TEXT NOT NULL, operation TEXT NOT NULL, result TEXT NOT NULL, "
            "reason TEXT NOT NULL DEFAULT '', progress INTEGER, serial TEXT, model TEXT, firmware TEXT, band INTEGER, "
            "port TEXT, file TEXT, file_sha256 TEXT, image " + (sqlite ? "BLOB" : "BYTEA") +
            ", image_sha256 TEXT, information TEXT, operator TEXT, host TEXT, program TEXT, runner_pid BIGINT, "
            "runner_start TEXT, abandoned INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX transfers_by_time ON transfers (time)",
        "CREATE INDEX transfers_by_serial ON transfers (serial, time)",
        "CREATE INDEX transfers_in_progress ON transfers (host) WHERE result = 'in-progress'",
    };
    for (const QString& statement : second) ASSERT_TRUE(bench->sql(statement)) << statement.toStdString();
    const image::RadioImage image = imageOf(0x5A);
    const QByteArray bytes(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    {
        QSqlDatabase db = bench->connect("second");
        ASSERT_TRUE(db.open());
        for (const char* uid : {"old-1", "old-2"}) {
            QSqlQuery q(db);
            q.prepare("INSERT INTO transfers (uid, time, operation, result, progress, serial, image, image_sha256, "
                      "information) VALUES (?, '2026-11-01T09:00:00Z', 'read', 'completed', 100, 'OLD-1', ?, ?, ?)");
            q.addBindValue(QString(uid));
            q.addBindValue(bytes);
            q.addBindValue(QString::fromStdString(sha256Hex(bytes.toStdString())));
            q.addBindValue(QStringLiteral("{\"SerialNumber\": \"OLD-1\"}"));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase("second");

    auto store = bench->store();
    const RecordOutcome added = store->record(entry(Operation::Info, Result::Completed, "2026-12-01T09:00:00Z", "NEW-1"));
    ASSERT_TRUE(added.stored()) << added.problem;
    StoreProblem problem;
    const auto all = store->rows({}, problem);
    ASSERT_TRUE(all && all->size() == 3u) << problem.text;
    EXPECT_GT(added.id, (*all)[1].id);
    EXPECT_GT(added.id, (*all)[2].id);
    const auto old = store->entry((*all)[2].id, problem);
    ASSERT_TRUE(old && old->image) << problem.text;
    EXPECT_EQ(*old->image, image);
    EXPECT_EQ(imageDamage(*old, Language::English), std::nullopt);
    EXPECT_EQ(old->information, (InformationFields{{"SerialNumber", "OLD-1"}}));

    // The indexes of a new store, and (SQLite) the image last in a row.
    const auto schema = [&](const StoreBench& of) {
        QStringList out;
        {
            QSqlDatabase db = of.connect("schema");
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sqlite ? "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'transfers' "
                                        "AND name NOT LIKE 'sqlite_%' ORDER BY name"
                                      : "SELECT indexname FROM pg_indexes WHERE tablename = 'transfers' "
                                        "AND indexname <> 'transfers_pkey' AND indexname <> 'transfers_uid_key' "
                                        "ORDER BY indexname"));
            while (q.next()) out << q.value(0).toString();
            if (sqlite) {
                EXPECT_TRUE(q.exec("PRAGMA table_info(transfers)"));
                QString last;
                while (q.next()) last = q.value(1).toString();
                out << "last column: " + last;
            }
        }
        QSqlDatabase::removeDatabase("schema");
        return out;
    };
    StoreBench fresh(GetParam());
    fresh.store()->catchUp();
    ASSERT_TRUE(fresh.store()->record(entry(Operation::Info, Result::Completed, "2026-12-01T09:00:00Z")).stored());
    const QStringList made = schema(fresh);
    EXPECT_EQ(schema(*bench), made);
    EXPECT_TRUE(made.contains("transfers_by_operation")) << made.join(", ").toStdString();
    if (sqlite) {
        EXPECT_TRUE(made.contains("last column: image")) << made.join(", ").toStdString();
    }
}

TEST_P(HistoryStore, AnImageThatIsNotTheOneRecordedIsFound) {
    auto store = bench->store();
    HistoryEntry read = entry(Operation::Read, Result::Completed, "2026-12-01T09:00:00Z", "D-1");
    read.image = imageOf(0x11);
    const RecordOutcome outcome = store->record(read);
    ASSERT_TRUE(outcome.stored()) << outcome.problem;
    StoreProblem problem;
    const auto whole = store->entry(outcome.id, problem);
    ASSERT_TRUE(whole);
    EXPECT_EQ(imageDamage(*whole, Language::English), std::nullopt);

    struct Case {
        const char* name;
        QByteArray stored;
        const char* words;
    };
    QByteArray flipped(reinterpret_cast<const char*>(read.image->data()), static_cast<qsizetype>(read.image->size()));
    flipped[0x100] = char(flipped[0x100] ^ 0x01);
    const Case cases[] = {
        {"one bit changed", flipped, "does not match the SHA-256 recorded"},
        {"cut short", flipped.left(100), "holds none of 8192 bytes"},
    };
    for (const Case& c : cases) {
        {
            QSqlDatabase db = bench->connect("damage");
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare("UPDATE transfers SET image = ? WHERE id = ?");
            q.addBindValue(c.stored);
            q.addBindValue(static_cast<qlonglong>(outcome.id));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase("damage");
        const auto damaged = store->entry(outcome.id, problem);
        ASSERT_TRUE(damaged) << c.name;
        const auto damage = imageDamage(*damaged, Language::English);
        ASSERT_TRUE(damage) << c.name;
        EXPECT_NE(damage->find(c.words), std::string::npos) << *damage;
        EXPECT_NE(damage->find(whole->imageSha256), std::string::npos) << *damage;
        EXPECT_TRUE(imageDamage(*damaged, Language::Chinese)) << c.name;
    }
}

TEST_P(HistoryStore, ASpoolFileThatHoldsNoEntryIsToldOnceAndTheRestIsAdded) {
    auto store = bench->store();
    std::vector<HistorySpool::SetAside> told;
    store->setSetAsideHandler([&](const HistorySpool::SetAside& file) { told.push_back(file); });
    ASSERT_EQ(store->recordAhead(entry(Operation::Read, Result::Completed, "2026-12-02T09:00:00Z", "S-1")).kind,
              RecordOutcome::Kind::Queued);
    std::ofstream(store->spool().dir() / "20261201T000000Z-broken.entry") << "{\"uid\": ";

    EXPECT_EQ(store->catchUp(), std::nullopt);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].file, store->spool().dir() / "20261201T000000Z-broken.damaged");
    EXPECT_TRUE(std::filesystem::exists(told[0].file));
    StoreProblem problem;
    EXPECT_EQ(store->count({}, problem), 1);
    // Told once: later calls find it no more.
    ASSERT_TRUE(store->record(entry(Operation::Band, Result::Completed, "2026-12-03T09:00:00Z")).stored());
    EXPECT_EQ(store->catchUp(), std::nullopt);
    EXPECT_EQ(told.size(), 1u);
}

TEST(HistoryStorePostgresql, TheUrlsParametersReachTheDriver) {
    testApp();
    ASSERT_EQ(server().problem(), "");
    ASSERT_TRUE(server().createDatabase("parameters")) << server().problem();
    TempDir dir;
    const auto at = [&](const std::string& query) {
        return HistoryStoreQt(*parseStoreUrl(server().url("parameters") + query), dir / "spool")
            .record(entry(Operation::Info, Result::Completed, "2026-12-01T09:00:00Z"));
    };
    // A value the driver does not know: it says so.
    const RecordOutcome refused = at("&sslmode=sometimes");
    EXPECT_EQ(refused.kind, RecordOutcome::Kind::Spooled);
    EXPECT_NE(refused.problem.find("sslmode"), std::string::npos) << refused.problem;
    const RecordOutcome taken = at("&sslmode=disable&application_name=it%27s%20bench%5C1");
    EXPECT_TRUE(taken.stored()) << taken.problem;
}

TEST(HistoryStorePostgresql, AUrlWithoutAPasswordFindsItInThePasswordFile) {
    testApp();
    PostgresServer asking("s3cret:pw");
    ASSERT_EQ(asking.problem(), "");
    ASSERT_TRUE(asking.createDatabase("radios")) << asking.problem();
    TempDir dir;
    const StoreUrl url = *parseStoreUrl(asking.url("radios"));
    ASSERT_EQ(url.password, "");
    const auto recordWith = [&](const std::filesystem::path& file) {
        qputenv("PGPASSFILE", QByteArray::fromStdString(file.string()));
        const RecordOutcome out =
            HistoryStoreQt(url, dir / "spool").record(entry(Operation::Info, Result::Completed, "2026-12-01T09:00:00Z"));
        qunsetenv("PGPASSFILE");
        return out;
    };
    // The driver's own file, readable by its owner alone: host (the socket folder), port, database, user, password.
    const auto pgpass = dir / "pgpass";
    std::ofstream(pgpass) << asking.folder().string() << ":5432:radios:" << PostgresServer::user() << ":s3cret\\:pw\n";
    std::filesystem::permissions(pgpass, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const RecordOutcome without = recordWith(dir / "no-such-file");
    EXPECT_EQ(without.kind, RecordOutcome::Kind::Spooled);
    EXPECT_NE(without.problem.find("password"), std::string::npos) << without.problem;
    const RecordOutcome with = recordWith(pgpass);
    EXPECT_TRUE(with.stored()) << with.problem;
}

TEST(HistorySettingsFile, ASettingsFileThatHoldsAPasswordIsItsOwnersAlone) {
    testApp();
    TempDir dir;
    const auto file = dir / "language" / "mysetup.ini";
    const auto mode = [&] { return std::filesystem::status(file).permissions() & std::filesystem::perms::all; };
    const mode_t before = ::umask(022);
    {
        QtIniStore ini(QString::fromStdString(file.string()));
        ASSERT_TRUE(saveHistorySettings(parseStoreUrl("postgresql://shop@server.local/radios"), false, ini));
    }
    EXPECT_EQ(mode(), std::filesystem::perms(0644));
    {
        QtIniStore ini(QString::fromStdString(file.string()));
        ASSERT_TRUE(saveHistorySettings(parseStoreUrl("postgresql://shop:SECRET@server.local/radios"), true, ini));
        EXPECT_EQ(mode(), std::filesystem::perms(0600));
        // Other settings written later keep it so.
        ASSERT_TRUE(ini.write("language", "CurrentLanguage", "2"));
    }
    EXPECT_EQ(mode(), std::filesystem::perms(0600));
    QtIniStore again(QString::fromStdString(file.string()));
    EXPECT_EQ(storeUrlFromSettings(again)->password, "SECRET");
    // A file made fresh with a password in it is never readable by others.
    const auto fresh = dir / "fresh.ini";
    {
        QtIniStore ini(QString::fromStdString(fresh.string()));
        ASSERT_TRUE(ini.write("history", "Store", "postgresql://shop@db/radios?sslmode=require&password=pw"));
    }
    EXPECT_EQ(std::filesystem::status(fresh).permissions() & std::filesystem::perms::all, std::filesystem::perms(0600));
    ::umask(before);
}

TEST(PostgresServerGuard, TheServerEndsWithTheTestThatStartedItHoweverItEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Where the crashing test (a child of this one) names its server.
    const auto toldBy = [](pid_t test) {
        return std::filesystem::temp_directory_path() / ("zt640hn-crashed-server-" + std::to_string(test));
    };
    const auto told = toldBy(::getpid());
    // A test that starts a server and crashes.
    EXPECT_DEATH(
        {
            testApp();
            PostgresServer crashing;
            std::ofstream(toldBy(::getppid())) << crashing.pid() << "\n" << crashing.folder().string() << "\n";
            std::abort();
        },
        "");
    std::ifstream in(told);
    qint64 pid = 0;
    std::string folder;
    in >> pid >> folder;
    ASSERT_GT(pid, 0) << "the crashing test named no server";
    // Gone (or a zombie left for its new parent to reap) within the wait.
    const auto running = [&] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string name, state;
        qint64 statPid = 0;
        return stat >> statPid >> name >> state && state != "Z";
    };
    QElapsedTimer clock;
    clock.start();
    while (running() && clock.elapsed() < 60'000) QThread::msleep(50);
    EXPECT_FALSE(running()) << "waited a minute for the server " << pid << " of the crashed test to end";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::remove(told, ec);
}

TEST(HistoryStoreFiles, ASqlitePathIsTakenAsTheFileSystemsBytes) {
    testApp();
    TempDir dir;
    // A Latin-1 name: the byte E9 is no UTF-8.
    const std::string latin1 = (dir / "n\xE9.sqlite").string();
    HistoryStoreQt store(*parseStoreUrl("sqlite:" + latin1), dir / "spool");
    const RecordOutcome outcome = store.record(entry(Operation::Read, Result::Completed, "2026-12-01T09:00:00Z", "L-1"));
    ASSERT_TRUE(outcome.stored()) << outcome.problem;
    EXPECT_TRUE(std::filesystem::exists(latin1));
    EXPECT_FALSE(std::filesystem::exists(dir / "n\xEF\xBF\xBD.sqlite"));
    // Read back from that very file.
    HistoryStoreQt again(*parseStoreUrl("sqlite:" + latin1), dir / "spool");
    StoreProblem problem;
    const auto all = again.entries({}, problem);
    ASSERT_TRUE(all) << problem.text;
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ((*all)[0].serial, "L-1");
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryStore, ::testing::Values(Engine::Sqlite, Engine::Postgresql),
                         [](const auto& info) { return info.param == Engine::Sqlite ? "Sqlite" : "Postgresql"; });

} // namespace
} // namespace zt::test
