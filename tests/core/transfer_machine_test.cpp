// The transfer step machine against a scripted radio, with time injected.
#include "tests/core/transfer_harness.h"

#include "document/band_table.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

using link::TransferOutcome;

// Collects from, from+step, … up to and including to; for example range(0x0000, 0x1DC0, 0x40) has
// 120 addresses, the last block starting at 0x1DC0. It is empty when from > to, and step must be
// positive or the loop never ends.
std::vector<int> range(int from, int to, int step) {
    std::vector<int> v;
    for (int a = from; a <= to; a += step) v.push_back(a);
    return v;
}

// The radio reports band 1 and the workspace starts titled "old.dat", so the asserts below can
// show that the read replaces both the band and the file state.
TEST(TransferMachine, ReadAllAsksEveryBlockOnceThenLeavesAndFillsTheDocument) {
    TransferHarness h;
    h.radio.setBand(1);
    h.session.ws.filePath = "old.dat";
    h.session.ws.untitled = false;
    const auto r = h.run(TransferKind::ReadAll);

    ASSERT_TRUE(r.ok());
    // 120 reads of 64 bytes cover 0x0000–0x1DFF, which is the range the image comparison below
    // checks.
    EXPECT_EQ(h.addressesSent('R'), range(0x0000, 0x1DC0, 0x40));
    EXPECT_EQ(h.line.sent.back(), link::frames::leaveFrame());
    EXPECT_EQ(h.line.sent.front(), link::frames::programFrame());
    // The image holds what the radio holds up to 0x1DFF and stays blank above.
    EXPECT_TRUE(std::equal(h.image.begin(), h.image.begin() + 0x1E00, h.radio.memory.begin()));
    EXPECT_TRUE(std::all_of(h.image.begin() + 0x1E00, h.image.end(), [](auto b) { return b == 0xFF; }));
    // Whole-percent steps only, rising, ending at 100.
    EXPECT_TRUE(std::is_sorted(h.progressShown.begin(), h.progressShown.end()));
    // adjacent_find returns end only when no two neighbours are equal, so together with is_sorted
    // the percentages must rise strictly and no value may be shown twice.
    EXPECT_EQ(std::adjacent_find(h.progressShown.begin(), h.progressShown.end()), h.progressShown.end());
    EXPECT_EQ(h.progressShown.back(), 100);
    // Only the confirmation and the completion message are asked; any retry question would show up
    // here as NoAnswer.
    EXPECT_EQ(h.askedIds(), (std::vector{MessageId::ConfirmRead, MessageId::ReadDone}));
    // The document follows the radio and becomes untitled.
    EXPECT_TRUE(r.documentReplaced);
    EXPECT_TRUE(h.session.ws.untitled);
    EXPECT_EQ(h.session.ws.filePath, "new.dat");
    EXPECT_EQ(h.session.ws.band.text, bandTextOf(1));
    EXPECT_FALSE(h.machine.busy());
    EXPECT_FALSE(h.line.isOpen());
}

TEST(TransferMachine, WriteAllSendsBlocks0010To1DD0WithTheRadiosOwnBand) {
    TransferHarness h;
    // The radio reports band 1, the document is of band 1, and the band last
    // seen by an earlier transfer was 0: the byte sent must be the radio's.
    h.session.ws.band = bandOfIndex(1);
    h.radio.setBand(1);
    for (auto& b : h.radio.memory) b = 0xAA;
    // Filling memory with 0xAA overwrote the band byte at 0x1D87, so the band is set again after
    // the fill.
    h.radio.setBand(1);
    const auto r = h.run(TransferKind::WriteAll);

    ASSERT_TRUE(r.ok());
    // Every 16-byte block from 0x0010 through 0x1DD0 is written exactly once and in order, 477
    // blocks in all.
    EXPECT_EQ(h.addressesSent('W'), range(0x0010, 0x1DD0, 0x10));
    for (const auto& f : h.line.sent)
        if (f[0] == 'W') ASSERT_EQ(f.size(), 21u);
    // The serial number and the band were read before the check, and the radio holds the image.
    EXPECT_EQ(h.addressesSent('R'), (std::vector<int>{0x1F10, 0x1D80}));
    // The band byte the radio holds after the write is still the radio's own 1.
    EXPECT_EQ(h.radio.memory[0x1D87], 1);
    EXPECT_TRUE(std::equal(h.image.begin() + 0x10, h.image.begin() + 0x1DE0, h.radio.memory.begin() + 0x10));
    // The first 16 bytes are never written, so they keep the 0xAA fill.
    EXPECT_TRUE(std::all_of(h.radio.memory.begin(), h.radio.memory.begin() + 0x10, [](auto b) { return b == 0xAA; }));
    EXPECT_EQ(h.progressShown.back(), 100);
    EXPECT_EQ(h.askedIds(), (std::vector{MessageId::ConfirmWrite, MessageId::WriteDone}));
}

