// The history store on SQLite and on a real PostgreSQL server: what goes in
// comes out whole, the spool keeps what the store cannot take, tables of a
// newer program are not written, writers at once lose nothing, and the old
// backups come in once.
#include "history/history_places_qt.h"
#include "history/history_store_qt.h"
#include "tests/support/postgres_server.h"
#include "tests/support/test_app.h"
#include "tests/support/temp_dir.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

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
            QSqlDatabase db = QSqlDatabase::addDatabase(m_engine == Engine::Sqlite ? "QSQLITE" : "QPSQL", "direct");
            const StoreUrl u = url();
            if (m_engine == Engine::Sqlite) {
                db.setDatabaseName(QString::fromStdString(u.path));
            } else {
                db.setDatabaseName(QString::fromStdString(u.database));
                db.setUserName(QString::fromStdString(u.user));
                db.setHostName(QString::fromStdString(u.host));
            }
            ok = db.open() && QSqlQuery(db).exec(statement);
            db.close();
        }
        QSqlDatabase::removeDatabase("direct");
        return ok;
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

INSTANTIATE_TEST_SUITE_P(Engines, HistoryStore, ::testing::Values(Engine::Sqlite, Engine::Postgresql),
                         [](const auto& info) { return info.param == Engine::Sqlite ? "Sqlite" : "Postgresql"; });

} // namespace
} // namespace zt::test
