// The bench's stations against scripted radios: each step on its replies,
// the already-done rule, unit lists, failures, several stations at once, and
// many radios without growth.
#include "image/information_block.h"
#include "station/bench_station.h"
#include "settings/local_information.h"
#include "tests/core/transfer_harness.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>

namespace zt::test {
namespace {

using link::BenchFailure;
using link::BenchRadio;
using link::BenchResult;
using link::BenchStep;

/// One clock for every rig of a test: time moves only when a timer fires.
struct FakeClock : link::BenchClock {
    // Starts at steady_clock's epoch and moves only when a test or drive assigns it, so every
    // timing in a test is repeatable.
    std::chrono::steady_clock::time_point at{};
    std::chrono::steady_clock::time_point now() const override { return at; }
    // UTC seconds follow the fake steady time from a fixed base, so wall time advances in step
    // with the rigs.
    std::int64_t utcSeconds() const override {
        return 1'800'000'000 + std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
    }
};

// Only records a due time; drive fires the earliest one by clearing due and calling the station's
// onTimeout.
struct DeadlineTimer : link::ReplyTimer {
    FakeClock& clock;
    std::optional<std::chrono::steady_clock::time_point> due;
    explicit DeadlineTimer(FakeClock& c) : clock(c) {}
    // A restart replaces the earlier deadline, so only the latest start counts.
    void start(std::chrono::milliseconds interval) override { due = clock.at + interval; }
    void stop() override { due.reset(); }
};

// A fresh scripted radio whose information block holds the serial NUL-padded, reporting the given
// band (0 by default).
ScriptedRadio radioWithSerial(const std::string& serial, std::uint8_t band = 0) {
    ScriptedRadio r;
    RmgRecord record;
    record.SerialNumber.setNulPadded(serial);
    image::encodeInformationBlock(record, r.memory);
    r.setBand(band);
    return r;
}

// The file each bench run writes: one version pair, new-document defaults and a Line1 of its own,
// so a test can check the run leaves the session's lines as they were.
Session benchSession() {
    Session s;
    s.versions.pairs.push_back({"V310", "V310"});
    applyNewDocumentDefaults(s.ws.doc, s.ws.band, "20260101");
    storeLocalLine(s.ws.doc.LocalInformation.Line1, "CLUB FILE");
    return s;
}

/// One port of the bench: its line, timer, station and what it heard.
struct Rig : link::BenchListener {
    FakeLine line;
    DeadlineTimer timer;
    std::string port;
    link::BenchStation station;
    std::vector<BenchStep> steps;
    std::vector<BenchRadio> ended;
    std::size_t endedCount = 0;
    std::vector<image::RadioImage> writtenImages;
    bool stoppedHeard = false;
    /// The radio goes quiet once it took this many frames (pulled out); 0: never.
    int pullAfter = 0;
    /// Called as each step begins.
    std::function<void(BenchStep)> onStep;

    // The station gets this rig's line and timer, the shared run, this rig as its listener and the
    // shared clock; port is the name that appears in each result.
    Rig(link::BenchRun& run, FakeClock& clock, std::string name)
        : timer(clock), port(std::move(name)), station({line, timer, run, *this, clock}, SerialSettings{1, 0, 1, {}}, port) {}

    void stepChanged(BenchStep s) override {
        steps.push_back(s);
        if (onStep) onStep(s);
    }
    // writtenImages gets an empty image when nothing was written, so its indices match ended;
    // endedCount keeps counting after ended is cleared, which the long test relies on.
    void radioEnded(const BenchRadio& r) override {
        ended.push_back(r);
        ++endedCount;
        writtenImages.push_back(r.written ? *r.written : image::RadioImage{});
    }
    void stopped() override { stoppedHeard = true; }

