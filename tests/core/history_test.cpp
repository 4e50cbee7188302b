// The history's standard C++ side: store URLs and their spool folders, times,
// the spool form (one file a uid), which entries in progress no program runs,
// the entries a transfer makes, and which writes left a radio half-written.
#include "history/entry_runner.h"
#include "history/history_json.h"
#include "history/history_spool.h"
#include "history/old_backups.h"
#include "history/store_url.h"
#include "link/transfer_history.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace zt {
namespace {

using namespace zt::history;

TEST(HistoryStoreUrl, ParsesWhatTheUserWrites) {
    using Kind = StoreUrl::Kind;
    struct Case {
        const char* text;
        std::optional<Kind> kind;
        const char* pathOrDatabase = "";
        const char* user = "";
        const char* password = "";
        const char* host = "";
        int port = 0;
    };
    const Case cases[] = {
        {"off", Kind::Off},
        {"  off ", Kind::Off},
        {"sqlite:/home/a/h.sqlite", Kind::Sqlite, "/home/a/h.sqlite"},
        {"sqlite:///home/a/h.sqlite", Kind::Sqlite, "/home/a/h.sqlite"},
        {"sqlite:relative.sqlite", Kind::Sqlite, "relative.sqlite"},
        {"postgresql://shop@db.local/radios", Kind::Postgresql, "radios", "shop", "", "db.local"},
        {"postgresql://shop:s%40cret@db.local:6543/radios", Kind::Postgresql, "radios", "shop", "s@cret", "db.local", 6543},
        {"postgresql://shop@/radios?host=/run/postgresql", Kind::Postgresql, "radios", "shop", "", "/run/postgresql"},
        {"postgres://shop@:5433/radios", Kind::Postgresql, "radios", "shop", "", "", 5433},
        {"sqlite:", std::nullopt},
        {"postgresql://db.local/radios", std::nullopt},     // no user
        {"postgresql://shop@db.local", std::nullopt},       // no database
        {"postgresql://shop@db.local:99999/r", std::nullopt},
        {"postgresql://shop@db.local:12x/r", std::nullopt},
        {"postgresql://shop@db/r?dbname=other", std::nullopt},
        {"postgresql://sh%4@db/r", std::nullopt},
        {"mysql://shop@db/r", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto url = parseStoreUrl(c.text);
        ASSERT_EQ(url.has_value(), c.kind.has_value()) << c.text;
        if (!url) continue;
        EXPECT_EQ(url->kind, *c.kind) << c.text;
        EXPECT_EQ(url->kind == Kind::Sqlite ? url->path : url->database, url->kind == Kind::Off ? "" : c.pathOrDatabase)
            << c.text;
        EXPECT_EQ(url->user, c.user) << c.text;
        EXPECT_EQ(url->password, c.password) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        // Written back, it reads the same.
        EXPECT_EQ(parseStoreUrl(url->text())->text(), url->text()) << c.text;
    }
    // A password is never shown.
    const auto withPassword = parseStoreUrl("postgresql://shop:s%40cret@db.local:6543/radios");
    EXPECT_EQ(withPassword->shownText(), "postgresql://shop@db.local:6543/radios");
    EXPECT_EQ(withPassword->text(), "postgresql://shop:s%40cret@db.local:6543/radios");
    EXPECT_EQ(parseStoreUrl("postgresql://shop@/radios?host=/tmp/s")->shownText(), "postgresql://shop@/radios?host=/tmp/s");
}

TEST(HistoryStoreUrl, TheQueryGoesToTheDriverButNamesNoOtherDatabase) {
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* text;
        bool taken;
        Parameters parameters = {};
        const char* shown = "";
    };
    const Case cases[] = {
        {"postgresql://shop@db/r?sslmode=require", true, {{"sslmode", "require"}}, "postgresql://shop@db/r?sslmode=require"},
        {"postgresql://shop@/r?host=/run/pg&sslmode=verify-full&sslrootcert=%2Fetc%2Fca%20root.pem", true,
         {{"sslmode", "verify-full"}, {"sslrootcert", "/etc/ca root.pem"}},
         "postgresql://shop@/r?host=/run/pg&sslmode=verify-full&sslrootcert=%2Fetc%2Fca%20root.pem"},
        // A password in the query is the password: kept, never shown.
        {"postgresql://shop@db/r?password=s%40cret&application_name=bench1", true, {{"application_name", "bench1"}},
         "postgresql://shop@db/r?application_name=bench1"},
        {"postgresql://shop@db/r?user=other", false},
        {"postgresql://shop@db/r?port=5433", false},
        {"postgresql://shop@db/r?sslmode=", false},
        {"postgresql://shop@db/r?SSLMODE=require", false},
        {"postgresql://shop@db/r?sslmode", false},
        {"postgresql://shop@db/r?options=-c%3Bx", false}, // the driver's separator
    };
    for (const Case& c : cases) {
        const auto url = parseStoreUrl(c.text);
        ASSERT_EQ(url.has_value(), c.taken) << c.text;
        if (!url) continue;
        EXPECT_EQ(url->parameters, c.parameters) << c.text;
        EXPECT_EQ(url->shownText(), c.shown) << c.text;
        EXPECT_EQ(parseStoreUrl(url->text())->text(), url->text()) << c.text;
    }
    EXPECT_EQ(parseStoreUrl("postgresql://shop@db/r?password=pw")->password, "pw");
    // The same database, whatever the connection asks of it: one spool.
    EXPECT_EQ(storeSpoolName(*parseStoreUrl("postgresql://shop@db/r?sslmode=require")),
              storeSpoolName(*parseStoreUrl("postgresql://shop@db/r")));
}

TEST(HistoryTimes, OldBackupsAreKnownByTheirNames) {
    // The names earlier versions gave: a stamp, and -N for the Nth of one second.
    EXPECT_LT(*backupTime("20260101-000000-9.img"), *backupTime("20260101-000000-10.img"));
    EXPECT_LT(*backupTime("20260101-000000-51.img"), *backupTime("20260101-000001.img"));
    EXPECT_EQ(backupTime("20261201-101500.img")->stamp, "20261201-101500");
    for (const char* other : {"notes.img", "20260101-000000-1.img", "20260101-000000-x.img", "20260101_000000.img"})
        EXPECT_FALSE(backupTime(other).has_value()) << other;
}

TEST(HistoryTimes, SinceTakesADateOrAUtcTime) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2026-12-01", "2026-12-01"},
        {"2026-12-01T10:15", "2026-12-01T10:15:00Z"},
        {"2026-12-01T10:15:30Z", "2026-12-01T10:15:30Z"},
        {"2026-13-01", std::nullopt},
        {"2026-12-1", std::nullopt},
        {"01.12.2026", std::nullopt},
        {"2026-12-01 10:15", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseSinceTime(text), expected) << text;
    EXPECT_EQ(utcTimeText(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(utcTimeText(1797051600), "2026-12-12T05:00:00Z");
    EXPECT_NE(newEntryUid(), newEntryUid());
}

HistoryEntry fullEntry() {
    HistoryEntry e;
    e.uid = newEntryUid();
    e.time = "2026-12-13T05:00:00Z";
    e.operation = Operation::Write;
    e.result = Result::Cancelled;
    e.reason = "Transfer Cancelled.";
    e.progress = 26;
    e.serial = "ZT640HN-0012345";
    e.model = "6351";
    e.firmware = "V310";
    e.band = 1;
    e.port = "/dev/serial/by-id/usb-x";
    e.file = "/home/a/club.dat";
    e.fileSha256 = std::string(64, 'f');
    image::RadioImage image;
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    e.image = image;
    e.information = {{"SerialNumber", "ZT640HN-0012345"}, {"Seller", "\xc2\xb0 shop"}};
    e.operatorName = "a";
    e.host = "bench1";
    e.program = "3.10.0";
    return e;
}

TEST(HistorySpool, KeepsEntriesWholeOldestFirstAndSetsDamagedFilesAside) {
    test::TempDir dir;
    const HistorySpool spool(dir / "spool");
    HistoryEntry later = fullEntry();
    HistoryEntry earlier = fullEntry();
    earlier.time = "2026-12-12T05:00:00Z";
    earlier.image.reset();
    earlier.progress.reset();
    earlier.band.reset();
    ASSERT_TRUE(spool.keep(later));
    ASSERT_TRUE(spool.keep(earlier));
    std::ofstream(dir / "spool" / "20261201T000000Z-bad.entry") << "{\"uid\": 5";
    std::ofstream(dir / "spool" / "notes.txt") << "not an entry";

    const auto waiting = spool.waiting();
    ASSERT_EQ(waiting.size(), 2u);
    const HistoryEntry& a = waiting[0].entry;
    const HistoryEntry& b = waiting[1].entry;
    EXPECT_EQ(a.uid, earlier.uid);
    EXPECT_FALSE(a.image);
    EXPECT_EQ(a.progress, std::nullopt);
    EXPECT_EQ(a.band, std::nullopt);
    EXPECT_EQ(b.uid, later.uid);
    EXPECT_EQ(b.image, later.image);
    EXPECT_EQ(b.information, later.information);
    EXPECT_EQ(entryJson(b), entryJson(later));
    EXPECT_TRUE(std::filesystem::exists(dir / "spool" / "20261201T000000Z-bad.damaged"));
    spool.remove(waiting[0]);
    EXPECT_EQ(spool.count(), 1u);

    // Forms that are no entry.
    for (const char* text : {"", "[]", "{\"uid\":\"u\",\"time\":\"t\",\"operation\":\"fly\",\"result\":\"completed\"}",
                             "{\"uid\":\"u\",\"time\":\"t\",\"operation\":\"read\",\"result\":\"completed\",\"image\":\"abc\"}",
                             "{\"uid\":\"u\",\"time\":\"t\",\"operation\":\"read\",\"result\":\"completed\",\"image\":\"00\"}"})
        EXPECT_FALSE(entryFromSpoolText(text)) << text;
}

TEST(HistoryJson, AnEntryAsHistoryPrintsIt) {
    HistoryEntry e = fullEntry();
    e.id = 12;
    e.imageSha256 = std::string(64, '1');
    e.serial.clear();
    e.band.reset();
    const Json j = entryJson(e);
    EXPECT_EQ(j.dump(), "{\"id\":12,\"time\":\"2026-12-13T05:00:00Z\",\"operation\":\"write\",\"result\":\"cancelled\","
                        "\"reason\":\"Transfer Cancelled.\",\"progress\":26,\"serial\":null,\"model\":\"6351\","
                        "\"firmware\":\"V310\",\"band\":null,\"port\":\"/dev/serial/by-id/usb-x\","
                        "\"file\":\"/home/a/club.dat\",\"fileSha256\":\"" +
                            std::string(64, 'f') + "\",\"imageSha256\":\"" + std::string(64, '1') +
                            "\",\"operator\":\"a\",\"host\":\"bench1\",\"program\":\"3.10.0\"}");
}

/// The facts of a transfer of `kind` that ended as `outcome`.
link::TransferFacts facts(link::TransferKind kind, link::TransferOutcome outcome, const image::RadioImage& image) {
    link::TransferFacts f;
    f.result.kind = kind;
    f.result.outcome = outcome;
    f.startSeconds = 1797051600;
    f.endSeconds = 1797051630;
    f.port = "/dev/ttyUSB0";
    f.model = "6351";
    f.firmware = "V310";
    f.image = &image;
    return f;
}

TEST(TransferEntries, EachTransferLeavesWhatItDid) {
    using link::TransferKind;
    using link::TransferOutcome;
    image::RadioImage sent;
    sent.fill(0x42);
    image::RadioImage readBack;
    readBack.fill(0x43);
    RmgRecord info;
    info.SerialNumber.setNulPadded("ZT640HN-0012345");
    info.RadioType = "6351";

    // A read that completed keeps the image it read and the file it saved.
    auto read = facts(TransferKind::ReadAll, TransferOutcome::Completed, sent);
    read.progress = 100;
    read.file = "/home/a/radio.dat";
    auto entries = link::transferEntries(read);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].operation, Operation::Read);
    EXPECT_EQ(entries[0].result, Result::Completed);
    EXPECT_EQ(entries[0].reason, "");
    EXPECT_EQ(entries[0].time, "2026-12-12T05:00:00Z");
    EXPECT_EQ(entries[0].image, sent);
    EXPECT_EQ(entries[0].file, "/home/a/radio.dat");

