// The virtual radio fed byte streams as the PC sends them.
#include "link/frame_codec.h"
#include "link/image_map.h"
#include "link/information_block.h"
#include "radio/virtual_radio.h"

#include <gtest/gtest.h>

namespace zt::radio {
namespace {

using frames::Bytes;

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

RadioImage numberedMemory() {
    RadioImage m;
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<std::uint8_t>(i * 7);
    return m;
}

std::vector<Bytes> replies(const std::vector<Exchange>& exchanges) {
    std::vector<Bytes> out;
    for (const Exchange& e : exchanges) out.push_back(e.reply);
    return out;
}

TEST(VirtualRadio, AnswersASessionAndStoresWrittenBlocks) {
    const RadioImage memory = numberedMemory();
    VirtualRadio radio(memory, {"6351", "V310"});
    const Bytes data(16, 0xA5);
    const Bytes stream = cat({frames::programFrame(), frames::identRequestFrame(), frames::ackFrame(),
                              frames::readBlockFrame(0x1D80, 16), frames::blockFrame(0x0010, data),
                              frames::leaveFrame()});
    // Byte by byte, as a slow line delivers them.
    std::vector<Exchange> got;
    for (std::uint8_t b : stream)
        for (Exchange& e : radio.receive(std::span(&b, 1))) got.push_back(std::move(e));

    const std::vector<Bytes> want = {
        {0x06},
        frames::identificationReply("6351", "V310"),
        {0x06},
        frames::blockFrame(0x1D80, std::span(memory).subspan(0x1D80, 16)),
        {0x06},
        {0x06},
    };
    EXPECT_EQ(replies(got), want);
    EXPECT_EQ(got[5].received, frames::leaveFrame());
    EXPECT_TRUE(got[5].leftProgramming);
    EXPECT_FALSE(radio.programming());
    EXPECT_EQ(Bytes(radio.memory().begin() + 0x10, radio.memory().begin() + 0x20), data);
    EXPECT_EQ(radio.memory()[0x20], memory[0x20]);
    EXPECT_EQ(radio.framesReceived(), 6);
}

TEST(VirtualRadio, IgnoresWhatItShouldNotTake) {
    const RadioImage memory = numberedMemory();
    VirtualRadio radio(memory, {});
    // Outside programming mode only "PROGRAM" is answered.
    EXPECT_EQ(replies(radio.receive(frames::identRequestFrame())), std::vector<Bytes>{Bytes{}});

    Bytes damaged = frames::blockFrame(0x0100, Bytes(16, 0x11));
    damaged.back() ^= 0x01;
    const auto got = radio.receive(cat({Bytes{0x99, 0x98}, frames::programFrame(), damaged}));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got[0].recognised); // line noise, one exchange for the run
    EXPECT_EQ(got[0].received, (Bytes{0x99, 0x98}));
    EXPECT_EQ(got[1].reply, Bytes{0x06});
    EXPECT_TRUE(got[2].reply.empty()); // a damaged write is neither answered ...
    EXPECT_EQ(radio.memory(), memory); // ... nor stored

