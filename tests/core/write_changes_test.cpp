// A write of what differs: given what the radio holds (read from the same
// radio), only the 16-byte blocks of 0x0010-0x1DDF that differ go out, in
// address order, with the write's own opening; the read-back reads the whole
// area or the blocks written only.
#include "tests/core/transfer_harness.h"
#include "tests/core/wire_literals.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using link::TransferKind;
using link::TransferOutcome;
using test::TransferHarness;
using namespace test::wire_literals;

/// A radio that already holds this document (a whole write went in), and
/// what it holds as a read of it would give.
struct ChangesHarness : TransferHarness {
    image::RadioImage held{};
    ChangesHarness() {
        radio.setSerial("SIM-A000001");
        EXPECT_TRUE(run(TransferKind::WriteAll).ok());
        held = radio.memory;
        line.sent.clear();
        asked.clear();
    }
    /// The frames of the write after its opening, up to and with 'E'.
    std::vector<Bytes> sentAfterOpening() const {
        return std::vector<Bytes>(line.sent.begin() + 6, line.sent.end());
    }
};

Bytes writeFrameAt(const image::RadioImage& image, int address) {
    Bytes f{0x57, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF), 0x10};
    std::uint8_t sum = static_cast<std::uint8_t>(f[1] + f[2] + f[3]);
    for (int i = 0; i < 16; ++i) {
        f.push_back(image[address + i]);
        sum = static_cast<std::uint8_t>(sum + image[address + i]);
    }
    f.push_back(sum);
    return f;
}

TEST(WriteChanges, OnlyTheBlocksThatDifferGoOutInAddressOrder) {
    struct Case {
        const char* name;
        std::function<void(ChangesHarness&)> differ; ///< makes what the radio holds differ from the document
        std::vector<int> blocks;
    };
    std::vector<int> every;
    for (int a = 0x0010; a < 0x1DE0; a += 0x10) every.push_back(a);
    const Case cases[] = {
        {"none", [](ChangesHarness&) {}, {}},
        {"one", [](ChangesHarness& h) { h.held[0x0123] ^= 0x01; }, {0x0120}},
        {"the first and the last", [](ChangesHarness& h) { h.held[0x0010] ^= 0x80, h.held[0x1DDF] ^= 0x80; },
         {0x0010, 0x1DD0}},
        {"every block", [](ChangesHarness& h) { for (int a = 0x10; a < 0x1DE0; ++a) h.held[a] = static_cast<std::uint8_t>(~h.held[a]); },
         every},
        // The band byte the radio reports goes into the image before it is
        // compared: held with another band byte, the band block goes out.
        {"a band change", [](ChangesHarness& h) { h.held[0x1D87] ^= 0x01; }, {0x1D80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChangesHarness h;
        c.differ(h);
        // The radio holds what the held image says.
        h.radio.memory = h.held;
        h.radio.setBand(0);
        if (std::string(c.name) != "a band change") h.held[0x1D87] = 0;
        h.machine.writeOnlyChanges(h.held, "SIM-A000001");
        const auto r = h.run(TransferKind::WriteAll);

        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.blocksWritten, static_cast<int>(c.blocks.size()));
        const std::vector<Bytes> opening = {kProgram, kIdentify, kAcknowledge, kRead1F10, kRead1D80, kAcknowledge};
        ASSERT_GE(h.line.sent.size(), opening.size() + 1);
        EXPECT_EQ(std::vector<Bytes>(h.line.sent.begin(), h.line.sent.begin() + 6), opening);
        std::vector<Bytes> expected;
        for (int a : c.blocks) expected.push_back(writeFrameAt(h.image, a));
        expected.push_back(kLeave);
        EXPECT_EQ(h.sentAfterOpening(), expected);
        // The radio holds the document over the whole written range.
        EXPECT_EQ(link::firstDifference(h.image, h.radio.memory), -1);
    }
}

TEST(WriteChanges, TheFramesOfOneChangedBlockAndItsReadBack) {
    // Pinned as the bytes on the wire: the block at 0x0120 written, then read
    // back on its own, the read before the write standing for the rest.
    ChangesHarness h;
    h.held[0x0123] ^= 0x01;
    h.radio.memory = h.held;
    h.machine.writeOnlyChanges(h.held, "SIM-A000001");
    h.machine.setVerifyAfterWrite(true);
    h.machine.setVerifyWrittenOnly(true);
    const auto r = h.run(TransferKind::WriteAll);

    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.verified);
    const Bytes w0120 = writeFrameAt(h.image, 0x0120);
    EXPECT_EQ(Bytes(w0120.begin(), w0120.begin() + 4), (Bytes{0x57, 0x01, 0x20, 0x10}));
    const std::vector<Bytes> wire = {
        kProgram, kIdentify, kAcknowledge, kRead1F10, kRead1D80, kAcknowledge, w0120, kLeave,
        kProgram, kIdentify, kAcknowledge, kRead1F10, {0x52, 0x01, 0x20, 0x10}, kAcknowledge, kLeave,
    };
    EXPECT_EQ(h.line.sent, wire);
}

TEST(WriteChanges, ARadioOtherThanTheOneReadIsRefusedBeforeABlockGoesOut) {
    ChangesHarness h;
    h.held[0x0123] ^= 0x01;
    const image::RadioImage before = h.radio.memory;
    h.radio.setSerial("SIM-B000002");
    const image::RadioImage other = h.radio.memory;
    h.machine.writeOnlyChanges(h.held, "SIM-A000001");
    const auto r = h.run(TransferKind::WriteAll);

    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_EQ(r.messages, std::vector{MessageId::OtherRadioBeforeWrite});
    EXPECT_EQ(r.blocksWritten, 0);
    EXPECT_EQ(h.addressesSent('W'), std::vector<int>{});
    EXPECT_TRUE(h.radio.memory == other);
    EXPECT_EQ(r.firstMessageText(Language::English),
              "The radio on the cable is now SIM-B000002, not SIM-A000001, which was read for this write: nothing was "
              "written. Put SIM-A000001 back on the cable and start again.");
    (void)before;
    // The next write is a whole one again.
    h.radio.setSerial("SIM-A000001");
    EXPECT_EQ(h.run(TransferKind::WriteAll).blocksWritten, 477);
}

} // namespace
} // namespace zt