// A round trip: the memory the writer's radio ends up with is copied into the reader's radio, and
// the channel set at group 2, slot 2 must come back unchanged.
TEST(TransferMachine, WriteThenReadGivesTheSameChannels) {
    TransferHarness writer;
    writer.session.ws.doc.GroupChannelCount[2] = 2;
    writer.session.ws.doc.slot(2, 2).ChannelNumber = 17;
    writer.session.ws.doc.slot(2, 2).InUse = 1;
    writer.session.ws.doc.slot(2, 2).RxFrequency.setPadded("28555000");
    writer.session.ws.doc.slot(2, 2).TxFrequency.setPadded("29105000");
    ASSERT_TRUE(writer.run(TransferKind::WriteAll).ok());

    TransferHarness reader;
    reader.radio.memory = writer.radio.memory;
    ASSERT_TRUE(reader.run(TransferKind::ReadAll).ok());
    const RadioDocument& got = reader.session.ws.doc;
    ASSERT_EQ(got.GroupChannelCount[2], 2);
    EXPECT_EQ(got.slot(2, 2).ChannelNumber, 17);
    EXPECT_EQ(got.slot(2, 2).RxFrequency.untilNul(), "28555000");
    EXPECT_EQ(got.slot(2, 2).TxFrequency.untilNul(), "29105000");
}

TEST(TransferMachine, FailedIdentificationLeavesProgrammingAndTheDocumentAlone) {
    struct Case {
        const char* name;
        TransferKind kind;
        std::string model;
        std::string firmware;
        int radioBand;
        MessageId expected; // queued message, or the version question
    };
    const Case cases[] = {
        {"model on read", TransferKind::ReadAll, "6350", "V310", 0, MessageId::WrongModel},
        {"model on write", TransferKind::WriteAll, "6350", "V999", 1, MessageId::WrongModel},
        {"band on write", TransferKind::WriteAll, "6351", "V310", 1, MessageId::WrongBand},
        {"version on read", TransferKind::ReadAll, "6351", "V999", 0, MessageId::IncompatibleVersion},
        {"model on band check", TransferKind::BandCheck, "635X", "V310", 0, MessageId::WrongModel},
        // The version is asked about before the band is refused.
        {"version before band on write", TransferKind::WriteAll, "6351", "V999", 1, MessageId::IncompatibleVersion},
    };
    // Each case makes the identification or band check fail; the transfer must still send the
    // leave frame, write nothing and leave the document byte-for-byte as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferHarness h;
        h.radio.model = c.model;
        h.radio.firmware = c.firmware;
        h.radio.setBand(static_cast<std::uint8_t>(c.radioBand));
        // The version question is answered Yes, yet the case is still expected to fail; for the
        // version cases the result instead names the firmware to start a program for.
        h.answers[MessageId::IncompatibleVersion] = {Answer::Yes};
        const RadioDocument before = h.session.ws.doc;
        const auto r = h.run(c.kind);

        EXPECT_EQ(r.outcome, TransferOutcome::Failed);
        EXPECT_EQ(h.line.sent.back(), link::frames::leaveFrame());
        EXPECT_TRUE(h.addressesSent('W').empty());
        EXPECT_NE(std::find(h.askedIds().begin(), h.askedIds().end(), c.expected), h.askedIds().end());
        EXPECT_EQ(toBytes(before), toBytes(h.session.ws.doc));
        if (c.expected == MessageId::IncompatibleVersion) EXPECT_EQ(r.startProgramFor, "V999");
        else EXPECT_EQ(r.messages, std::vector{c.expected});
    }
}

// Unlike a write, which refuses a radio of another band with WrongBand, a read takes the radio's
// band.
TEST(TransferMachine, ReadAllAcceptsARadioOfTheOtherBand) {
    TransferHarness h;
    h.radio.setBand(1);
    EXPECT_TRUE(h.run(TransferKind::ReadAll).ok());
}