    // A null radio is an empty cable: nothing answers on the line.
    void plug(ScriptedRadio* radio) { line.radio = radio; }
    void start() {
        link::PortFailure why;
        ASSERT_TRUE(station.start(why));
    }
    /// Hands over one piece of what arrived; false when nothing waits.
    bool deliverOne() {
        // Each delivery costs 100 microseconds of fake time, so a radio's elapsed seconds come out
        // above zero.
        timer.clock.at += std::chrono::microseconds(100);
        // Once the radio has taken pullAfter frames the line loses it before any further input, as
        // if it were pulled out mid-step.
        if (line.radio && pullAfter && line.radio->frameCount >= pullAfter) line.radio = nullptr;
        if (line.inbox.empty()) return false;
        // Pieces collect in buffered until the line's threshold (at least one byte) is reached,
        // then go to the station in one onBytes call; a threshold of 0 passes on every piece.
        line.buffered.insert(line.buffered.end(), line.inbox.front().begin(), line.inbox.front().end());
        line.inbox.pop_front();
        if (line.buffered.size() < std::max<std::size_t>(1, line.threshold)) return true;
        // The buffer is moved out and then cleared, since a moved-from vector is not guaranteed to
        // be empty.
        const Bytes bytes = std::move(line.buffered);
        line.buffered.clear();
        station.onBytes(bytes);
        return true;
    }
};

/// Runs the rigs side by side, a piece of input each in turn, the earliest
/// timer when no input waits, until `until` holds (bounded).
void drive(FakeClock& clock, const std::vector<Rig*>& rigs, const std::function<bool()>& until) {
    // The guard bounds a run that never meets until, so a stuck station ends the drive instead of
    // hanging the test.
    for (int guard = 0; guard < 5'000'000 && !until(); ++guard) {
        bool any = false;
        // The call comes before ||, so each rig gets its delivery even when an earlier one already
        // set any.
        for (Rig* r : rigs) any = r->deliverOne() || any;
        if (any) continue;
        Rig* next = nullptr;
        for (Rig* r : rigs)
            if (r->timer.due && (!next || *r->timer.due < *next->timer.due)) next = r;
        // No input and no timer pending means nothing can change, so the drive ends even though
        // until is false.
        if (!next) return;
        // max keeps the clock from going backwards when a test already moved it past the due time.
        clock.at = std::max(clock.at, *next->timer.due);
        // due is cleared before onTimeout, so a timer the station restarts inside the handler is
        // kept.
        next->timer.due.reset();
        next->station.onTimeout();
    }
}

/// The radio's memory over the written range equals the file packed with `lines`.
void expectProgrammed(const link::BenchRun& run, const ScriptedRadio& radio, const std::optional<link::UnitLines>& lines) {
    // The expected image comes from the run's own pack, so the check follows whatever the run
    // writes for these lines.
    image::RadioImage expected{};
    run.pack(expected, lines);
    // What the radio reported goes out as it came: its band code and identification.
    expected[image::kBandCode] = radio.memory[image::kBandCode];
    std::copy_n(radio.memory.begin() + image::kIdentity, 14, expected.begin() + image::kIdentity);
    // -1 means no byte differs between the expected image and the radio's memory.
    EXPECT_EQ(link::firstDifference(expected, radio.memory), -1);
}

struct BenchTest : ::testing::Test {
    FakeClock clock;
    Session session = benchSession();
};

// One port and two radios: every step once, then the already-done rule, which holds only while no
// other radio has been on the port since.
TEST_F(BenchTest, ARadioGoesThroughEveryStepAndTheSameOneAgainIsSkipped) {
    link::BenchRun run(session, std::nullopt, true);
    Rig rig(run, clock, "/dev/ttyUSB0");
    ScriptedRadio a = radioWithSerial("SER-0001");
    ScriptedRadio b = radioWithSerial("SER-0002");
    rig.start();
    // Nobody on the line: quiet probes, one a second, nothing else.
    drive(clock, {&rig}, [&] { return rig.line.sent.size() >= 3; });
    EXPECT_EQ(rig.steps, std::vector<BenchStep>{BenchStep::Waiting});

    rig.plug(&a);
    drive(clock, {&rig}, [&] { return rig.ended.size() == 1; });
    ASSERT_EQ(rig.ended.size(), 1u);
    const BenchRadio& r = rig.ended[0];
    EXPECT_EQ(r.result, BenchResult::Done);
    EXPECT_EQ(r.serial, "SER-0001");
    EXPECT_EQ(r.port, "/dev/ttyUSB0");
    EXPECT_EQ(link::benchReason(r, Language::English), "");
    EXPECT_EQ(rig.steps, (std::vector<BenchStep>{BenchStep::Waiting, BenchStep::Identifying, BenchStep::BackingUp,
                                                 BenchStep::Writing, BenchStep::Verifying, BenchStep::Unplug}));
    EXPECT_EQ(rig.station.step(), BenchStep::Unplug);
    EXPECT_TRUE(r.backupCompleted);
    ASSERT_NE(r.backup, nullptr);
    expectProgrammed(run, a, std::nullopt);
    // Programming a radio must not change the session's own document.
    EXPECT_EQ(shownLocalLine(session.ws.doc.LocalInformation.Line1), "CLUB FILE");
    EXPECT_GT(r.seconds, 0.0);

    // Left on the cable: probes only, no second write.
    const int framesAfter = a.frameCount;
    // Five seconds later the station keeps probing; nine more frames show it stays at Unplug
    // without another write.
    clock.at += std::chrono::seconds(5);
    drive(clock, {&rig}, [&] { return a.frameCount >= framesAfter + 9; });
    EXPECT_EQ(rig.ended.size(), 1u);
    EXPECT_EQ(rig.station.step(), BenchStep::Unplug);

    // Taken away, then plugged in again: skipped.
    rig.plug(nullptr);
    // Unplugging returns the station to Waiting, which it needs before it takes the next radio.
    drive(clock, {&rig}, [&] { return rig.station.step() == BenchStep::Waiting; });
    rig.plug(&a);
    drive(clock, {&rig}, [&] { return rig.ended.size() == 2; });
    ASSERT_EQ(rig.ended.size(), 2u);
    EXPECT_EQ(rig.ended[1].result, BenchResult::Skipped);
    EXPECT_EQ(link::benchReason(rig.ended[1], Language::English), "Already done with this file.");
    EXPECT_EQ(rig.ended[1].written, nullptr);

    // Swapped for another without a probe in between: the serial tells them apart.
    rig.plug(&b);
    // b follows a with no Waiting step in between, yet it is written, because its serial differs.
    drive(clock, {&rig}, [&] { return rig.ended.size() == 3; });
    ASSERT_EQ(rig.ended.size(), 3u);
    EXPECT_EQ(rig.ended[2].result, BenchResult::Done);
    EXPECT_EQ(rig.ended[2].serial, "SER-0002");
    expectProgrammed(run, b, std::nullopt);

    // The first again: another radio has been on the port since, so it is written again.
    rig.plug(nullptr);
    drive(clock, {&rig}, [&] { return rig.station.step() == BenchStep::Waiting; });
    rig.plug(&a);
    drive(clock, {&rig}, [&] { return rig.ended.size() == 4; });
    ASSERT_EQ(rig.ended.size(), 4u);
    // The third record is checked again to show the fourth radio did not alter it.
    EXPECT_EQ(rig.ended[2].result, BenchResult::Done);
    EXPECT_EQ(rig.ended[2].serial, "SER-0002");
    EXPECT_EQ(rig.ended[3].result, BenchResult::Done);
}

// Each case arranges one failure on a fresh run and rig, then checks the step that failed, whether
// blocks had gone out, and whether the radio's memory changed.
TEST_F(BenchTest, FailuresEndTheRadioWithTheirReason) {
    struct Case {
        const char* name;
        std::function<void(ScriptedRadio&, Rig&)> arrange;
        BenchFailure failure;
        BenchStep failedIn;
        bool halfWritten;
        bool memoryUntouched;
    };
    // The pull case stops at 36 + 244 + 105 = 385 frames: after the information and backup phases
    // and 100 blocks of the write, which is far from done.
    const Case cases[] = {
        {"a cell that does not take its byte", [](ScriptedRadio& r, Rig&) { r.stuck.insert(0x0123); },
         BenchFailure::VerifyMismatch, BenchStep::Verifying, false, false},
        // Information 1+1+1+16*2+1, backup 1+1+1+120*2+1, write 3+2+100 frames.
        {"pulled out during the write", [](ScriptedRadio&, Rig& rig) { rig.pullAfter = 36 + 244 + 105; },
         BenchFailure::NoAnswer, BenchStep::Writing, true, false},
        {"a radio of the other band", [](ScriptedRadio& r, Rig&) { r.setBand(1); }, BenchFailure::WrongBand,
         BenchStep::Writing, false, true},
        {"another model", [](ScriptedRadio& r, Rig&) { r.model = "7351"; }, BenchFailure::WrongModel,
         BenchStep::BackingUp, false, true},
        {"another firmware", [](ScriptedRadio& r, Rig&) { r.firmware = "V999"; }, BenchFailure::WrongVersion,
         BenchStep::BackingUp, false, true},
    };
    for (const Case& c : cases) {
        // Each failed expectation is tagged with the name of its case.
        SCOPED_TRACE(c.name);
        link::BenchRun run(session, std::nullopt, true);
        Rig rig(run, clock, "P");
        ScriptedRadio radio = radioWithSerial("SER-0009");
        c.arrange(radio, rig);
        // The memory is taken after arrange, so memoryUntouched compares against the radio as each
        // case set it up.
        const image::RadioImage before = radio.memory;
        rig.plug(&radio);
        rig.start();
        drive(clock, {&rig}, [&] { return !rig.ended.empty(); });
        ASSERT_EQ(rig.ended.size(), 1u);
        const BenchRadio& r = rig.ended[0];
        EXPECT_EQ(r.result, BenchResult::Failed);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.failedIn, c.failedIn);
        EXPECT_EQ(r.halfWritten(), c.halfWritten);
        EXPECT_FALSE(link::benchReason(r, Language::English).empty());
        EXPECT_EQ(radio.memory == before, c.memoryUntouched);
        // The radio was asked to leave programming: the last frame sent is 'E'.
        if (!c.halfWritten) {
            EXPECT_EQ(rig.line.sent.back(), Bytes{'E'});
        }
        // A failed radio too ends at Unplug, waiting to be taken away.
        EXPECT_EQ(rig.station.step(), BenchStep::Unplug);
        if (c.failure == BenchFailure::VerifyMismatch) {
            EXPECT_EQ(r.mismatchAddress, 0x0123);
            EXPECT_EQ(link::benchReason(r, Language::English),
                      messageText(MessageId::VerifyMismatch, Language::English, {"0x0123"}));
        }
        if (c.halfWritten) {
            EXPECT_GT(*r.writeProgress, 0);
            EXPECT_LT(*r.writeProgress, 100);
            EXPECT_NE(link::benchReason(r, Language::English).find("Half-written"), std::string::npos);
        }
    }
}

TEST_F(BenchTest, ALateReplyStartsTheStepAgainOnTheSameRadio) {
    // One reply in each of backup, write and verify comes after the reply
    // timer ran out (it arrives with the next reply): each step starts again
    // and the radio ends done.
    link::BenchRun run(session, std::nullopt, true);
    Rig rig(run, clock, "P");
    ScriptedRadio radio = radioWithSerial("SER-0042");
    std::vector<int> lateFrames;
    // onStep runs as each step begins, while radio.frameCount still counts only the frames of
    // earlier steps.
    rig.onStep = [&](BenchStep s) {
        // The fifth frame of a step is a block asked for or written (after
        // "PROGRAM", the identification, its acknowledge and the serial number).
        if (s == BenchStep::BackingUp || s == BenchStep::Writing || s == BenchStep::Verifying) {
            // The write sends two more frames than the reads before its first block, so its late
            // frame is the seventh instead of the fifth.
            lateFrames.push_back(radio.frameCount + 5 + (s == BenchStep::Writing ? 2 : 0));
            rig.line.late.insert(lateFrames.back());
        }
    };
    rig.plug(&radio);
    rig.start();
    drive(clock, {&rig}, [&] { return !rig.ended.empty(); });
    ASSERT_EQ(rig.ended.size(), 1u);
    // Exactly one reply was delayed in each of the three steps.
    EXPECT_EQ(lateFrames.size(), 3u);
    EXPECT_EQ(rig.ended[0].result, BenchResult::Done) << link::benchReason(rig.ended[0], Language::English);
    // The restarted steps leave the memory as a single clean run would.
    expectProgrammed(run, radio, std::nullopt);
    // Each step went through "PROGRAM" twice.
    EXPECT_EQ(std::count(rig.line.sent.begin(), rig.line.sent.end(), link::frames::programFrame()),
              1 /* probe */ + 1 /* identification */ + 3 * 2);
}

TEST_F(BenchTest, AnotherRadioInPlaceOfTheOneBeingWrittenFailsNamingBoth) {
    link::BenchRun run(session, std::nullopt, true);
    Rig rig(run, clock, "P");
    ScriptedRadio radio = radioWithSerial("SER-0001");
    ScriptedRadio other = radioWithSerial("SER-0002");
    const image::RadioImage otherBefore = other.memory;
    rig.onStep = [&](BenchStep s) {
        if (s != BenchStep::Writing) return;
        // Forty blocks in, the radio is swapped for another without a word.
        const int at = radio.frameCount + 6 + 40;
        radio.drop.insert(at);
        rig.line.next = &other;
        rig.line.swapAfter = at;
    };
    rig.plug(&radio);
    rig.start();
    drive(clock, {&rig}, [&] { return !rig.ended.empty(); });
    ASSERT_EQ(rig.ended.size(), 1u);
    const BenchRadio& r = rig.ended[0];
    EXPECT_EQ(r.failure, BenchFailure::OtherRadio);
    EXPECT_EQ(r.serial, "SER-0001");
    EXPECT_EQ(r.otherSerial, "SER-0002");
    EXPECT_TRUE(r.halfWritten());
    EXPECT_EQ(link::benchReason(r, Language::English),
              messageText(MessageId::OtherRadioWrite, Language::English, {"SER-0001", "SER-0002"}));
    EXPECT_EQ(link::benchEndText(r, Language::English), "Half-written: write it again");
    // Not one block may reach the radio that took the first one's place.
    EXPECT_EQ(other.memory, otherBefore);
}

// Both ports share one run, so a radio done on A counts as done on B as well.
TEST_F(BenchTest, OnlyAVerifiedWriteMakesARadioAlreadyDone) {
    // X done on port A, then another radio there, then X again on A pulled
    // out during its write: on port B, X is written again, not skipped.
    link::BenchRun run(session, std::nullopt, false);
    Rig a(run, clock, "A");
    Rig b(run, clock, "B");
    ScriptedRadio x = radioWithSerial("SER-000X");
    ScriptedRadio y = radioWithSerial("SER-000Y");
    a.start();
    b.start();
    const auto swapOn = [&](Rig& rig, ScriptedRadio* radio, std::size_t ended) {
        rig.plug(nullptr);
        drive(clock, {&a, &b}, [&] { return rig.station.step() == BenchStep::Waiting; });
        rig.plug(radio);
        drive(clock, {&a, &b}, [&] { return rig.ended.size() == ended; });
        ASSERT_EQ(rig.ended.size(), ended);
    };
    swapOn(a, &x, 1);
    swapOn(a, &y, 2);
    // x stops after its earlier frames plus 36 + 6 + 100 more, that is mid-write on its third
    // visit.
    a.pullAfter = x.frameCount + 36 + 6 + 100;
    swapOn(a, &x, 3);
    EXPECT_TRUE(a.ended[2].halfWritten());
    a.pullAfter = 0;
    // x's counter starts again from 0 for its run on port B.
    x.frameCount = 0;
    // x's last attempt was half-written, so B writes it whole, and the memory must match a full
    // programming.
    swapOn(b, &x, 1);
    EXPECT_EQ(b.ended[0].result, BenchResult::Done);
    expectProgrammed(run, x, std::nullopt);
}

TEST_F(BenchTest, OneSerialOnTwoPortsAtOnceFailsTheSecond) {
    link::BenchRun run(session, std::nullopt, false);
    Rig a(run, clock, "A");
    Rig b(run, clock, "B");
    ScriptedRadio first = radioWithSerial("SER-TWIN");
    ScriptedRadio second = radioWithSerial("SER-TWIN");
    const image::RadioImage secondBefore = second.memory;
    a.plug(&first);
    a.start();
    // A is held mid-write before B starts, so both radios with the same serial are on the bench at
    // once.
    drive(clock, {&a}, [&] { return a.station.writing(); });
    b.plug(&second);
    b.start();
    drive(clock, {&a, &b}, [&] { return a.ended.size() == 1 && b.ended.size() == 1; });
    ASSERT_EQ(b.ended.size(), 1u);
    EXPECT_EQ(a.ended.at(0).result, BenchResult::Done);
    EXPECT_EQ(b.ended[0].failure, BenchFailure::OnTwoPorts);
    EXPECT_EQ(link::benchReason(b.ended[0], Language::English),
              "A radio with the serial number SER-TWIN is on another port of the bench already.");
    EXPECT_EQ(second.memory, secondBefore);
}

TEST_F(BenchTest, ACountOfOneTakesOneRadioOverEveryPort) {
    link::BenchRun run(session, std::nullopt, false);
    // The limit counts radios over the whole run, whichever port takes one first.
    run.setRadioLimit(1);
    Rig a(run, clock, "A");
    Rig b(run, clock, "B");
    ScriptedRadio ra = radioWithSerial("SER-1");
    ScriptedRadio rb = radioWithSerial("SER-2");
    a.plug(&ra);
    b.plug(&rb);
    a.start();
    b.start();
    // over() turns true once the limit is reached, and exactly one radio has ended by then.
    drive(clock, {&a, &b}, [&] { return run.over(); });
    ASSERT_TRUE(run.over());
    ASSERT_EQ(a.ended.size() + b.ended.size(), 1u);
    // The other radio is only probed, however long the bench goes on.
    ScriptedRadio& idle = a.ended.empty() ? ra : rb;
    const image::RadioImage idleBefore = idle.memory;
    const int probed = idle.frameCount;
    // Nine more frames reach the waiting radio, proving it is probed yet never written.
    drive(clock, {&a, &b}, [&] { return idle.frameCount >= probed + 9; });
    EXPECT_GE(idle.frameCount, probed + 9);
    EXPECT_EQ(a.ended.size() + b.ended.size(), 1u);
    EXPECT_EQ(idle.memory, idleBefore);
}

// The end text of each result and failure in both languages; a null Chinese text skips that
// comparison, and no unfinished radio may show the Chinese word used for done.
TEST(BenchWords, HowARadioEndedIsSaidAsItEnded) {
    const auto radio = [](BenchResult result, BenchFailure failure, bool blocksSent = false) {
        BenchRadio r;
        r.port = "/dev/ttyUSB0";
        r.result = result;
        r.failure = failure;
        r.failedIn = blocksSent ? BenchStep::Writing : BenchStep::BackingUp;
        // blocksSent marks a write begun with its first block sent, which turns a failure into a
        // half-written end, as the NoAnswer and Stopped cases show.
        r.writeStarted = r.firstBlockSent = blocksSent;
        r.writeProgress = blocksSent ? 47 : 0;
        return r;
    };
    const struct {
        BenchRadio radio;
        const char* english;
        const char* chinese;
    } cases[] = {
        {radio(BenchResult::Done, BenchFailure::None), "Done — unplug", "完成 — 请拔下"},
        {radio(BenchResult::Failed, BenchFailure::NotInList), "Failed: Not in the unit list.", "失败：不在单元列表中。"},
        {radio(BenchResult::Failed, BenchFailure::WrongBand), "Failed: Frequency band type is wrong.", nullptr},
        {radio(BenchResult::Failed, BenchFailure::NoAnswer, true), "Half-written: write it again", "写入了一半：请重新写入"},
        {radio(BenchResult::Failed, BenchFailure::Stopped, true), "Half-written: write it again", nullptr},
        {radio(BenchResult::Skipped, BenchFailure::None), "Skipped: Already done with this file.", "跳过：已用此文件写入过。"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(link::benchEndText(c.radio, Language::English), c.english);
        if (c.chinese) EXPECT_EQ(link::benchEndText(c.radio, Language::Chinese), c.chinese);
        if (c.radio.result != BenchResult::Done)
            EXPECT_EQ(link::benchEndText(c.radio, Language::Chinese).find("完成"), std::string::npos) << c.english;
    }
}

TEST_F(BenchTest, AfterItsBackupARadioGetsOnlyWhatDiffers) {
    // The first run writes a factory radio whole; a second run (another
    // file name, the same content but one line) on the same radio writes one
    // block, and a third on a radio that holds the file writes none.
    const auto runOn = [&](ScriptedRadio& radio, bool verifyWritten, const char* line) {
        // Each run copies the session and changes only Line2, so the runs differ in that line
        // alone.
        Session s = session;
        storeLocalLine(s.ws.doc.LocalInformation.Line2, line);
        link::BenchRun run(s, std::nullopt, true);
        // Only the second run limits the read-back to the blocks it wrote.
        run.setVerifyWrittenOnly(verifyWritten);
        Rig rig(run, clock, "P");
        rig.plug(&radio);
        rig.start();
        drive(clock, {&rig}, [&] { return !rig.ended.empty(); });
        EXPECT_EQ(rig.ended.at(0).result, BenchResult::Done) << link::benchReason(rig.ended.at(0), Language::English);
        expectProgrammed(run, radio, std::nullopt);
        std::vector<int> writes, reads16;
        for (const Bytes& f : rig.line.sent) {
            // 21-byte frames starting with 'W' count as block writes, and 4-byte 'R' frames ending
            // in 0x10 as 16-byte reads; the address is bytes 1 and 2, high byte first.
            if (f.size() == 21 && f[0] == 'W') writes.push_back(f[1] << 8 | f[2]);
            if (f.size() == 4 && f[0] == 'R' && f[3] == 0x10) reads16.push_back(f[1] << 8 | f[2]);
        }
        return std::tuple{rig.ended.at(0), writes, reads16};
    };
    ScriptedRadio radio = radioWithSerial("SER-0077");
    const auto [first, firstWrites, firstReads] = runOn(radio, false, "");
    // The factory radio differs almost everywhere, so more than 400 blocks go out, each as one W
    // frame.
    EXPECT_GT(first.blocksWritten, 400);
    EXPECT_EQ(static_cast<int>(firstWrites.size()), first.blocksWritten);

    const auto [second, secondWrites, secondReads] = runOn(radio, true, "CALL B");
    EXPECT_EQ(second.blocksWritten, 1);
    EXPECT_EQ(secondWrites, std::vector<int>{0x1DC0}); // the second local line
    // The read-back asked for the written block alone (after the serial and band reads).
    EXPECT_EQ(std::count(secondReads.begin(), secondReads.end(), 0x1DC0), 1);

    const auto [third, thirdWrites, thirdReads] = runOn(radio, false, "CALL B");
    // The radio already holds this content, so nothing is written, and a write of no blocks is not
    // half-written.
    EXPECT_EQ(third.blocksWritten, 0);
    EXPECT_TRUE(thirdWrites.empty());
    EXPECT_FALSE(third.halfWritten());
}

TEST_F(BenchTest, UnitListsGiveEachRadioItsLines) {
    std::string problem;
    const auto bySerial = link::UnitList::parse("Serial,Line1,Line2\nSER-0002,UNIT 2,CALL B\nSER-0001,UNIT 1,\n", problem);
    ASSERT_TRUE(bySerial) << problem;
    {
        // The serial list with no backup asked for; SER-0001 comes second in the file but is found
        // by its serial.
        link::BenchRun run(session, bySerial, false);
        Rig rig(run, clock, "P");
        ScriptedRadio one = radioWithSerial("SER-0001");
        ScriptedRadio stranger = radioWithSerial("SER-0404");
        const image::RadioImage strangerBefore = stranger.memory;
        rig.plug(&one);
        rig.start();
        drive(clock, {&rig}, [&] { return rig.ended.size() == 1; });
        rig.plug(nullptr);
        drive(clock, {&rig}, [&] { return rig.station.step() == BenchStep::Waiting; });
        rig.plug(&stranger);
        drive(clock, {&rig}, [&] { return rig.ended.size() == 2; });
        ASSERT_EQ(rig.ended.size(), 2u);
        EXPECT_EQ(rig.ended[0].result, BenchResult::Done);
        // An empty Line2 in the list stays empty on the radio.
        EXPECT_EQ(rig.ended[0].lines, (link::UnitLines{"UNIT 1", ""}));
        EXPECT_FALSE(rig.ended[0].backupStarted); // no backup asked for
        expectProgrammed(run, one, link::UnitLines{"UNIT 1", ""});
        // A serial missing from the list fails without any write reaching the radio.
        EXPECT_EQ(rig.ended[1].failure, BenchFailure::NotInList);
        EXPECT_EQ(link::benchReason(rig.ended[1], Language::English), "Not in the unit list.");
        EXPECT_EQ(stranger.memory, strangerBefore);
    }

    // By order over two ports; the list used up takes no more radios.
    const auto byOrder = link::UnitList::parse("Order,Line1,Line2\n2,SECOND,\n1,FIRST,X\n", problem);
    ASSERT_TRUE(byOrder) << problem;
    link::BenchRun run(session, byOrder, false);
    Rig left(run, clock, "L");
    Rig right(run, clock, "R");
    ScriptedRadio a = radioWithSerial("SER-000A");
    ScriptedRadio b = radioWithSerial("SER-000B");
    ScriptedRadio c = radioWithSerial("SER-000C");
    left.plug(&a);
    left.start();
    // Left reaches Writing before right starts, so left is the first arrival and gets order 1's
    // lines, right the second and order 2's.
    drive(clock, {&left}, [&] { return left.station.step() == BenchStep::Writing; });
    right.plug(&b);
    right.start();
    drive(clock, {&left, &right}, [&] { return left.ended.size() == 1 && right.ended.size() == 1; });
    EXPECT_EQ(left.ended.at(0).lines, (link::UnitLines{"FIRST", "X"}));
    EXPECT_EQ(right.ended.at(0).lines, (link::UnitLines{"SECOND", ""}));
    expectProgrammed(run, a, link::UnitLines{"FIRST", "X"});
    expectProgrammed(run, b, link::UnitLines{"SECOND", ""});
    // Two orders and two radios: the list is used up.
    EXPECT_TRUE(run.unitsUsedUp());
    left.plug(&c);
    const image::RadioImage cBefore = c.memory;
    clock.at += std::chrono::seconds(10);
    // c is probed for more than thirty frames yet never ends and keeps its memory, because the
    // list has nothing left to give.
    drive(clock, {&left}, [&] { return c.frameCount > 30; });
    EXPECT_EQ(left.ended.size(), 1u);
    EXPECT_EQ(c.memory, cBefore);

    // Each text breaks one rule of parse: another header name, a row with no lines, a serial given
    // twice, an order that is no number, a Line1 of 33 characters, empty text, a header with no
    // rows, and an Order header followed only by a blank line.
    const char* const refused[] = {
        "Name,Line1,Line2\nA,B,C\n", "Serial,Line1,Line2\nS1\n", "Serial,Line1,Line2\nS1,A,B\nS1,C,D\n",
        "Order,Line1,Line2\nfirst,A,B\n", "Serial,Line1,Line2\nS1,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456,B\n", "",
        "Serial,Line1,Line2\n", "Order,Line1,Line2\n\n",
    };
    // problem is reused; only the refusal is checked here.
    for (const char* text : refused) EXPECT_FALSE(link::UnitList::parse(text, problem)) << text;
}

TEST_F(BenchTest, ThreeStationsAtOnceShareNothingButTheRun) {
    link::BenchRun run(session, std::nullopt, true);
    Rig a(run, clock, "A"), b(run, clock, "B"), c(run, clock, "C");
    // rc reports band 1, like the other-band failure case, so the third station fails while the
    // other two finish.
    ScriptedRadio ra = radioWithSerial("SER-1"), rb = radioWithSerial("SER-2"), rc = radioWithSerial("SER-3", 1);
    // Each line a different character: pieces, an echo, noise.
    b.line.chunk = 3;
    c.line.echo = true;
    a.line.noise = {0x00, 0x13};
    a.plug(&ra), b.plug(&rb), c.plug(&rc);
    a.start(), b.start(), c.start();
    drive(clock, {&a, &b, &c}, [&] { return a.ended.size() + b.ended.size() + c.ended.size() == 3; });
    ASSERT_EQ(a.ended.size(), 1u);
    ASSERT_EQ(b.ended.size(), 1u);
    ASSERT_EQ(c.ended.size(), 1u);
    EXPECT_EQ(a.ended[0].result, BenchResult::Done);
    EXPECT_EQ(b.ended[0].result, BenchResult::Done);
    EXPECT_EQ(c.ended[0].failure, BenchFailure::WrongBand);
    EXPECT_EQ(a.ended[0].serial, "SER-1");
    EXPECT_EQ(b.ended[0].serial, "SER-2");
    EXPECT_EQ(c.ended[0].serial, "SER-3");
    expectProgrammed(run, ra, std::nullopt);
    expectProgrammed(run, rb, std::nullopt);
    // The frames of one line never reached another: each radio heard a whole run of its own.
    EXPECT_EQ(ra.frameCount, rb.frameCount);
}

// Two ways a station ends: a stop asked for mid-write, then a line that fails under it.
TEST_F(BenchTest, StopOrALostLineEndsTheStation) {
    link::BenchRun run(session, std::nullopt, true);
    {
        Rig rig(run, clock, "P");
        ScriptedRadio radio = radioWithSerial("SER-5");
        rig.plug(&radio);
        rig.start();
        // Waiting for more than 320 frames, past the 280 of information and backup, makes sure
        // blocks have gone out before the stop.
        drive(clock, {&rig}, [&] { return rig.station.writing() && radio.frameCount > 320; });
        ASSERT_TRUE(rig.station.writing());
        // The stopped callback follows later, so drive runs until it is heard before the end state
        // is checked.
        rig.station.stop();
        drive(clock, {&rig}, [&] { return rig.stoppedHeard; });
        ASSERT_EQ(rig.ended.size(), 1u);
        EXPECT_EQ(rig.ended[0].failure, BenchFailure::Stopped);
        EXPECT_TRUE(rig.ended[0].halfWritten());
        EXPECT_EQ(rig.line.sent.back(), Bytes{'E'});
        EXPECT_FALSE(rig.line.isOpen());
        EXPECT_EQ(rig.station.step(), BenchStep::Stopped);
    }
    Rig rig(run, clock, "P");
    ScriptedRadio radio = radioWithSerial("SER-6");
    rig.plug(&radio);
    // The line fails partway through the run; the station ends the radio with LineLost and stops
    // without opening the line again.
    rig.line.hangUpAfter = 100;
    rig.start();
    drive(clock, {&rig}, [&] { return rig.stoppedHeard; });
    ASSERT_EQ(rig.ended.size(), 1u);
    EXPECT_EQ(rig.ended[0].failure, BenchFailure::LineLost);
    EXPECT_EQ(rig.line.opens.size(), 1u); // never opened again
    EXPECT_EQ(rig.station.step(), BenchStep::Stopped);
}

// Counts the entries of /proc/self/fd, which include the directory listing's own descriptor; only
// the difference between two counts is used.
std::size_t openDescriptors() {
    std::size_t n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

// The second field of /proc/self/statm is the resident page count; it stays 0 when the file cannot
// be read.
long residentPages() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident;
}

// One port takes 500 radios in turn; after the fiftieth, open descriptors must not change and
// resident memory may grow only slightly.
TEST_F(BenchTest, FiveHundredRadiosWithoutGrowth) {
    link::BenchRun run(session, std::nullopt, false);
    Rig rig(run, clock, "P");
    rig.start();
    std::size_t fdsAt50 = 0;
    long pagesAt50 = 0;
    for (int i = 1; i <= 500; ++i) {
        // The radio lives for one pass only, so the rig is unplugged before it goes out of scope.
        ScriptedRadio radio = radioWithSerial("SER-" + std::to_string(i));
        rig.plug(&radio);
        // endedCount is used here because ended is cleared on every pass.
        drive(clock, {&rig}, [&] { return rig.endedCount == static_cast<std::size_t>(i); });
        ASSERT_EQ(rig.ended.back().result, BenchResult::Done) << i;
        rig.plug(nullptr);
        drive(clock, {&rig}, [&] { return rig.station.step() == BenchStep::Waiting; });
        // What the test itself keeps is not the station's.
        rig.ended.clear(), rig.writtenImages.clear(), rig.line.sent.clear(), rig.steps.clear();
        // The baseline is taken after 50 radios, once the allocations of the first radios are
        // done.
        if (i == 50) fdsAt50 = openDescriptors(), pagesAt50 = residentPages();
    }
    // A descriptor left open per radio would show here as a count above the baseline.
    EXPECT_EQ(openDescriptors(), fdsAt50);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory in quarantine, so resident pages
    // grow by design there; its leak check at exit covers that build.
    (void)pagesAt50;
#else
    // 450 radios more: at most 64 pages (256 KiB) more, the serials of the run included.
    EXPECT_LE(residentPages() - pagesAt50, 64);
#endif
}

} // namespace
} // namespace zt::test
