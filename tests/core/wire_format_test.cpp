// The programming protocol as bytes on the wire, written out by hand from the
// frame tables: what the programmer sends, which replies it takes and which it
// refuses, and what the virtual radio answers. Each side is held to these
// bytes, so neither is checked only against the other.
#include "link/frame_codec.h"
#include "radio/virtual_radio.h"
#include "tests/core/transfer_harness.h"
#include "tests/core/wire_literals.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

using namespace wire_literals;

TEST(WireFormat, ChecksumOfHandWorkedFrames) {
    struct Case {
        const char* name;
        Bytes frame; // the sum is its last byte
    };
    const Case cases[] = {
        {"write 0x1234", kWrite1234},
        {"block 0x1D80 of FF, carries beyond a byte", kBlock1D80},
        {"block 0x0000 of four bytes", kBlock0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::span<const std::uint8_t> summed = std::span(c.frame).subspan(1, c.frame.size() - 2);
        EXPECT_EQ(link::frames::checksum(summed), c.frame.back());
        EXPECT_EQ(radio::wire::sum(summed), c.frame.back());
    }
}

TEST(WireFormat, FramesTheProgrammerBuilds) {
    struct Case {
        const char* name;
        Bytes built;
        Bytes wire;
    };
    const Case cases[] = {
        {"enter programming", link::frames::programFrame(), kProgram},
        {"identification request", link::frames::identRequestFrame(), kIdentify},
        {"acknowledge", link::frames::ackFrame(), kAcknowledge},
        {"read block 0x1D80, 16 bytes", link::frames::readBlockFrame(0x1D80, 16), kRead1D80},
        {"read block 0x1DC0, 64 bytes", link::frames::readBlockFrame(0x1DC0, 64), {0x52, 0x1D, 0xC0, 0x40}},
        {"write block 0x1234", link::frames::blockFrame(0x1234, kOneToSixteen), kWrite1234},
        {"leave programming", link::frames::leaveFrame(), kLeave},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.wire) << c.name;
}

// What reaches the line in a read-all and a write-all, through the builders
// above, is the table's bytes.
TEST(WireFormat, FramesATransferPutsOnTheLine) {
    TransferHarness read;
    ASSERT_TRUE(read.run(TransferKind::ReadAll).ok());
    const std::vector<Bytes> readOpening = {kProgram, kIdentify, kAcknowledge, {0x52, 0x00, 0x00, 0x40}, kAcknowledge,
                                            {0x52, 0x00, 0x40, 0x40}};
    ASSERT_GT(read.line.sent.size(), readOpening.size());
    EXPECT_EQ(std::vector<Bytes>(read.line.sent.begin(), read.line.sent.begin() + 6), readOpening);
    EXPECT_EQ(read.line.sent.back(), kLeave);
    EXPECT_EQ(read.line.sent[read.line.sent.size() - 2], kAcknowledge);
    EXPECT_EQ(read.line.sent[read.line.sent.size() - 3], (Bytes{0x52, 0x1D, 0xC0, 0x40}));

    // The radio stores and acknowledges a block only when its sum is right.
    TransferHarness write;
    ASSERT_TRUE(write.run(TransferKind::WriteAll).ok());
    // Which radio it is (its serial number, no acknowledge after it), then its band.
    const std::vector<Bytes> writeOpening = {kProgram, kIdentify, kAcknowledge, kRead1F10, kRead1D80, kAcknowledge};
    EXPECT_EQ(std::vector<Bytes>(write.line.sent.begin(), write.line.sent.begin() + 6), writeOpening);
    const Bytes& first = write.line.sent[6];
    ASSERT_EQ(first.size(), 21u);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 4), (Bytes{0x57, 0x00, 0x10, 0x10}));
    EXPECT_EQ(Bytes(first.begin() + 4, first.end() - 1), Bytes(write.image.begin() + 0x10, write.image.begin() + 0x20));
    EXPECT_TRUE(std::equal(write.image.begin() + 0x10, write.image.begin() + 0x1DE0, write.radio.memory.begin() + 0x10));
    EXPECT_EQ(write.line.sent.back(), kLeave);
}