    // A write cancelled part way: how far it got and what it was sending.
    auto cancelled = facts(TransferKind::WriteAll, TransferOutcome::Failed, sent);
    cancelled.result.cancelled = true;
    cancelled.progress = 26;
    entries = link::transferEntries(cancelled);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].operation, Operation::Write);
    EXPECT_EQ(entries[0].result, Result::Cancelled);
    EXPECT_EQ(entries[0].reason, "Transfer Cancelled.");
    EXPECT_EQ(entries[0].progress, 26);
    EXPECT_EQ(entries[0].image, sent);

    // A write whose read-back differed: the write completed, the verify failed.
    auto verified = facts(TransferKind::WriteAll, TransferOutcome::Failed, sent);
    verified.result.messages = {MessageId::VerifyMismatch};
    verified.result.verifyMismatchAddress = 0x1D87;
    verified.progress = 100;
    verified.verifyStarted = true;
    verified.verifyProgress = 100;
    verified.readBack = &readBack;
    verified.language = Language::Chinese;
    entries = link::transferEntries(verified);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].operation, Operation::Write);
    EXPECT_EQ(entries[0].result, Result::Completed);
    EXPECT_EQ(entries[1].operation, Operation::Verify);
    EXPECT_EQ(entries[1].result, Result::Failed);
    EXPECT_EQ(entries[1].reason, messageText(MessageId::VerifyMismatch, Language::Chinese, {"0x1D87"}));
    EXPECT_EQ(entries[1].image, readBack);
    EXPECT_EQ(entries[1].time, "2026-12-12T05:00:30Z");

    // An information read names the radio; a band check keeps no image.
    auto infoRead = facts(TransferKind::ReadInformation, TransferOutcome::Completed, sent);
    infoRead.information = &info;
    entries = link::transferEntries(infoRead);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].serial, "ZT640HN-0012345");
    EXPECT_FALSE(entries[0].image);
    auto band = facts(TransferKind::BandCheck, TransferOutcome::Completed, sent);
    band.band = 1;
    entries = link::transferEntries(band);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].operation, Operation::Band);
    EXPECT_EQ(entries[0].band, 1);
    EXPECT_FALSE(entries[0].image);

    // A port that did not open: failed with the port's reason, nothing sent.
    auto port = facts(TransferKind::WriteAll, TransferOutcome::PortError, sent);
    port.result.portError = {MessageId::PortInUse};
    entries = link::transferEntries(port);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].result, Result::Failed);
    EXPECT_EQ(entries[0].reason, "Cannot Open Communication Port.\r\nAnother program is using this port.");
    EXPECT_FALSE(entries[0].progress);
    EXPECT_FALSE(entries[0].image);

    // Declined at the confirmation: the radio was not touched.
    EXPECT_TRUE(link::transferEntries(facts(TransferKind::ReadAll, TransferOutcome::Cancelled, sent)).empty());
}

