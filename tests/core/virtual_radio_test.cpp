// The virtual radio fed byte streams as the PC sends them (its answers to the
// protocol's own bytes are pinned in the wire format tests).
#include "image/image_map.h"
#include "image/information_block.h"
#include "radio/virtual_radio.h"
#include "tests/core/wire_literals.h"

#include <gtest/gtest.h>

namespace zt::radio {
namespace {

using namespace test::wire_literals;

image::RadioImage numberedMemory() {
    image::RadioImage m;
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<std::uint8_t>(i * 7);
    return m;
}

std::vector<Bytes> replies(const std::vector<Turn>& turns) {
    std::vector<Bytes> out;
    for (const Turn& e : turns) out.push_back(e.reply);
    return out;
}

TEST(VirtualRadio, IgnoresWhatItShouldNotTake) {
    const image::RadioImage memory = numberedMemory();
    VirtualRadio radio(memory, {});
    // Outside programming mode only "PROGRAM" is answered.
    EXPECT_EQ(replies(radio.receive(kIdentify)), std::vector<Bytes>{Bytes{}});

    Bytes damaged = kWrite1234;
    damaged.back() ^= 0x01;
    const auto got = radio.receive(cat({Bytes{0x99, 0x98}, kProgram, damaged}));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got[0].recognised); // line noise, one turn for the run
    EXPECT_EQ(got[0].received, (Bytes{0x99, 0x98}));
    EXPECT_EQ(got[1].reply, kAcknowledge);
    EXPECT_TRUE(got[2].reply.empty()); // a damaged write is neither answered ...
    EXPECT_EQ(radio.memory(), memory); // ... nor stored