TEST(WireFormat, RepliesTheProgrammerRecognises) {
    using link::frames::ReplyKind;
    Bytes badSum = kBlock1D80;
    badSum.back() = 0x9E;
    Bytes xorSum = kBlock0000;
    xorSum.back() = 0x00; // 00 ^ 00 ^ 04 ^ 01 ^ 02 ^ 03 ^ 04
    Bytes sumWithMarker = kBlock0000;
    sumWithMarker.back() = 0x65; // 57 + 0E
    Bytes longLength = kBlock0000;
    longLength[3] = 0x05; // five announced, four there
    const Bytes shortBlock(kBlock0000.begin(), kBlock0000.end() - 1);

    struct Case {
        const char* name;
        Bytes reply;
        ReplyKind kind;
        std::uint16_t address = 0;
        Bytes data = {};
    };
    const Case cases[] = {
        {"acknowledge", {0x06}, ReplyKind::Ack},
        {"identification", kIdentification, ReplyKind::Identification},
        {"data block 0x1D80", kBlock1D80, ReplyKind::DataBlock, 0x1D80, Bytes(16, 0xFF)},
        {"data block 0x0000", kBlock0000, ReplyKind::DataBlock, 0x0000, {0x01, 0x02, 0x03, 0x04}},
        {"two acknowledges", {0x06, 0x06}, ReplyKind::None},
        {"another byte", {0x15}, ReplyKind::None},
        {"identification one byte too long", cat({kIdentification, {0x20}}), ReplyKind::None},
        {"identification one byte short", text("P6351   V310 "), ReplyKind::None},
        {"identification without its P", text("Q6351   V310  "), ReplyKind::None},
        {"data block with a wrong sum", badSum, ReplyKind::None},
        {"data block summed as exclusive-or", xorSum, ReplyKind::None},
        {"data block summed with its W", sumWithMarker, ReplyKind::None},
        {"data block announcing more than it holds", longLength, ReplyKind::None},
        {"data block without its sum", shortBlock, ReplyKind::None},
        {"block header only", {0x57, 0x00, 0x00}, ReplyKind::None},
        {"block marked R", {0x52, 0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04, 0x0E}, ReplyKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const link::frames::Reply r = link::frames::classifyReply(c.reply);
        EXPECT_EQ(r.kind, c.kind);
        if (c.kind == ReplyKind::Identification) {
            EXPECT_EQ(r.modelCode, "6351");
            EXPECT_EQ(r.firmwareVersion, "V310");
        }
        if (c.kind == ReplyKind::DataBlock) {
            EXPECT_EQ(r.address, c.address);
            EXPECT_EQ(Bytes(r.data.begin(), r.data.end()), c.data);
        }
    }
}

// In a read-all, the first block asked for (0x0000, 64 bytes) is taken only
// with its own address, length and sum; anything else leaves the machine
// waiting, with no frame sent.
TEST(WireFormat, ReadAllTakesOnlyTheBlockItAskedFor) {
    TransferHarness h;
    h.radio.silent = true;
    h.machine.start(TransferKind::ReadAll, h.settings);
    ASSERT_TRUE(h.openQuestion);
    h.openQuestion.reset();
    h.machine.answer(Answer::Ok);
    for (const Bytes& reply : {Bytes{0x06}, kIdentification, Bytes{0x06}}) h.machine.onBytes(reply);
    ASSERT_EQ(h.line.sent.back(), (Bytes{0x52, 0x00, 0x00, 0x40}));

    const Bytes good = cat({{0x57, 0x00, 0x00, 0x40}, Bytes(64, 0x11), {0x80}});
    Bytes badSum = good;
    badSum.back() = 0x81;
    const Bytes otherAddress = cat({{0x57, 0x00, 0x40, 0x40}, Bytes(64, 0x11), {0xC0}});
    const Bytes otherLength = cat({{0x57, 0x00, 0x00, 0x20}, Bytes(32, 0x11), {0x40}});
    const std::size_t sent = h.line.sent.size();
    for (const Bytes& wrong : {badSum, otherAddress, otherLength, Bytes{0x06}, kIdentification}) {
        h.machine.onBytes(wrong);
        EXPECT_EQ(h.line.sent.size(), sent);
    }
    EXPECT_EQ(h.image[0], 0xFF);

    h.machine.onBytes(good);
    EXPECT_EQ(h.line.sent.back(), Bytes{0x06});
    EXPECT_EQ(Bytes(h.image.begin(), h.image.begin() + 64), Bytes(64, 0x11));
}

// The virtual radio answers literal requests, fed byte by byte as a slow line
// delivers them, with the table's replies.
TEST(WireFormat, TheVirtualRadioAnswersTheTableBytes) {
    image::RadioImage memory;
    memory.fill(0xFF);
    for (std::uint8_t i = 0; i < 4; ++i) memory[i] = static_cast<std::uint8_t>(i + 1);
    radio::VirtualRadio radio(memory, {"6351", "V310"});
    std::vector<Bytes> replies;
    const auto feed = [&](const Bytes& bytes) {
        for (std::uint8_t b : bytes)
            for (const radio::Turn& e : radio.receive(std::span(&b, 1))) replies.push_back(e.reply);
    };

    feed(kIdentify); // not yet programming: no answer
    Bytes badSum = kWrite1234;
    badSum.back() = 0xDF;
    Bytes xorSum = kWrite1234;
    xorSum.back() = 0x26; // 12 ^ 34 ^ 10 ^ 01 ^ 02 ^ .. ^ 10
    for (const Bytes& frame : {kProgram, kIdentify, kAcknowledge, kRead1D80, kRead0000, badSum, xorSum})
        feed(frame);
    EXPECT_EQ(radio.memory(), memory) << "a written block with a wrong sum is not stored";
    feed(kWrite1234);
    feed(kLeave);

    const std::vector<Bytes> want = {{},         kAcknowledge, kIdentification, kAcknowledge, kBlock1D80,
                                     kBlock0000, {},           {},              kAcknowledge, kAcknowledge};
    EXPECT_EQ(replies, want);
    EXPECT_EQ(Bytes(radio.memory().begin() + 0x1234, radio.memory().begin() + 0x1244), kOneToSixteen);
    EXPECT_FALSE(radio.programming());
}

} // namespace
} // namespace zt::test