TEST(TransferMachine, BadRepliesAreIgnoredAndTheTimeoutDecides) {
    // Frames of a read-all: 1 PROGRAM, 2 ident, 3 ack, 4 first block.
    TransferHarness h;
    // Frame 4 is the reply to the first block; its last byte is flipped. With no scripted answer,
    // answerFor gives Cancel to the retry question, so the transfer fails.
    h.radio.corrupt = {4};
    const auto r = h.run(TransferKind::ReadAll);
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_EQ(h.askedIds(), (std::vector{MessageId::ConfirmRead, MessageId::NoAnswer}));
    EXPECT_EQ(h.image[0], 0xFF) << "a block with a bad checksum is never stored";

    // Replies of the wrong form or for another address do not advance a step.
    TransferHarness g;
    // A silent radio means every reply in this part is fed by hand through onBytes, which lets the
    // test see exactly which replies move the machine on.
    g.radio.silent = true;
    g.machine.start(TransferKind::ReadInformation, g.settings);
    const Bytes data(16, 0x11);
    // (06 06 is no wrong reply here: a stray byte, then the acknowledge.)
    const Bytes wrong[] = {radio::wire::dataBlock(0x1F00, data), radio::wire::identification("6351", "V310")};
    for (const auto& w : wrong) g.machine.onBytes(w); // awaiting the acknowledge of PROGRAM
    // Only PROGRAM has gone out: neither a data block nor an identification counts as the
    // acknowledge it is waiting for.
    EXPECT_EQ(g.line.sent.size(), 1u);
    g.machine.onBytes(radio::wire::acknowledge());
    g.machine.onBytes(radio::wire::identification("6351", "V310"));
    g.machine.onBytes(radio::wire::acknowledge()); // now the block 0x1F00 is asked for
    ASSERT_EQ(g.addressesSent('R'), std::vector<int>{0x1F00});
    const std::size_t sentBefore = g.line.sent.size();
    // A stray acknowledge, a block for the wrong address and blocks one byte short or one byte
    // long are all refused: nothing is sent and the reply timer keeps running.
    g.machine.onBytes(radio::wire::acknowledge());
    g.machine.onBytes(radio::wire::dataBlock(0x1F10, data));
    g.machine.onBytes(radio::wire::dataBlock(0x1F00, Bytes(15, 0x11)));
    g.machine.onBytes(radio::wire::dataBlock(0x1F00, Bytes(17, 0x11)));
    EXPECT_EQ(g.line.sent.size(), sentBefore);
    EXPECT_TRUE(g.timer.running);
    // Only the block with the right address and exactly 16 bytes is stored, and it is answered
    // with an acknowledge.
    g.machine.onBytes(radio::wire::dataBlock(0x1F00, data));
    EXPECT_EQ(g.image[0x1F00], 0x11);
    EXPECT_EQ(g.line.sent.back(), link::frames::ackFrame());
}

TEST(TransferMachine, RetryAfterALostWriteRestartsAtTheFirstWrittenBlockOnThePortOpenedAtTheStart) {
    TransferHarness h;
    // Frames: 1 PROGRAM, 2 ident, 3 ack, 4 serial read, 5 band read, 6 ack, 7.. blocks: drop block 0x0030.
    h.radio.drop = {9};
    h.answers[MessageId::NoAnswer] = {Answer::Ok};
    const auto r = h.run(TransferKind::WriteAll);

    ASSERT_TRUE(r.ok());
    std::vector<int> expected{0x10, 0x20, 0x30};
    const auto full = range(0x0010, 0x1DD0, 0x10);
    expected.insert(expected.end(), full.begin(), full.end());
    EXPECT_EQ(h.addressesSent('W'), expected);
    // The port is not opened again: its name may lead to another device by now.
    EXPECT_EQ(h.line.opens.size(), 1u);
    // The serial number (the same radio) and the band are read again; a write
    // that needed a retry reads the radio back, after its serial number.
    const auto reads = h.addressesSent('R');
    // The five reads are serial and band, serial and band again for the retry, and serial before
    // the read-back; then come 120 read-back blocks of 64 bytes. verified is true even though
    // verify was never switched on.
    ASSERT_EQ(reads.size(), 5u + 120u);
    EXPECT_EQ(std::vector<int>(reads.begin(), reads.begin() + 5),
              (std::vector<int>{0x1F10, 0x1D80, 0x1F10, 0x1D80, 0x1F10}));
    EXPECT_TRUE(r.verified);
    // The progress display starts again from 0.
    EXPECT_NE(std::find(h.progressShown.begin(), h.progressShown.end(), 0), h.progressShown.end());
}