/// Keeps what it is given, as the store would.
class KeptEntries : public HistoryRecorder {
public:
    RecordOutcome record(const HistoryEntry& e) override {
        kept.push_back(e);
        return {RecordOutcome::Kind::Spooled, 0, "server down"};
    }
    std::vector<HistoryEntry> kept;
};

TEST(TransferEntries, AnInformationReadNamesTheRadioOnItsPortForAMinute) {
    using link::TransferKind;
    using link::TransferOutcome;
    KeptEntries recorder;
    int told = 0;
    link::TransferHistory history(recorder, {"a", "bench1", "3.10.0"}, [&](const RecordOutcome&) { ++told; });
    image::RadioImage image{};
    RmgRecord info;
    info.SerialNumber.setNulPadded("ZT640HN-0012345");
    auto infoRead = facts(TransferKind::ReadInformation, TransferOutcome::Completed, image);
    infoRead.information = &info;
    history.record(infoRead);

    auto at = [&](std::int64_t start, const std::string& port) {
        auto f = facts(TransferKind::WriteAll, TransferOutcome::Completed, image);
        f.startSeconds = start;
        f.port = port;
        f.progress = 100;
        history.record(f);
        return recorder.kept.back().serial;
    };
    EXPECT_EQ(at(infoRead.endSeconds + 60, "/dev/ttyUSB0"), "ZT640HN-0012345");
    EXPECT_EQ(at(infoRead.endSeconds + 61, "/dev/ttyUSB0"), "");
    EXPECT_EQ(at(infoRead.endSeconds + 5, "/dev/ttyUSB1"), "");
    EXPECT_EQ(recorder.kept.front().operatorName, "a");
    EXPECT_EQ(recorder.kept.front().host, "bench1");
    // Told once per transfer that the store did not take its entries.
    EXPECT_EQ(told, 4);
}

