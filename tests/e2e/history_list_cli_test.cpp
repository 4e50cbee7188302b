// `history` over a history longer than a screen: a page of text by default
// with how many more on standard error, everything with --limit 0 or in
// JSON (as one object, written as the rows come), a damaged image refused
// by `history export`, and a damaged spool file told once.
#include "history/history_places_qt.h"
#include "history/history_store_qt.h"
#include "tests/e2e/cli_support.h"
#include "tests/support/test_app.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zt::test {
namespace {

using nlohmann::json;
using namespace zt::history;

// Counts newline characters, so a last line without a trailing newline is not counted.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

/// An installation with a history of `reads` completed reads, one a minute,
/// and one write stopped part way, the newest.
struct ListBench {
    InstallCopy install;
    // The same SQLite file that the constructor fills through HistoryStoreQt and that every cli()
    // call names with --history.
    std::string url = "sqlite:" + install.file("history.sqlite").string();

    // Gives a history of reads + 1 entries: read i at 1'796'000'000 + 60·i seconds, holding an
    // image filled with the byte i, then the stopped write one minute after the last read. With
    // 150 reads that makes 151 entries, the write first in newest-first order.
    explicit ListBench(int reads) {
        testApp();
        std::vector<HistoryEntry> entries;
        for (int i = 0; i < reads; ++i) {
            HistoryEntry e;
            e.uid = "read-" + std::to_string(i);
            e.time = utcTimeText(1'796'000'000 + i * 60);
            // Serials cycle through ZT-0 to ZT-6. With 150 reads ZT-3 falls on i = 3, 10, …, 143,
            // which is 21 entries.
            e.serial = "ZT-" + std::to_string(i % 7);
            e.port = "/dev/ttyUSB0";
            e.progress = 100;
            image::RadioImage image;
            image.fill(static_cast<std::uint8_t>(i));
            e.image = image;
            entries.push_back(e);
        }
        HistoryEntry stopped;
        stopped.uid = "stopped";
        stopped.time = utcTimeText(1'796'000'000 + reads * 60);
        stopped.operation = Operation::Write;
        stopped.result = Result::Cancelled;
        stopped.progress = 30;
        stopped.serial = "ZT-0";
        entries.push_back(stopped);
        HistoryStoreQt store(*parseStoreUrl(url), install.file("spool"));
        // The test expects add to report no problem, std::nullopt, for the whole batch.
        EXPECT_EQ(store.add(entries), std::nullopt);
    }
    // Points every command at this bench's store rather than the default one.
    RunResult cli(QStringList args) const {
        return install.cli(QStringList{"--history", QString::fromStdString(url)} + args);
    }
};

TEST(HistoryListCli, TextShowsAPageAndHowManyMoreJsonEverythingUnlessLimited) {
    const ListBench b(150);
    const RunResult page = b.cli({"history"});
    ASSERT_EQ(page.exitCode, 0) << page.err;
    // 151 entries against a default page of 100 lines leaves 51 for the "more" line. With --limit
    // 140 it leaves 11, shown in the Chinese wording.
    EXPECT_EQ(lineCount(page.out), 100);
    EXPECT_EQ(page.out.substr(0, page.out.find('\n')).find("write cancelled HALF-WRITTEN ZT-0 - -"), 25u) << page.out;
    EXPECT_EQ(page.err, "51 more; --limit 0 for all\n");
    EXPECT_EQ(b.cli({"--lang", "zh", "history", "--limit", "140"}).err, "还有 11 条；--limit 0 显示全部\n");

    struct Case {
        const char* name;
        QStringList args;
        int lines;
        const char* err;
    };
    // "exactly all" shows that a limit equal to the count prints no "more" line. "one radio"
    // counts from ZT-3's 21 entries: 21 − 5 = 16.
    const Case cases[] = {
        {"all", {"history", "--limit", "0"}, 151, ""},
        {"exactly all", {"history", "--limit", "151"}, 151, ""},
        {"one radio", {"history", "--serial", "ZT-3", "--limit", "5"}, 5, "16 more; --limit 0 for all\n"},
        {"writes", {"history", "--operation", "write"}, 1, ""},
    };
    for (const Case& c : cases) {
        const RunResult r = b.cli(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_EQ(lineCount(r.out), c.lines) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }

    // JSON: every entry unless --limit says otherwise; one object, as a whole one is written.
    const RunResult all = b.cli({"--json", "history"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const json j = json::parse(all.out);
    ASSERT_EQ(j["entries"].size(), 151u);
    // Re-dumping with ordered_json keeps key order, so equality proves the output is one object
    // with two-space indentation and a final newline.
    EXPECT_EQ(all.out, nlohmann::ordered_json::parse(all.out).dump(2) + "\n");
    EXPECT_EQ(j["entries"][0]["halfWritten"], true);
    EXPECT_EQ(j["entries"][1]["halfWritten"], false);
    // The oldest entry is read-0, whose serial is ZT-0 (0 % 7).
    EXPECT_EQ(j["entries"][150]["serial"], "ZT-0");
    const RunResult three = b.cli({"--json", "history", "--limit", "3"});
    EXPECT_EQ(json::parse(three.out)["entries"].size(), 3u);
    // Even in JSON the rest is counted on standard error: 151 − 3 = 148.
    EXPECT_EQ(three.err, "148 more; --limit 0 for all\n");
    const RunResult none = b.cli({"--json", "history", "--serial", "NO-SUCH"});
    EXPECT_EQ(none.out, "{\n  \"entries\": []\n}\n");
    EXPECT_EQ(b.cli({"history", "--limit", "-1"}).exitCode, 2);
}

TEST(HistoryListCli, ExportRefusesAnImageThatIsNotTheOneRecorded) {
    const ListBench b(3);
    const auto out = b.install.file("out.img");
    ASSERT_EQ(b.cli({"history", "export", "2", "-o", qs(out)}).exitCode, 0);
    // Removed so the later checks can tell that a refused export leaves no file behind.
    std::filesystem::remove(out);
    {
        // Uses a connection name of its own so it does not collide with Qt's default connection.
        // The block ends the QSqlDatabase handle before removeDatabase, since Qt warns about
        // removing a connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tamper");
        db.setDatabaseName(QString::fromStdString(b.install.file("history.sqlite").string()));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Overwrites the stored image with zeros while leaving its recorded SHA-256 alone, so the
        // two no longer agree.
        ASSERT_TRUE(q.exec("UPDATE transfers SET image = zeroblob(8192) WHERE id = 2")) << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase("tamper");

    const RunResult refused = b.cli({"history", "export", "2", "-o", qs(out)});
    EXPECT_EQ(refused.exitCode, 3);
    // rfind at position 0 is a prefix test; the recorded and found hashes that follow vary.
    EXPECT_EQ(refused.err.rfind("file error. history entry 2: its image does not match the SHA-256 recorded with it "
                                "(recorded ", 0),
              0u)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    const RunResult asJson = b.cli({"--json", "history", "export", "2", "-o", qs(b.install.file("out.dat"))});
    EXPECT_EQ(asJson.exitCode, 3);
    // In JSON the error is split into a short message and a detail, which carries the text that
    // follows "file error." in plain text.
    const json e = json::parse(asJson.out)["error"];
    EXPECT_EQ(e["message"], "file error.");
    EXPECT_EQ(e["detail"].get<std::string>().rfind("history entry 2: its image", 0), 0u) << e.dump();
    EXPECT_FALSE(std::filesystem::exists(b.install.file("out.dat")));
    // The others are whole.
    EXPECT_EQ(b.cli({"history", "export", "1", "-o", qs(out)}).exitCode, 0);
}

TEST(HistoryListCli, ADamagedSpoolFileIsToldOnceWithWhereItWent) {
    const ListBench b(1);
    // Plants the spool file in the spool directory that storeSpoolName gives for this bench's
    // store URL.
    const auto spool = b.install.file("data") / "ZT_640HN" / "history-spool" / storeSpoolName(*parseStoreUrl(b.url));
    std::filesystem::create_directories(spool);
    // Truncated JSON, so the file holds no readable entry.
    std::ofstream(spool / "20261201T000000Z-broken.entry") << "{\"uid\": \"broken\", \"time\": ";

    const RunResult first = b.cli({"history"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    const std::string setAside = (spool / "20261201T000000Z-broken.damaged").string();
    EXPECT_EQ(first.err, "A history entry kept on this PC could not be read and was set aside as " + setAside +
                             ": it holds no entry.\n");
    EXPECT_TRUE(std::filesystem::exists(setAside));
    // The file, now renamed with the .damaged ending, is not reported again, and the listing is
    // unchanged.
    const RunResult second = b.cli({"history"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(second.out, first.out);
}

} // namespace
} // namespace zt::test