TEST(TransferMachine, InformationReadRetriesThePendingBlock) {
    TransferHarness h;
    // Frames: 1 PROGRAM, 2 ident, 3 ack, 4 block 0x1F00, 5 ack, 6 block 0x1F10: lost.
    h.radio.drop = {6};
    h.radio.model = "6351";
    h.radio.firmware = "V311";
    h.answers[MessageId::NoAnswer] = {Answer::Retry};
    const auto r = h.run(TransferKind::ReadInformation);

    ASSERT_TRUE(r.ok());
    std::vector<int> expected{0x1F00, 0x1F10};
    const auto full = range(0x1F10, 0x1FF0, 0x10);
    expected.insert(expected.end(), full.begin(), full.end());
    EXPECT_EQ(h.addressesSent('R'), expected);
    EXPECT_TRUE(std::equal(h.image.begin() + 0x1F00, h.image.end(), h.radio.memory.begin() + 0x1F00));
    EXPECT_TRUE(h.information.valid);
    EXPECT_EQ(h.information.FirmwareVersion, "V311");
    EXPECT_EQ(h.information.RadioType, "6351");
    // An information read asks no confirmation, so the retry question is its only prompt.
    EXPECT_EQ(h.askedIds(), std::vector{MessageId::NoAnswer});
}

TEST(TransferMachine, BandCheckOffersTheRadiosBand) {
    TransferHarness h;
    h.radio.setBand(1);
    // The document keeps its default band while the radio reports band 1, so BandDiffers is asked
    // and Yes takes the radio's band.
    h.answers[MessageId::BandDiffers] = {Answer::Yes};
    const auto r = h.run(TransferKind::BandCheck);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.bandAdopted);
    EXPECT_EQ(h.session.ws.band.text, bandTextOf(1));
    EXPECT_EQ(h.machine.radioBandCode(), 1);
    EXPECT_EQ(h.addressesSent('R'), std::vector<int>{0x1D80});

    // A radio and document of the same band give no question at all.
    TransferHarness same;
    EXPECT_TRUE(same.run(TransferKind::BandCheck).ok());
    EXPECT_TRUE(same.asked.empty());

    // Taking over the narrower band leaves a channel outside it: repair offered.
    TransferHarness narrow;
    // The document uses band 1 while the radio keeps its default band 0; taking over band 0 leaves
    // the 26000000 receive frequency outside it.
    narrow.session.ws.band = bandOfIndex(1);
    narrow.session.ws.doc.slot(0, 1).RxFrequency.setPadded("26000000");
    narrow.answers[MessageId::BandDiffers] = {Answer::Yes};
    narrow.answers[MessageId::OfferRepair] = {Answer::Yes};
    const auto fixed = narrow.run(TransferKind::BandCheck);
    ASSERT_TRUE(fixed.ok());
    EXPECT_TRUE(fixed.channelsFixed);
    EXPECT_EQ(narrow.askedIds(), (std::vector{MessageId::BandDiffers, MessageId::OfferRepair}));
    EXPECT_EQ(narrow.session.ws.band.text, bandTextOf(0));
    EXPECT_NE(narrow.session.ws.doc.slot(0, 1).RxFrequency.untilNul(), "26000000");
    // The scripted frequency rules had nothing to report during the repair.
    EXPECT_EQ(narrow.rules.problems(), "");
}

TEST(TransferMachine, AnOpenQuestionFreezesTheTransfer) {
    TransferHarness h;
    h.radio.drop = {4}; // the first block
    h.machine.start(TransferKind::ReadAll, h.settings);
    // Drive up to the retry question without answering it.
    for (int i = 0; i < 100 && !(h.openQuestion && h.openQuestion->id == MessageId::NoAnswer); ++i) {
        if (!h.line.inbox.empty()) {
            auto b = h.line.inbox.front();
            h.line.inbox.pop_front();
            h.machine.onBytes(b);
        } else if (h.openQuestion) {
            h.openQuestion.reset();
            h.machine.answer(Answer::Ok);
        } else if (h.timer.running) {
            h.timer.running = false;
            h.machine.onTimeout();
        }
    }
    ASSERT_TRUE(h.machine.questionOpen());
    EXPECT_FALSE(h.timer.running);
    const std::size_t sent = h.line.sent.size();
    // While the question is open, a valid-looking block and a timeout are both ignored: nothing is
    // sent and the image stays blank.
    h.machine.onBytes(radio::wire::dataBlock(0x0000, Bytes(64, 0x42)));
    h.machine.onTimeout();
    EXPECT_EQ(h.line.sent.size(), sent);
    EXPECT_EQ(h.image[0], 0xFF);
    const int clears = h.line.clears;
    h.line.inbox.push_back(radio::wire::acknowledge()); // stale bytes
    h.openQuestion.reset();
    // Answering Cancel empties the line of the stale acknowledge, which shows as a higher clear
    // count, before the leave frame goes out.
    h.machine.answer(Answer::Cancel);
    EXPECT_GT(h.line.clears, clears);
    // The radio is asked to leave programming before the port closes.
    EXPECT_EQ(h.line.sent.back(), link::frames::leaveFrame());
    h.drive();
    ASSERT_TRUE(h.result);
    EXPECT_EQ(h.result->outcome, TransferOutcome::Failed);
    EXPECT_EQ(h.image[0], 0xFF);
}