TEST(HalfWritten, AWriteThatStoppedIsMarkedUntilAWriteCompletes) {
    auto e = [](Operation op, Result r, std::optional<int> progress) {
        HistoryEntry x;
        x.operation = op;
        x.result = r;
        x.progress = progress;
        return x;
    };
    // Newest first.
    const std::vector<HistoryEntry> entries = {
        e(Operation::Read, Result::Completed, 100),  e(Operation::Write, Result::Cancelled, 26),
        e(Operation::Write, Result::Failed, std::nullopt), e(Operation::Write, Result::Failed, 0),
        e(Operation::Write, Result::Failed, 80),
        e(Operation::Write, Result::Completed, 100), e(Operation::Write, Result::Failed, 10),
    };
    EXPECT_EQ(halfWrittenMarks(entries), (std::vector<bool>{false, true, false, false, true, false, false}));
}

TEST(HistorySpool, AUidWaitsOnceAndHowItsWriteEndedReplacesItsEntryInProgress) {
    test::TempDir dir;
    const HistorySpool spool(dir / "spool");
    HistoryEntry ahead = fullEntry();
    ahead.result = Result::InProgress;
    ahead.reason.clear();
    ahead.progress = 0;
    ahead.runnerPid = 4242;
    ahead.runnerStart = "boot-1/1234";
    ASSERT_TRUE(spool.keep(ahead));
    ASSERT_TRUE(spool.keep(ahead)); // kept again: still one file
    EXPECT_EQ(spool.count(), 1u);
    auto waiting = spool.waiting();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].entry.result, Result::InProgress);
    EXPECT_EQ(waiting[0].entry.runnerPid, 4242);
    EXPECT_EQ(waiting[0].entry.runnerStart, "boot-1/1234");
    EXPECT_FALSE(waiting[0].entry.abandoned);

    HistoryEntry done = fullEntry();
    done.uid = ahead.uid;
    done.time = "2026-12-13T05:00:31Z"; // a later name than the entry in progress
    done.result = Result::Failed;
    done.abandoned = true;
    ASSERT_TRUE(spool.keep(done));
    EXPECT_EQ(spool.count(), 1u);
    waiting = spool.waiting();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].entry.result, Result::Failed);
    EXPECT_TRUE(waiting[0].entry.abandoned);
    EXPECT_EQ(waiting[0].entry.runnerPid, 0);

    // A program that stopped between keeping an entry and removing the one it
    // replaced leaves two files of one uid: how the write ended stands,
    // whichever was kept last; else the one kept last.
    const auto stopped = [&](const std::string& name, const HistoryEntry& e) {
        std::ofstream(dir / "spool" / name) << spoolText(e);
    };
    HistoryEntry other = fullEntry();
    other.result = Result::InProgress;
    HistoryEntry otherDone = other;
    otherDone.result = Result::Completed;
    stopped("20261213T050000Z-" + other.uid + "-0000000000000002.entry", other);
    stopped("20261213T050000Z-" + other.uid + "-0000000000000001.entry", otherDone);
    HistoryEntry third = fullEntry();
    third.result = Result::InProgress;
    HistoryEntry thirdLater = third;
    thirdLater.progress = 50;
    stopped("20261213T050000Z-" + third.uid + ".entry", third); // named as earlier versions did
    stopped("20261213T050000Z-" + third.uid + "-0000000000000001.entry", thirdLater);
    waiting = spool.waiting();
    ASSERT_EQ(waiting.size(), 3u);
    std::map<std::string, HistoryEntry> byUid;
    for (const auto& w : waiting) byUid[w.entry.uid] = w.entry;
    EXPECT_EQ(byUid[other.uid].result, Result::Completed);
    EXPECT_EQ(byUid[third.uid].progress, 50);
    EXPECT_EQ(spool.count(), 3u);
}