    // A read beyond the memory answers unprogrammed bytes.
    const auto beyond = radio.receive(frames::readBlockFrame(0x1FFC, 8));
    const Bytes tail = {memory[0x1FFC], memory[0x1FFD], memory[0x1FFE], memory[0x1FFF], 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(beyond.at(0).reply, frames::blockFrame(0x1FFC, tail));
}

TEST(VirtualRadio, InjectedFaults) {
    const RadioImage memory = numberedMemory();
    const Bytes block = frames::blockFrame(0x0000, std::span(memory).subspan(0, 4));
    Bytes badBlock = block;
    badBlock.back() = static_cast<std::uint8_t>(~badBlock.back());
    const Bytes noise(std::begin(kNoise), std::end(kNoise));
    const Bytes ident = frames::identificationReply("6351", "V310");
    const Bytes stream = cat({frames::programFrame(), frames::identRequestFrame(), frames::ackFrame(),
                              frames::readBlockFrame(0, 4), frames::leaveFrame()});
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        std::vector<Bytes> replies;
    };
    const Case cases[] = {
        {"none", {}, {{0x06}, ident, {0x06}, block, {0x06}}},
        {"drop:2", {{Fault::Kind::Drop, 2}}, {{0x06}, {}, {0x06}, block, {0x06}}},
        {"corrupt:4", {{Fault::Kind::Corrupt, 4}}, {{0x06}, ident, {0x06}, badBlock, {0x06}}},
        {"corrupt:1", {{Fault::Kind::Corrupt, 1}}, {{0xF9}, ident, {0x06}, block, {0x06}}},
        {"garbage:3", {{Fault::Kind::Garbage, 3}}, {{0x06}, ident, cat({noise, {0x06}}), block, {0x06}}},
        // Replies are counted as sent: after a dropped one, reply 3 answers frame 4.
        {"drop:2 corrupt:3", {{Fault::Kind::Drop, 2}, {Fault::Kind::Corrupt, 3}}, {{0x06}, {}, {0x06}, badBlock, {0x06}}},
        {"silent", {{Fault::Kind::Silent, 0}}, {{}, {}, {}, {}, {}}},
        {"hangup:3", {{Fault::Kind::Hangup, 3}}, {{0x06}, ident, {0x06}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualRadio radio(memory, {"6351", "V310"}, c.faults);
        const auto got = radio.receive(stream);
        EXPECT_EQ(replies(got), c.replies);
        EXPECT_EQ(!got.empty() && got.back().hangUp, radio.hungUp());
    }

    VirtualRadio hungUp(memory, {}, {{Fault::Kind::Hangup, 1}});
    EXPECT_EQ(hungUp.receive(stream).size(), 1u);
    EXPECT_TRUE(hungUp.receive(frames::programFrame()).empty());

    VirtualRadio late(memory, {}, {{Fault::Kind::Delay, 40}, {Fault::Kind::Delay, 10}});
    EXPECT_EQ(late.replyDelay(), std::chrono::milliseconds(50));
}

TEST(VirtualRadio, FaultTexts) {
    EXPECT_EQ(parseFault("drop:3"), (Fault{Fault::Kind::Drop, 3}));
    EXPECT_EQ(parseFault("corrupt:12"), (Fault{Fault::Kind::Corrupt, 12}));
    EXPECT_EQ(parseFault("garbage:1"), (Fault{Fault::Kind::Garbage, 1}));
    EXPECT_EQ(parseFault("silent"), (Fault{Fault::Kind::Silent, 0}));
    EXPECT_EQ(parseFault("hangup:40"), (Fault{Fault::Kind::Hangup, 40}));
    EXPECT_EQ(parseFault("delay:250"), (Fault{Fault::Kind::Delay, 250}));
    EXPECT_EQ(parseFault("stuck:0x1D88"), (Fault{Fault::Kind::Stuck, 0x1D88}));
    EXPECT_EQ(parseFault("stuck:300"), (Fault{Fault::Kind::Stuck, 300}));
    for (const char* bad : {"drop", "drop:", "drop:x", "drop:-1", "drop:3x", "loud:1", "silent:1", "", "drop:0x10",
                            "stuck:0x", "stuck:0xZ"})
        EXPECT_FALSE(parseFault(bad)) << bad;
}

TEST(VirtualRadio, FactoryMemoryHoldsARealConfiguration) {
    for (int band : {0, 1}) {
        const RadioImage m = factoryMemory(band);
        EXPECT_EQ(ReadBandCode(m), band);
        RadioDocument doc;
        UnpackDocument(m, doc);
        for (int g = 0; g < kGroupCount; ++g) {
            EXPECT_GE(doc.GroupChannelCount[g], 2) << "group " << g;
            EXPECT_EQ(doc.slot(g, 1).RxFrequency.text().substr(0, 2), "28");
        }
        EXPECT_EQ(doc.LocalInformation.Line1.text(), "ZT-640HN");
        EXPECT_FALSE(doc.LocalInformation.Line2.text().empty());
        EXPECT_EQ(doc.OptionSettings.TotIndex, 2);
        RmgRecord r;
        DecodeInformationBlock(m, r);
        EXPECT_EQ(r.AreaCode.size(), 4u);
        EXPECT_FALSE(r.SerialNumber.text().empty());
        EXPECT_FALSE(r.Seller.text().empty());
    }
}

} // namespace
} // namespace zt::radio
