// The virtual radio as a queue of radios on one line: serials counting up,
// a fresh memory each, unplugged after a full read-back that follows a write.
#include "base/file_io.h"
#include "image/image_map.h"
#include "image/information_block.h"
#include "radio/radio_queue.h"
#include "tests/core/wire_literals.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace zt::radio {
namespace {

using namespace test::wire_literals;
using Clock = RadioQueue::Clock;

TEST(RadioQueue, SerialsCountUp) {
    const struct {
        const char* first;
        int step;
        const char* expected;
    } cases[] = {
        {"SIM-A000001", 0, "SIM-A000001"}, {"SIM-A000001", 1, "SIM-A000002"}, {"SIM-A000009", 1, "SIM-A000010"},
        {"X99", 1, "X100"},                {"CLUB", 1, "CLUB-2"},             {"7", 3, "10"},
    };
    for (const auto& c : cases) EXPECT_EQ(nextSerial(c.first, c.step), c.expected) << c.first << " + " << c.step;
}

std::string serialIn(const image::RadioImage& memory) {
    RmgRecord record;
    image::decodeInformationBlock(memory, record);
    return record.SerialNumber.untilNul();
}

/// Hands the queue's radio `frame` as the line server does.
void send(RadioQueue& q, const Bytes& frame, Clock::time_point at) {
    ASSERT_NE(q.current(), nullptr);
    for (const Turn& t : q.current()->receive(frame)) {
        q.taken(t, at);
        if (!q.current()) return;
    }
}

/// Enters programming, reads 0x0000-0x1DDF in blocks of 64 (or fewer), leaves.
void readAll(RadioQueue& q, Clock::time_point at, int upTo = image::kTransferEnd) {
    for (const Bytes& f : {kProgram, kIdentify, kAcknowledge}) send(q, f, at);
    for (int a = 0; a < upTo; a += 64) {
        send(q, Bytes{0x52, static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a & 0xFF), 0x40}, at);
        send(q, kAcknowledge, at);
    }
    send(q, kLeave, at);
}

TEST(RadioQueue, ARadioReadBackAfterAWriteMakesWayForTheNext) {
    test::TempDir dir;
    RadioQueue q({2, "SIM-A000001", 0, {}, {}, dir.path()});
    const Clock::time_point t0{};
    ASSERT_NE(q.current(), nullptr);
    EXPECT_EQ(serialIn(q.current()->memory()), "SIM-A000001");
    EXPECT_TRUE(std::filesystem::exists(dir / "SIM-A000001.img"));

    // A read without a write before it, and a read-back that stops short, leave it in.
    readAll(q, t0);
    ASSERT_NE(q.current(), nullptr);
    for (const Bytes& f : {kProgram, kIdentify, kAcknowledge, kWrite1234, kLeave}) send(q, f, t0);
    readAll(q, t0, 0x1000);
    ASSERT_NE(q.current(), nullptr);
    readAll(q, t0);
    EXPECT_EQ(q.current(), nullptr);
    // Its memory, with the block written, is kept under its serial.
    const FileRead kept = readRegularFile(dir / "SIM-A000001.img", 9000);
    ASSERT_EQ(kept.bytes.size(), image::kImageSize);
    EXPECT_EQ(static_cast<std::uint8_t>(kept.bytes[0x1234]), 0x01);

    q.tick(t0 + kUnplugGap - std::chrono::milliseconds(1));
    EXPECT_EQ(q.current(), nullptr);
    ASSERT_TRUE(q.nextChange());
    q.tick(*q.nextChange());
    ASSERT_NE(q.current(), nullptr);
    EXPECT_EQ(q.serial(), "SIM-A000002");
    EXPECT_EQ(serialIn(q.current()->memory()), "SIM-A000002");
    EXPECT_EQ(q.current()->memory(), [] {
        image::RadioImage m = factoryMemory(0);
        RmgRecord r;
        image::decodeInformationBlock(m, r);
        r.SerialNumber.setNulPadded("SIM-A000002");
        image::encodeInformationBlock(r, m);
        return m;
    }());

    // Pulled out by the operator: the last one leaves the line silent for good.
    q.unplug(t0);
    EXPECT_EQ(q.current(), nullptr);
    EXPECT_FALSE(q.nextChange());
    EXPECT_EQ(q.plugged(), 2);
}

} // namespace
} // namespace zt::radio