TEST(HistorySpool, EntriesOfOneSecondWaitInTheOrderTheyWereKept) {
    test::TempDir dir;
    const HistorySpool spool(dir / "spool");
    // Uids that sort against the order kept.
    const std::vector<std::string> uids = {"ff", "aa", "cc", "00"};
    for (const auto& uid : uids) {
        HistoryEntry e = fullEntry();
        e.uid = uid;
        ASSERT_TRUE(spool.keep(e));
    }
    std::vector<std::string> order;
    for (const auto& w : spool.waiting()) order.push_back(w.entry.uid);
    EXPECT_EQ(order, uids);
}

TEST(HistorySpool, EveryStoreHasAFolderOfItsOwnNamedSafely) {
    const auto name = [](const std::string& url) { return storeSpoolName(*parseStoreUrl(url)); };
    const std::string cwd = std::filesystem::current_path().string();
    // Written otherwise, the same store.
    const std::pair<std::string, std::string> same[] = {
        {"sqlite:/home/a/h.sqlite", "sqlite:///home/a/h.sqlite"},
        {"sqlite:/home/a/h.sqlite", "sqlite:/home/a/./x/../h.sqlite"},
        {"sqlite:" + cwd + "/rel.sqlite", "sqlite:rel.sqlite"},
        {"postgresql://shop@db.local:5432/radios", "postgres://shop:secret@db.local:5432/radios"},
    };
    for (const auto& [a, b] : same) EXPECT_EQ(name(a), name(b)) << a << " / " << b;
    // Each another store; the password never shows.
    const std::vector<std::string> stores = {
        "sqlite:/home/a/h.sqlite",
        "sqlite:/home/b/h.sqlite",
        "sqlite:/tmp/n\xE9.sqlite",
        "sqlite:/tmp/n\xEF\xBF\xBD.sqlite",
        "postgresql://shop@db.local:5432/radios",
        "postgresql://shop@db.local:5433/radios",
        "postgresql://shop@db.local/radios",
        "postgresql://other@db.local:5432/radios",
        "postgresql://shop@db.local:5432/radios2",
        "postgresql://shop@/radios?host=/run/postgresql",
        "postgresql://shop@" + std::string(300, 'h') + "/radios",
    };
    std::set<std::string> names;
    for (const auto& url : stores) {
        const std::string n = name(url);
        names.insert(n);
        EXPECT_LE(n.size(), 60u) << url;
        EXPECT_EQ(n.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._"),
                  std::string::npos)
            << n;
        EXPECT_EQ(n.find("secret"), std::string::npos);
    }
    EXPECT_EQ(names.size(), stores.size());
    EXPECT_TRUE(name("sqlite:/home/a/history.sqlite").starts_with("sqlite-history.sqlite-"));
    EXPECT_EQ(storeIdentity(*parseStoreUrl("postgresql://shop:secret@db.local:5432/radios")),
              "postgresql://shop@db.local:5432/radios");
}

