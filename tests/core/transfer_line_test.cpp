// What real cables and radios do to a transfer: a one-wire cable that hands
// every frame back, stray bytes before replies, replies late or in pieces;
// and a radio that is always asked to leave programming.
#include "tests/core/transfer_harness.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

using link::TransferOutcome;

/// Line noise with a 'W' and a block header that leads nowhere in it.
const Bytes kNoise{0x00, 0xFF, 0x57, 0x13, 0x55, 0x57, 0x1D, 0x80, 0xFF};

struct Job {
    const char* name;
    TransferKind kind;
    bool verify;
};
constexpr Job kJobs[] = {
    {"read all", TransferKind::ReadAll, false},
    {"write all", TransferKind::WriteAll, false},
    {"write all with verify", TransferKind::WriteAll, true},
    {"information read", TransferKind::ReadInformation, false},
    {"band check", TransferKind::BandCheck, false},
};

/// The job went through once, without a question, and moved exactly the
/// radio's data. A write read the radio back when asked to or when stray
/// bytes came with its blocks (`readBack`).
void expectExact(TransferHarness& h, const Job& job, const link::TransferResult& r, bool readBack = false) {
    ASSERT_TRUE(r.ok());
    const auto asked = h.askedIds();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), MessageId::NoAnswer), 0);
    readBack = job.verify || (readBack && job.kind == TransferKind::WriteAll);
    EXPECT_EQ(h.countSent(link::frames::programFrame()), readBack ? 2 : 1);
    EXPECT_TRUE(h.settingsFound.empty());
    const auto& memory = h.radio.memory;
    switch (job.kind) {
    case TransferKind::ReadAll: EXPECT_TRUE(std::equal(h.image.begin(), h.image.begin() + 0x1E00, memory.begin())); break;
    case TransferKind::WriteAll:
        EXPECT_TRUE(std::equal(h.image.begin() + 0x10, h.image.begin() + 0x1DE0, memory.begin() + 0x10));
        EXPECT_EQ(r.verified, readBack);
        break;
    case TransferKind::ReadInformation:
        EXPECT_TRUE(std::equal(h.image.begin() + 0x1F00, h.image.end(), memory.begin() + 0x1F00));
        break;
    default: EXPECT_EQ(h.machine.radioBandCode(), memory[0x1D87]); break;
    }
}

TEST(TransferLine, EchoNoiseAndPiecesCostNoRetry) {
    struct Line {
        const char* name;
        bool echo;
        Bytes noise;
        std::size_t chunk;
    };
    const Line lines[] = {
        {"echo", true, {}, 0},
        {"echo, byte by byte", true, {}, 1},
        {"noise before every reply", false, kNoise, 0},
        {"noise, byte by byte", false, kNoise, 1},
        {"echo and noise, in pieces of 5", true, kNoise, 5},
    };
    for (const Line& line : lines) {
        for (const Job& job : kJobs) {
            SCOPED_TRACE(std::string(line.name) + ", " + job.name);
            TransferHarness h;
            h.line.echo = line.echo;
            h.line.noise = line.noise;
            h.line.chunk = line.chunk;
            h.machine.setVerifyAfterWrite(job.verify);
            if (job.kind == TransferKind::BandCheck) h.radio.setBand(1);
            expectExact(h, job, h.run(job.kind), !line.noise.empty());
        }
    }
}

