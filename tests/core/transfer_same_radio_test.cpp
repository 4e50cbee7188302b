// One transfer, one radio: a write that starts again after the radio stopped
// answering goes on only with the radio it began writing, and reading back
// checks the same. The radios are told apart by their serial numbers.
#include "tests/core/transfer_harness.h"
#include "tests/core/wire_literals.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using test::TransferHarness;
using test::ScriptedRadio;
using link::TransferKind;
using link::TransferOutcome;

// A write's frames: 1 PROGRAM, 2 identification, 3 acknowledge, 4 serial
// number, 5 band, 6 acknowledge, 7... the blocks from 0x0010 (frame 20 is
// the block at 0x00E0), then 'E'; a read-back follows from frame 485 (its
// serial number at 488, then a block asked for at every odd frame).
constexpr int kBlockFrame = 20;
constexpr int kReadBackFrame = 501; // the read-back asks for a block (odd frames; even ones acknowledge)

TEST(TransferSameRadio, AWriteStartsAgainOnlyWithTheRadioItBeganWriting) {
    struct Case {
        const char* name;
        const char* nextSerial; ///< nullptr: the same radio answers again
        int swapAt;             ///< the frame the first radio does not answer
        bool verify;
        std::optional<MessageId> message;
        const char* text;
    };
    const Case cases[] = {
        {"the same radio", nullptr, kBlockFrame, false, std::nullopt, ""},
        {"another radio", "SIM-B000002", kBlockFrame, false, MessageId::OtherRadioWrite,
         "The radio on the cable is now SIM-B000002, not SIM-A000001, which was being written: SIM-A000001 is "
         "half-written. Put SIM-A000001 back on the cable and write it again."},
        {"a radio without a serial number", "", kBlockFrame, false, MessageId::OtherRadioWrite,
         "The radio on the cable is now a radio without a serial number, not SIM-A000001, which was being written: "
         "SIM-A000001 is half-written. Put SIM-A000001 back on the cable and write it again."},
        {"another radio in the read-back", "SIM-B000002", kReadBackFrame, true, MessageId::OtherRadioVerify,
         "The radio on the cable is now SIM-B000002, not SIM-A000001, which was written: SIM-A000001 was not "
         "verified. Put SIM-A000001 back on the cable and read it to check it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferHarness h;
        h.machine.setVerifyAfterWrite(c.verify);
        h.radio.setSerial("SIM-A000001");
        h.radio.drop = {c.swapAt};
        ScriptedRadio other;
        if (c.nextSerial) {
            other.setSerial(c.nextSerial);
            h.line.next = &other;
            h.line.swapAfter = c.swapAt;
        }
        const image::RadioImage otherBefore = other.memory;
        h.answers[MessageId::NoAnswer] = {Answer::Ok};
        const auto r = h.run(TransferKind::WriteAll);

        // The port opened at the start is the only one opened.
        EXPECT_EQ(h.line.opens.size(), 1u);
        EXPECT_EQ(r.radioSerial, std::optional<std::string>("SIM-A000001"));
        if (!c.message) {
            EXPECT_TRUE(r.ok());
            EXPECT_FALSE(r.otherRadioSerial);
            EXPECT_TRUE(std::equal(h.image.begin() + 0x10, h.image.begin() + 0x1DE0, h.radio.memory.begin() + 0x10));
            continue;
        }
        EXPECT_EQ(r.outcome, TransferOutcome::Failed);
        EXPECT_EQ(r.otherRadioSerial, std::optional<std::string>(c.nextSerial));
        EXPECT_EQ(r.messages, std::vector{*c.message});
        const auto shown = std::find_if(h.asked.begin(), h.asked.end(), [&](const Prompt& p) { return p.id == *c.message; });
        ASSERT_NE(shown, h.asked.end());
        EXPECT_EQ(renderPrompt(*shown, Language::English), c.text);
        EXPECT_NE(renderPrompt(*shown, Language::Chinese).find("SIM-A000001"), std::string::npos);
        // Nothing was written into the other radio, and it was asked to leave
        // programming: the last frame is 'E'.
        EXPECT_TRUE(other.memory == otherBefore);
        EXPECT_EQ(h.line.sent.back(), test::wire_literals::kLeave);
    }
}

TEST(TransferSameRadio, BeforeItsFirstBlockAWriteTakesTheRadioThatAnswers) {
    // No block went in yet: the radio that answers after the retry is the
    // radio of this write, and the result names it.
    TransferHarness h;
    h.radio.setSerial("SIM-A000001");
    h.radio.drop = {5}; // the band read
    ScriptedRadio other;
    other.setSerial("SIM-B000002");
    h.line.next = &other;
    h.line.swapAfter = 5;
    h.answers[MessageId::NoAnswer] = {Answer::Ok};
    const auto r = h.run(TransferKind::WriteAll);

    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.radioSerial, std::optional<std::string>("SIM-B000002"));
    EXPECT_TRUE(std::equal(h.image.begin() + 0x10, h.image.begin() + 0x1DE0, other.memory.begin() + 0x10));
}

} // namespace
} // namespace zt