TEST(HalfWritten, ABenchWriteOrAWriteWhoseProgramEndedCountsLikeAStoppedWrite) {
    auto e = [](Operation op, Result r, std::optional<int> progress, bool abandoned = false) {
        HistoryEntry x;
        x.operation = op;
        x.result = r;
        x.progress = progress;
        x.abandoned = abandoned;
        return x;
    };
    struct Case {
        const char* name;
        std::vector<HistoryEntry> newestFirst;
        std::vector<bool> marks;
    };
    const Case cases[] = {
        {"a bench write that stopped part way",
         {e(Operation::Bench, Result::Failed, 40), e(Operation::Bench, Result::Completed, 100)},
         {true, false}},
        {"a complete bench write ends the marks",
         {e(Operation::Bench, Result::Completed, 100), e(Operation::Write, Result::Cancelled, 30)},
         {false, false}},
        {"a write under way leaves no mark and ends none",
         {e(Operation::Write, Result::InProgress, 0), e(Operation::Write, Result::Failed, 30)},
         {false, true}},
        {"a write whose program ended, how far unknown",
         {e(Operation::Write, Result::InProgress, std::nullopt, true), e(Operation::Bench, Result::InProgress, 0, true)},
         {true, true}},
        {"completed as failed after its program ended",
         {e(Operation::Write, Result::Failed, 0, true)},
         {true}},
        {"a read is no write", {e(Operation::Read, Result::InProgress, 0, true)}, {false}},
    };
    for (const Case& c : cases) EXPECT_EQ(halfWrittenMarks(c.newestFirst), c.marks) << c.name;

    // Over a whole history: per radio, and each stopped write of the radios
    // that were not identified on its own.
    std::vector<HistoryEntry> all = {
        e(Operation::Bench, Result::Failed, 10), e(Operation::Write, Result::Completed, 100),
        e(Operation::Bench, Result::Failed, 20), e(Operation::Bench, Result::Failed, 30),
        e(Operation::Write, Result::InProgress, 0, true),
    };
    const char* serials[] = {"A", "A", "B", "", ""};
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i].id = static_cast<std::int64_t>(i + 1);
        all[i].serial = serials[i];
    }
    auto ids = halfWrittenIds(all);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 3, 4, 5}));
}