TEST(TransferLine, ALateReplyIsNotTakenForTheNextOne) {
    // Read-all frames: 1 PROGRAM, 2 ident, 3 ack, 4 block 0x0000, 5 ack, 6 block 0x0040 ...
    struct Case {
        const char* name;
        std::set<int> late;
        int questions; // retry questions asked (and answered OK)
    };
    const Case cases[] = {
        // The acknowledge counts as given; the block after it comes with the late byte before it.
        {"acknowledges after the timeout", {5, 9, 13}, 0},
        // The block is asked for again from the start; the late block comes before the acknowledge of PROGRAM.
        {"a block after the timeout", {8}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferHarness h;
        h.line.late = c.late;
        h.answers[MessageId::NoAnswer] = {Answer::Ok};
        const auto r = h.run(TransferKind::ReadAll);
        ASSERT_TRUE(r.ok());
        const auto asked = h.askedIds();
        EXPECT_EQ(std::count(asked.begin(), asked.end(), MessageId::NoAnswer), c.questions);
        EXPECT_TRUE(std::equal(h.image.begin(), h.image.begin() + 0x1E00, h.radio.memory.begin()));
    }
}

TEST(TransferLine, TheBandBlockIsTakenByItsOwnLength) {
    // The radio answers the band read of a write-all (16 bytes asked) with 64,
    // and the bytes come in pieces smaller than either.
    TransferHarness h;
    h.radio.bandReplyLength = 64;
    h.line.chunk = 8;
    expectExact(h, kJobs[1], h.run(TransferKind::WriteAll));
}

TEST(TransferLine, EveryEndAfterProgramAsksTheRadioToLeaveProgramming) {
    struct Case {
        const char* name;
        TransferKind kind;
        std::set<int> drop;           // frames the radio does not answer
        int cancelAfterFrames;        // the user cancels once this many frames went out; 0: never
        bool verify = false;
    };
    const Case cases[] = {
        {"read all cancelled", TransferKind::ReadAll, {}, 40},
        {"write all cancelled", TransferKind::WriteAll, {}, 100},
        {"verify read-back cancelled", TransferKind::WriteAll, {}, 500, true},
        {"band check cancelled", TransferKind::BandCheck, {}, 3},
        {"no answer to a block, Cancel", TransferKind::ReadAll, {10}, 0},
        {"no answer to a written block, Cancel", TransferKind::WriteAll, {10}, 0},
        {"no answer in the information read, Cancel", TransferKind::ReadInformation, {6}, 0},
        {"cancelled while the ports are searched", TransferKind::ReadAll, {1, 2, 3, 4, 5, 6}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferHarness h;
        h.radio.drop = c.drop;
        h.machine.setVerifyAfterWrite(c.verify);
        h.machine.start(c.kind, h.settings);
        if (c.cancelAfterFrames) {
            h.drive([&] { return h.line.sent.size() >= static_cast<std::size_t>(c.cancelAfterFrames); });
            h.machine.cancel();
            // The transfer ends only once 'E' has had its answer or its time.
            EXPECT_TRUE(h.machine.busy());
            EXPECT_EQ(h.line.sent.back(), link::frames::leaveFrame());
            EXPECT_TRUE(h.line.isOpen());
        }
        h.drive();
        ASSERT_TRUE(h.result);
        EXPECT_EQ(h.result->outcome, TransferOutcome::Failed);
        EXPECT_EQ(h.result->cancelled, c.cancelAfterFrames != 0);
        EXPECT_EQ(h.line.sent.back(), link::frames::leaveFrame());
        EXPECT_FALSE(h.line.isOpen());
    }
}

TEST(TransferLine, ACancelFromAProgressCallbackSendsNothingAfterTheLeave) {
    // The progress window's Cancel may be handled while the display is updated.
    struct CancelAt5 : TransferHarness {
        void progress(int percent) override {
            if (percent == 5) machine.cancel();
        }
    } h;
    const auto r = h.run(TransferKind::ReadAll);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(h.line.sent.back(), link::frames::leaveFrame());
    EXPECT_EQ(h.countSent(link::frames::leaveFrame()), 1);
}

TEST(TransferLine, NothingIsSentOnALostLine) {
    TransferHarness h;
    h.machine.start(TransferKind::ReadAll, h.settings);
    h.drive([&] { return h.line.sent.size() >= 20; });
    h.line.close(); // the adapter was pulled out
    const std::size_t sent = h.line.sent.size();
    h.machine.cancel();
    ASSERT_TRUE(h.result);
    EXPECT_TRUE(h.result->cancelled);
    EXPECT_EQ(h.line.sent.size(), sent);
}

TEST(TransferLine, ALineThatHungUpIsNeverOpenedAgain) {
    // After the hang-up the port's name leads to another radio, as a link
    // pointed elsewhere or a reused terminal number would.
    struct Case {
        const char* name;
        TransferKind kind;
        bool verify;
        int hangUpAfter; // frames the first radio answers
        MessageId said;
    };
    const Case cases[] = {
        // Frames of a write-all: 1 PROGRAM, 2 ident, 3 ack, 4 band read, 5 ack, 6.. blocks, 483 'E'.
        {"write", TransferKind::WriteAll, false, 100, MessageId::LineLostWrite},
        {"read", TransferKind::ReadAll, false, 40, MessageId::LineLostRead},
        {"information read", TransferKind::ReadInformation, false, 6, MessageId::LineLostInformation},
        {"band check", TransferKind::BandCheck, false, 3, MessageId::LineLostBandCheck},
        {"read-back after the write", TransferKind::WriteAll, true, 600, MessageId::LineLostVerify},
        {"before the radio identified itself", TransferKind::WriteAll, false, 1, MessageId::LineLostWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferHarness h;
        ScriptedRadio other;
        h.line.hangUpAfter = c.hangUpAfter;
        h.line.next = &other;
        h.line.ports = {1, 2};
        h.machine.setVerifyAfterWrite(c.verify);
        h.answers[MessageId::NoAnswer] = {Answer::Ok, Answer::Ok, Answer::Ok};
        const auto r = h.run(c.kind);
        EXPECT_EQ(r.outcome, TransferOutcome::Failed);
        EXPECT_TRUE(r.lineLost);
        EXPECT_EQ(r.messages, std::vector{c.said});
        EXPECT_EQ(h.line.opens.size(), 1u);
        EXPECT_EQ(other.frameCount, 0);
        // One frame went out on the dead line, and nothing after it.
        EXPECT_EQ(h.line.sent.size(), static_cast<std::size_t>(c.hangUpAfter + 1));
    }

    // The line goes while the retry question is open: OK ends the transfer.
    struct HangUpAtTheQuestion : TransferHarness {
        void ask(const Prompt& p) override {
            if (p.id == MessageId::NoAnswer) line.close();
            TransferHarness::ask(p);
        }
    } h;
    h.radio.drop = {10};
    h.answers[MessageId::NoAnswer] = {Answer::Ok};
    const auto r = h.run(TransferKind::WriteAll);
    EXPECT_TRUE(r.lineLost);
    EXPECT_EQ(r.messages, std::vector{MessageId::LineLostWrite});
    EXPECT_EQ(h.line.opens.size(), 1u);
    EXPECT_EQ(h.line.sent.size(), 10u);
}

TEST(TransferLine, TheReadBackOfAVerifyWaitsForARestartingRadio) {
    // Frames 1-484 are the write; the radio ignores the first three PROGRAMs
    // after it (frames 485-487) and answers the fourth.
    TransferHarness h;
    h.machine.setVerifyAfterWrite(true);
    h.radio.drop = {485, 486, 487};
    const auto r = h.run(TransferKind::WriteAll);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.verified);
    EXPECT_EQ(h.countSent(link::frames::programFrame()), 1 + 4);
    EXPECT_TRUE(h.settingsFound.empty());
    EXPECT_EQ(h.line.opens.size(), 1u);
    EXPECT_EQ(h.askedIds(), (std::vector{MessageId::ConfirmWrite, MessageId::WriteDone, MessageId::VerifyDone}));
}

} // namespace
} // namespace zt::test
