// Verify after write: the radio is read back into a scratch image and
// compared with what was sent over the written range.
#include "tests/core/transfer_harness.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

using link::TransferOutcome;

std::vector<int> range(int from, int to, int step) {
    std::vector<int> v;
    for (int a = from; a <= to; a += step) v.push_back(a);
    return v;
}

struct VerifyHarness : TransferHarness {
    VerifyHarness() { machine.setVerifyAfterWrite(true); }

    /// What the machine shows its host when the read-back starts.
    std::vector<std::pair<TransferKind, bool>> readBacks;
    void verifying() override { readBacks.emplace_back(machine.kind(), machine.verifying()); }

    /// What a write-all of the current document sends (band 0).
    image::RadioImage packed() {
        image::RadioImage img;
        ops.blank(img);
        ops.pack(img, session, 0);
        return img;
    }
};

TEST(TransferVerify, ReadBackAgreesAndLeavesTheDocumentAlone) {
    VerifyHarness h;
    h.session.ws.filePath = "mine.dat";
    h.session.ws.untitled = false;
    const RadioDocument before = h.session.ws.doc;
    const auto r = h.run(TransferKind::WriteAll);

    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.verified);
    EXPECT_EQ(r.kind, TransferKind::WriteAll);
    EXPECT_EQ(r.verifyMismatchAddress, -1);
    // Every block written once, then the whole radio read back once, each
    // after the serial number that says it is the same radio; the radio's
    // bytes outside the written range differ from the image and do not count.
    EXPECT_EQ(h.addressesSent('W'), range(0x0010, 0x1DD0, 0x10));
    std::vector<int> reads{0x1F10, 0x1D80, 0x1F10};
    for (int a : range(0x0000, 0x1DC0, 0x40)) reads.push_back(a);
    EXPECT_EQ(h.addressesSent('R'), reads);
    EXPECT_EQ(h.countSent(link::frames::programFrame()), 2);
    // The read-back is part of the write to whoever watches.
    EXPECT_EQ(h.readBacks, (std::vector{std::pair{TransferKind::WriteAll, true}}));
    EXPECT_FALSE(h.machine.verifying());
    EXPECT_EQ(h.askedIds(), (std::vector{MessageId::ConfirmWrite, MessageId::WriteDone, MessageId::VerifyDone}));
    // Progress runs to 100 for the write, starts again at 0 for the read-back.
    const auto restart = std::find(h.progressShown.begin(), h.progressShown.end(), 0);
    ASSERT_NE(restart, h.progressShown.end());
    EXPECT_EQ(*(restart - 1), 100);
    EXPECT_EQ(h.progressShown.back(), 100);
    // The document and its name are as before; the image still holds what
    // was sent, which is what the radio holds.
    EXPECT_TRUE(h.session.ws.doc == before);
    EXPECT_EQ(h.session.ws.filePath, "mine.dat");
    EXPECT_FALSE(h.session.ws.untitled);
    EXPECT_FALSE(r.documentReplaced);
    EXPECT_TRUE(std::equal(h.image.begin() + 0x10, h.image.begin() + 0x1DE0, h.radio.memory.begin() + 0x10));
    EXPECT_FALSE(h.line.isOpen());
    EXPECT_FALSE(h.machine.busy());
}

TEST(TransferVerify, ARadioThatStoresAWrongByteIsReportedAtTheFirstDifference) {
    struct Case {
        std::set<int> stuck;
        int reported;
    };
    for (const Case& c : {Case{{0x0010}, 0x0010}, Case{{0x0555}, 0x0555}, Case{{0x1DDF}, 0x1DDF},
                          Case{{0x1C00, 0x0123}, 0x0123}}) {
        VerifyHarness h;
        const image::RadioImage sent = h.packed();
        // A cell that keeps a byte other than the one written.
        for (int a : c.stuck) h.radio.memory[a] = static_cast<std::uint8_t>(~sent[a]);
        h.radio.stuck = c.stuck;
        const RadioDocument before = h.session.ws.doc;
        const auto r = h.run(TransferKind::WriteAll);

        EXPECT_EQ(r.outcome, TransferOutcome::Failed) << c.reported;
        EXPECT_FALSE(r.verified);
        EXPECT_EQ(r.verifyMismatchAddress, c.reported);
        EXPECT_EQ(r.messages, std::vector{MessageId::VerifyMismatch});
        ASSERT_EQ(h.asked.size(), 2u);
        EXPECT_EQ(h.asked[1].id, MessageId::VerifyMismatch);
        EXPECT_EQ(renderPrompt(h.asked[1], Language::English),
                  "The radio differs from the data written, first at address " + link::addressText(c.reported) + ".");
        EXPECT_TRUE(h.session.ws.doc == before);
        EXPECT_FALSE(h.line.isOpen());
    }
    EXPECT_EQ(link::addressText(0x1D87), "0x1D87");
    EXPECT_EQ(link::addressText(0x0010), "0x0010");
}

TEST(TransferVerify, ALostReplyInTheReadBackRepeatsOnlyTheReadBack) {
    // Frames 1-484 are the write (PROGRAM, ident, ack, serial read, band read,
    // ack, 477 blocks, leave); 485-487 enter programming again, 488 reads the
    // serial number, 489 asks for 0x0000.
    for (const Answer retry : {Answer::Ok, Answer::Cancel}) {
        VerifyHarness h;
        h.radio.drop = {489};
        h.answers[MessageId::NoAnswer] = {retry};
        const auto r = h.run(TransferKind::WriteAll);

        EXPECT_EQ(h.addressesSent('W'), range(0x0010, 0x1DD0, 0x10));
        EXPECT_EQ(h.askedIds()[1], MessageId::NoAnswer);
        if (retry == Answer::Ok) {
            EXPECT_TRUE(r.ok());
            EXPECT_TRUE(r.verified);
            EXPECT_EQ(h.countSent(link::frames::programFrame()), 3);
        } else {
            // The write went out but was not confirmed: that is no success.
            EXPECT_EQ(r.outcome, TransferOutcome::Failed);
            EXPECT_FALSE(r.verified);
            EXPECT_EQ(r.verifyMismatchAddress, -1);
        }
        EXPECT_EQ(r.kind, TransferKind::WriteAll);
        EXPECT_FALSE(h.line.isOpen());
    }
}

} // namespace
} // namespace zt::test