TEST(Abandoned, ThisPcAsksItsProcessesAnotherPcGoesByAge) {
    const std::int64_t now = *utcSeconds("2026-12-13T05:00:00Z");
    EXPECT_EQ(now, 1797138000);
    EXPECT_EQ(utcSeconds("2026-12-13 05:00:00"), std::nullopt);
    RunnerCheck check{"bench1", "boot-1", now, [](std::int64_t pid, const std::string& start) {
                          return pid == 100 && start == "boot-1/555";
                      }};
    auto e = [](const char* host, std::int64_t pid, const char* start, const char* time, Result r = Result::InProgress) {
        HistoryEntry x;
        x.operation = Operation::Write;
        x.result = r;
        x.host = host;
        x.runnerPid = pid;
        x.runnerStart = start;
        x.time = time;
        return x;
    };
    struct Case {
        const char* name;
        HistoryEntry entry;
        bool abandoned;
    };
    const Case cases[] = {
        {"its process runs", e("bench1", 100, "boot-1/555", "2026-12-13T03:00:00Z"), false},
        {"its process is gone", e("bench1", 101, "boot-1/556", "2026-12-13T04:59:59Z"), true},
        {"its pid runs another process", e("bench1", 100, "boot-1/999", "2026-12-13T04:59:59Z"), true},
        {"another PC, 15 minutes", e("bench2", 100, "boot-9/555", "2026-12-13T04:45:00Z"), false},
        {"another PC, longer", e("bench2", 100, "boot-9/555", "2026-12-13T04:44:59Z"), true},
        {"this PC before it restarted, recent", e("bench1", 100, "boot-0/555", "2026-12-13T04:50:00Z"), false},
        {"this PC before it restarted, older", e("bench1", 100, "boot-0/555", "2026-12-13T04:00:00Z"), true},
        {"no process named: by age", e("bench1", 0, "", "2026-12-13T04:50:00Z"), false},
        {"not in progress", e("bench1", 101, "boot-1/556", "2026-12-13T04:00:00Z", Result::Failed), false},
    };
    for (const Case& c : cases) EXPECT_EQ(isAbandoned(c.entry, check), c.abandoned) << c.name;
}

TEST(Abandoned, AProcessIsKnownByItsPidAndItsStart) {
    const std::string mine = runnerMark(currentPid());
    ASSERT_NE(mine, "") << "/proc tells no start time";
    EXPECT_TRUE(mine.starts_with(currentBoot() + "/"));
    EXPECT_TRUE(runnerRunning(currentPid(), mine));
    EXPECT_FALSE(runnerRunning(currentPid(), currentBoot() + "/1")); // the pid reused
    EXPECT_FALSE(runnerRunning(currentPid(), ""));

    // A process that ended.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c;
        close(gate[1]);
        [[maybe_unused]] auto n = read(gate[0], &c, 1);
        _exit(0);
    }
    close(gate[0]);
    const std::string itsMark = runnerMark(child);
    EXPECT_TRUE(runnerRunning(child, itsMark));
    close(gate[1]);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_FALSE(runnerRunning(child, itsMark));

    HistoryEntry ahead;
    ahead.result = Result::InProgress;
    stampRunner(ahead);
    EXPECT_EQ(ahead.runnerPid, currentPid());
    EXPECT_EQ(ahead.runnerStart, mine);
    HistoryEntry done;
    stampRunner(done);
    EXPECT_EQ(done.runnerPid, 0); // only an entry in progress names its runner
}