TEST(TransferMachine, CancelMidwayEndsFailedAndKeepsTheDocument) {
    TransferHarness h;
    const RadioDocument before = h.session.ws.doc;
    h.machine.start(TransferKind::ReadAll, h.settings);
    // The confirmation opened by start is answered Ok by hand; then 20 replies are delivered one
    // piece at a time, each bringing the next frame's reply into the inbox.
    h.openQuestion.reset();
    h.machine.answer(Answer::Ok);
    for (int i = 0; i < 20; ++i) {
        auto b = h.line.inbox.front();
        h.line.inbox.pop_front();
        h.machine.onBytes(b);
    }
    h.machine.cancel();
    h.drive();
    ASSERT_TRUE(h.result);
    EXPECT_EQ(h.result->outcome, TransferOutcome::Failed);
    EXPECT_FALSE(h.line.isOpen());
    EXPECT_FALSE(h.timer.running);
    EXPECT_EQ(toBytes(before), toBytes(h.session.ws.doc));
    EXPECT_FALSE(h.machine.busy());
}

TEST(TransferMachine, PortThatDoesNotOpenSendsNothing) {
    TransferHarness h;
    // Port 1 is the one in the harness settings, so opening it fails with PortDeviceMissing before
    // any frame is written.
    h.line.unopenable = {1};
    const auto r = h.run(TransferKind::ReadAll);
    EXPECT_EQ(r.outcome, TransferOutcome::PortError);
    EXPECT_EQ(r.portError, link::PortFailure{MessageId::PortDeviceMissing});
    EXPECT_TRUE(h.line.sent.empty());
    ASSERT_EQ(h.asked.size(), 1u);
    EXPECT_EQ(h.asked[0].id, MessageId::PortErrorWithReason);
    // The single prompt is critical and carries the same failure that the result reports.
    EXPECT_EQ(h.asked[0].lines, r.portError);
    EXPECT_EQ(h.asked[0].icon, Icon::Critical);
    EXPECT_FALSE(h.machine.busy());
}

TEST(TransferMachine, DecliningTheConfirmationClosesThePort) {
    TransferHarness h;
    // Cancelling the write confirmation ends the transfer as Cancelled rather than Failed, and no
    // frame is sent.
    h.answers[MessageId::ConfirmWrite] = {Answer::Cancel};
    const auto r = h.run(TransferKind::WriteAll);
    EXPECT_EQ(r.outcome, TransferOutcome::Cancelled);
    EXPECT_TRUE(h.line.sent.empty());
    EXPECT_FALSE(h.line.isOpen());
}

TEST(TransferMachine, ProgressPercentRoundsHalfToEven) {
    struct Case {
        int address, end, percent;
    };
    // Worked numbers: 3/200 is 1.5% and rounds to 2, 5/200 is 2.5% and also rounds to 2, 7/200 is
    // 3.5% and rounds to 4, and 1/200 is 0.5% and rounds to 0. 0x1DC0/0x1DE0 is about 99.6% and
    // shows as 100.
    const Case cases[] = {{0, 0x1DE0, 0},      {0x10, 0x1DE0, 0},   {0x1DC0, 0x1DE0, 100}, {0x1DD0, 0x1DE0, 100},
                          {1, 200, 0},         {3, 200, 2},         {5, 200, 2},           {7, 200, 4},
                          {0x7FFF, 0x7FFF, 100}, {0x3C00, 0x7800, 50}};
    for (const auto& c : cases) EXPECT_EQ(link::progressPercent(c.address, c.end), c.percent) << c.address;
}

} // namespace
} // namespace zt::test