    // A read beyond the memory answers unprogrammed bytes.
    const auto beyond = radio.receive(Bytes{0x52, 0x1F, 0xFC, 0x08});
    const Bytes tail = {memory[0x1FFC], memory[0x1FFD], memory[0x1FFE], memory[0x1FFF], 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(beyond.at(0).reply, wire::dataBlock(0x1FFC, tail));
    // A "P" that does not go on to "PROGRAM" is noise.
    const auto stray = radio.receive(text("PX"));
    ASSERT_EQ(stray.size(), 1u);
    EXPECT_FALSE(stray[0].recognised);
    EXPECT_EQ(stray[0].received, text("PX"));
}

TEST(VirtualRadio, InjectedFaults) {
    image::RadioImage memory = numberedMemory();
    std::copy(kOneToSixteen.begin(), kOneToSixteen.begin() + 4, memory.begin());
    const Bytes block = kBlock0000;
    Bytes badBlock = block;
    badBlock.back() = static_cast<std::uint8_t>(~badBlock.back());
    const Bytes noise(std::begin(kNoise), std::end(kNoise));
    const Bytes stream = cat({kProgram, kIdentify, kAcknowledge, kRead0000, kLeave});
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        std::vector<Bytes> replies;
        std::vector<milliseconds> delays = std::vector<milliseconds>(5, milliseconds(0));
    };
    const Case cases[] = {
        {"none", {}, {{0x06}, kIdentification, {0x06}, block, {0x06}}},
        {"drop:2", {{Fault::Kind::Drop, 2}}, {{0x06}, {}, {0x06}, block, {0x06}}},
        {"corrupt:4", {{Fault::Kind::Corrupt, 4}}, {{0x06}, kIdentification, {0x06}, badBlock, {0x06}}},
        {"corrupt:1", {{Fault::Kind::Corrupt, 1}}, {{0xF9}, kIdentification, {0x06}, block, {0x06}}},
        {"garbage:3", {{Fault::Kind::Garbage, 3}}, {{0x06}, kIdentification, cat({noise, {0x06}}), block, {0x06}}},
        // Replies are counted as sent: after a dropped one, reply 3 answers frame 4.
        {"drop:2 corrupt:3", {{Fault::Kind::Drop, 2}, {Fault::Kind::Corrupt, 3}}, {{0x06}, {}, {0x06}, badBlock, {0x06}}},
        {"silent", {{Fault::Kind::Silent, 0}}, {{}, {}, {}, {}, {}}},
        {"hangup:3", {{Fault::Kind::Hangup, 3}}, {{0x06}, kIdentification, {0x06}}, std::vector<milliseconds>(3)},
        {"delay:40 delay:10",
         {{Fault::Kind::Delay, 40}, {Fault::Kind::Delay, 10}},
         {{0x06}, kIdentification, {0x06}, block, {0x06}},
         std::vector<milliseconds>(5, milliseconds(50))},
        {"late:4:350 delay:20",
         {{Fault::Kind::Late, 4, 350}, {Fault::Kind::Delay, 20}},
         {{0x06}, kIdentification, {0x06}, block, {0x06}},
         {milliseconds(20), milliseconds(20), milliseconds(20), milliseconds(370), milliseconds(20)}},
        // The echo is the cable's: the radio's answers stay as they are.
        {"echo", {{Fault::Kind::Echo, 0}}, {{0x06}, kIdentification, {0x06}, block, {0x06}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualRadio radio(memory, {"6351", "V310"}, c.faults);
        const auto got = radio.receive(stream);
        EXPECT_EQ(replies(got), c.replies);
        std::vector<milliseconds> delays;
        for (const Turn& e : got) delays.push_back(e.delay);
        EXPECT_EQ(delays, c.delays);
        EXPECT_EQ(!got.empty() && got.back().hangUp, radio.hungUp());
    }

    VirtualRadio hungUp(memory, {}, {{Fault::Kind::Hangup, 1}});
    EXPECT_EQ(hungUp.receive(stream).size(), 1u);
    EXPECT_TRUE(hungUp.receive(kProgram).empty());

    // ackflood:1: the first written block is stored and acknowledged; from the
    // second on nothing is stored or answered, and the line is to flood.
    VirtualRadio flood(memory, {"6351", "V310"}, {{Fault::Kind::AckFlood, 1}});
    Bytes second = kWrite1234;
    second[2] = 0x44;                         // 0x1244
    second.back() = static_cast<std::uint8_t>(0xDE + 0x10);
    EXPECT_EQ(replies(flood.receive(cat({kProgram, kWrite1234}))), (std::vector<Bytes>{kAcknowledge, kAcknowledge}));
    EXPECT_FALSE(flood.flooding());
    EXPECT_EQ(replies(flood.receive(cat({second, kIdentify, kLeave}))), (std::vector<Bytes>{{}, {}, {}}));
    EXPECT_TRUE(flood.flooding());
    EXPECT_EQ(Bytes(flood.memory().begin() + 0x1234, flood.memory().begin() + 0x1244), kOneToSixteen);
    EXPECT_EQ(Bytes(flood.memory().begin() + 0x1244, flood.memory().begin() + 0x1254),
              Bytes(memory.begin() + 0x1244, memory.begin() + 0x1254));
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
    EXPECT_EQ(parseFault("late:5:350"), (Fault{Fault::Kind::Late, 5, 350}));
    EXPECT_EQ(parseFault("echo"), (Fault{Fault::Kind::Echo, 0}));
    EXPECT_EQ(parseFault("ackflood:20"), (Fault{Fault::Kind::AckFlood, 20}));
    for (const char* bad : {"drop", "drop:", "drop:x", "drop:-1", "drop:3x", "loud:1", "silent:1", "", "drop:0x10",
                            "stuck:0x", "stuck:0xZ", "late:5", "late:5:", "late::350", "late:5:350:1", "late:0x5:350",
                            "echo:1", "ackflood", "ackflood:x"})
        EXPECT_FALSE(parseFault(bad)) << bad;
    VirtualRadio cable({}, {}, {*parseFault("echo")});
    EXPECT_TRUE(cable.echoes());
    EXPECT_FALSE(VirtualRadio({}, {}, {*parseFault("silent")}).echoes());
}

TEST(VirtualRadio, FactoryMemoryHoldsARealConfiguration) {
    for (int band : {0, 1}) {
        const image::RadioImage m = factoryMemory(band);
        EXPECT_EQ(image::readBandCode(m), band);
        RadioDocument doc;
        image::unpackDocument(m, doc);
        for (int g = 0; g < kGroupCount; ++g) {
            EXPECT_GE(doc.GroupChannelCount[g], 2) << "group " << g;
            EXPECT_EQ(doc.slot(g, 1).RxFrequency.text().substr(0, 2), "28");
        }
        EXPECT_EQ(doc.LocalInformation.Line1.text(), "ZT-640HN");
        EXPECT_FALSE(doc.LocalInformation.Line2.text().empty());
        EXPECT_EQ(doc.OptionSettings.TotIndex, 2);
        RmgRecord r;
        image::decodeInformationBlock(m, r);
        EXPECT_EQ(r.AreaCode.size(), 4u);
        EXPECT_FALSE(r.SerialNumber.text().empty());
        EXPECT_FALSE(r.Seller.text().empty());
    }
}

} // namespace
} // namespace zt::radio
