// The history's standard C++ side: store URLs, times, the spool form, the
// entries a transfer makes, and which writes left a radio half-written.
#include "history/history_json.h"
#include "history/history_spool.h"
#include "history/old_backups.h"
#include "history/store_url.h"
#include "link/transfer_history.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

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
        {"postgresql://shop@db/r?sslmode=require", std::nullopt},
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

TEST(HistoryMessages, ArgumentsTakeTheirPlaceInBothLanguages) {
    EXPECT_EQ(messageText(MessageId::WriteStoppedPartly, Language::English, {"26"}).substr(0, 23), "The write stopped at 26");
    EXPECT_NE(messageText(MessageId::WriteStoppedPartly, Language::Chinese, {"26"}).find("26%"), std::string::npos);
    EXPECT_EQ(messageText(MessageId::HistoryNoSuchEntry, Language::English, {"%1"}), "The history holds no entry %1.");
    EXPECT_EQ(messageText(MessageId::StopHalfWritten, Language::English),
              "Stopping now leaves the radio half-written: part new data, part old. Stop anyway?");
}

} // namespace
} // namespace zt