TEST(HistoryRadios, ABenchsBackupReadGivesWayToItsBench) {
    auto row = [](Operation op, const char* time, const char* port = "/dev/ttyUSB0", const char* host = "bench1") {
        HistoryRow r;
        r.operation = op;
        r.time = time;
        r.serial = "ZT-1";
        r.port = port;
        r.host = host;
        return r;
    };
    const HistoryRow bench = row(Operation::Bench, "2026-12-13T05:00:00Z");
    struct Case {
        const char* name;
        HistoryRow read;
        bool backup;
    };
    HistoryRow otherRadio = row(Operation::Read, "2026-12-13T05:00:02Z");
    otherRadio.serial = "ZT-2";
    const Case cases[] = {
        {"read two seconds into the bench", row(Operation::Read, "2026-12-13T05:00:02Z"), true},
        {"read as the bench began", row(Operation::Read, "2026-12-13T05:00:00Z"), true},
        {"read a minute after", row(Operation::Read, "2026-12-13T05:01:00Z"), true},
        {"read long after: a transfer of its own", row(Operation::Read, "2026-12-13T05:01:01Z"), false},
        {"read before the bench", row(Operation::Read, "2026-12-13T04:59:59Z"), false},
        {"another port", row(Operation::Read, "2026-12-13T05:00:02Z", "/dev/ttyUSB1"), false},
        {"another PC", row(Operation::Read, "2026-12-13T05:00:02Z", "/dev/ttyUSB0", "bench2"), false},
        {"another radio", otherRadio, false},
        {"a write", row(Operation::Write, "2026-12-13T05:00:02Z"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(isBenchBackup(c.read, bench), c.backup) << c.name;
    EXPECT_FALSE(isBenchBackup(row(Operation::Read, "2026-12-13T05:00:02Z"), row(Operation::Write, "2026-12-13T05:00:00Z")));
}

TEST(HistorySpool, ADamagedFileIsSetAsideAndNamedOnce) {
    test::TempDir dir;
    const HistorySpool spool(dir / "spool");
    HistoryEntry e = fullEntry();
    ASSERT_TRUE(spool.keep(e));
    std::ofstream(dir / "spool" / "20261201T000000Z-cut.entry") << spoolText(e).substr(0, 40);
    std::vector<HistorySpool::SetAside> setAside;
    ASSERT_EQ(spool.waiting(&setAside).size(), 1u);
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(setAside[0].file, dir / "spool" / "20261201T000000Z-cut.damaged");
    EXPECT_EQ(setAside[0].reason, "");
    const std::string told = setAsideText(setAside[0], Language::English);
    EXPECT_NE(told.find(pathText(setAside[0].file)), std::string::npos) << told;
    EXPECT_NE(told.find("holds no entry"), std::string::npos) << told;
    EXPECT_NE(setAsideText(setAside[0], Language::Chinese).find("其中没有记录"), std::string::npos);
    // Told once: the next reading finds it no more.
    setAside.clear();
    ASSERT_EQ(spool.waiting(&setAside).size(), 1u);
    EXPECT_TRUE(setAside.empty());
    EXPECT_EQ(spool.count(), 1u);
}

TEST(HistoryMessages, ArgumentsTakeTheirPlaceInBothLanguages) {
    EXPECT_EQ(messageText(MessageId::WriteStoppedPartly, Language::English, {"26"}).substr(0, 23), "The write stopped at 26");
    EXPECT_NE(messageText(MessageId::WriteStoppedPartly, Language::Chinese, {"26"}).find("26%"), std::string::npos);
    EXPECT_EQ(messageText(MessageId::HistoryNoSuchEntry, Language::English, {"%1"}), "The history holds no entry %1.");
    EXPECT_EQ(messageText(MessageId::StopHalfWritten, Language::English),
              "Stopping now leaves the radio half-written: part new data, part old. Stop anyway?");
}

} // namespace
} // namespace zt
