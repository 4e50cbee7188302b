// One exchange against byte scripts: a frame goes out, bytes come back in
// pieces, and the reply the frame awaits is taken exactly when it is there,
// whatever the cable's echo and stray bytes around it. Frames and replies are
// the literal bytes of the protocol.
#include "link/exchange.h"
#include "tests/core/transfer_harness.h"
#include "tests/core/wire_literals.h"

#include <gtest/gtest.h>

#include <functional>

namespace zt::test {
namespace {

using namespace wire_literals;

/// A write of 0x0010 whose checksum is 06: 00 + 10 + 10 + E6 = 106.
const Bytes kZeroesThenE6 = cat({Bytes(15, 0x00), {0xE6}});
const Bytes kWriteSum06 = cat({{0x57, 0x00, 0x10, 0x10}, kZeroesThenE6, {0x06}});
/// A band block whose length
/// byte stops one short of the band code at 0x1D87: 1D + 80 + 07 + 7 x FF = 79D.
const Bytes kBandShort = cat({{0x57, 0x1D, 0x80, 0x07}, Bytes(7, 0xFF), {0x9D}});
/// Eight bytes reach it: 1D + 80 + 08 + 8 x FF = 89D.
const Bytes kBandJustLongEnough = cat({{0x57, 0x1D, 0x80, 0x08}, Bytes(8, 0xFF), {0x9D}});
/// A write of 0x0010 with a 06 among its data: 00 + 10 + 10 + 06 = 26.
const Bytes kWrite06Inside = cat({{0x57, 0x00, 0x10, 0x10, 0x00, 0x06}, Bytes(14, 0x00), {0x26}});
const Bytes kNoise = {0x55, 0x13, 0x00};

enum class Line {
    Echoes, ///< the "PROGRAM" before came back whole before its 06
    Plain,  ///< the 06 of "PROGRAM" came alone
};

struct Frame {
    const char* name;
    std::function<void(link::Exchange&)> send;
    Bytes wire; ///< what goes out, and what an echoing cable hands back
};

const Frame kAck{"06", [](link::Exchange& x) { x.sendAck(); }, kAcknowledge};
const Frame kIdent{"02", [](link::Exchange& x) { x.sendIdentRequest(); }, kIdentify};
const Frame kReadBlock{"read 0x0000", [](link::Exchange& x) { x.sendReadBlock(0x0000, 4); }, kRead0000};
const Frame kBandRead{"band read", [](link::Exchange& x) { x.sendBandRead(16); }, kRead1D80};
const Frame kWrite06{"write summing to 06",
                     [](link::Exchange& x) { x.sendWriteBlock(0x0010, kZeroesThenE6); }, kWriteSum06};
const Frame kWriteInside{"write with 06 among its data",
                         [](link::Exchange& x) { x.sendWriteBlock(0x0010, Bytes(kWrite06Inside.begin() + 4, kWrite06Inside.end() - 1)); },
                         kWrite06Inside};
const Frame kLeave{"E", [](link::Exchange& x) { x.sendLeave(); }, wire_literals::kLeave};

struct Wire {
    FakeLine line;
    FakeTimer timer;
    link::Exchange x{line, timer};

    explicit Wire(Line kind) {
        link::PortFailure why;
        EXPECT_TRUE(x.open({1, 0, 1, {}}, why));
        x.sendProgram();
        const Bytes back = kind == Line::Echoes ? cat({kProgram, kAcknowledge}) : kAcknowledge;
        EXPECT_TRUE(x.take(back)) << "the line's first exchange";
    }
};

TEST(Exchange, TakesTheAwaitedReplyAndNothingElse) {
    struct Case {
        const char* name;
        Line line;
        const Frame& frame;
        std::vector<Bytes> pieces;
        int takenAfter;   ///< the piece after which the reply is taken; -1: never
        Bytes reply = {}; ///< what is taken
        bool trouble = false;
    };
    const Case cases[] = {
        // the echo of a frame is never its reply
        {"echo of 06, then the acknowledge", Line::Echoes, kAck, {kAcknowledge, kAcknowledge}, 1, kAcknowledge},
        {"echo of 06 and the acknowledge at once", Line::Echoes, kAck, {{0x06, 0x06}}, 0, kAcknowledge},
        {"no echo: the acknowledge alone", Line::Plain, kAck, {kAcknowledge}, 0, kAcknowledge},
        {"a write summing to 06, its echo whole", Line::Echoes, kWrite06, {kWriteSum06, kAcknowledge}, 1,
         kAcknowledge},
        {"a write summing to 06, its echo in pieces",
         Line::Echoes,
         kWrite06,
         {Bytes(kWriteSum06.begin(), kWriteSum06.begin() + 5), Bytes(kWriteSum06.begin() + 5, kWriteSum06.end()),
          kAcknowledge},
         2,
         kAcknowledge},
        {"a write summing to 06 without echo", Line::Plain, kWrite06, {kAcknowledge}, 0, kAcknowledge},
        {"a line thought plain starts to echo: nothing inside the echo is taken", Line::Plain, kWriteInside,
         {Bytes(kWrite06Inside.begin(), kWrite06Inside.begin() + 8), Bytes(kWrite06Inside.begin() + 8, kWrite06Inside.end()),
          kAcknowledge},
         2, kAcknowledge},
        {"the echo of 'E' before its acknowledge", Line::Echoes, kLeave, {{0x45}, kAcknowledge}, 1, kAcknowledge},
        // noise before the echo
        {"noise, then the echo of 06: no acknowledge yet", Line::Echoes, kAck, {cat({kNoise, kAcknowledge})}, -1, {},
         true},
        {"noise, the echo of 06, the acknowledge", Line::Echoes, kAck, {cat({kNoise, kAcknowledge}), kAcknowledge},
         1, kAcknowledge, true},
        {"noise before the echo of a write summing to 06", Line::Echoes, kWrite06,
         {kNoise, kWriteSum06, kAcknowledge}, 2, kAcknowledge, true},
        {"noise before the echo of a read", Line::Echoes, kReadBlock, {cat({kNoise, kRead0000, kBlock0000})}, 0,
         kBlock0000, true},
        // stray bytes between the echo and the reply, and before a reply without echo
        {"a stray byte between the echo and the acknowledge", Line::Echoes, kAck, {{0x06, 0x55}, kAcknowledge}, 1,
         kAcknowledge, true},
        {"noise before the acknowledge", Line::Plain, kWrite06, {kNoise, kAcknowledge}, 1, kAcknowledge, true},
        {"noise before the identification", Line::Plain, kIdent, {cat({kNoise, kIdentification})}, 0,
         kIdentification, true},
        // stray bytes after each reply form: taken, and the stray byte counted
        {"acknowledge and a stray byte", Line::Plain, kAck, {{0x06, 0x55}}, 0, kAcknowledge, true},
        {"identification and a stray byte", Line::Plain, kIdent, {cat({kIdentification, {0x20}})}, 0,
         kIdentification, true},
        {"identification in pieces and a stray byte", Line::Echoes, kIdent,
         {cat({kIdentify, Bytes(kIdentification.begin(), kIdentification.begin() + 6)}),
          cat({Bytes(kIdentification.begin() + 6, kIdentification.end()), {0x00}})},
         1, kIdentification, true},
        {"block and a stray byte", Line::Plain, kReadBlock, {cat({kBlock0000, {0x57}})}, 0, kBlock0000, true},
        {"band block and a stray byte", Line::Echoes, kBandRead, {cat({kRead1D80, kBlock1D80, {0xFF}})}, 0,
         kBlock1D80, true},
        // blocks that are not the one asked for
        {"a decoy block header whose length swallows the block", Line::Plain, kReadBlock,
         {cat({{0x57, 0x00, 0x00, 0x08, 0x13}, kBlock0000})}, 0, kBlock0000, true},
        {"a whole block of another address first", Line::Plain, kReadBlock,
         {cat({{0x57, 0x00, 0x04, 0x04, 0x01, 0x02, 0x03, 0x04, 0x12}, kBlock0000})}, 0, kBlock0000, true},
        {"a whole block before the echo", Line::Echoes, kReadBlock, {kBlock0000, kRead0000, kBlock0000}, 2,
         kBlock0000, true},
        {"a late identification before the echo of 02", Line::Echoes, kIdent,
         {kIdentification, cat({kIdentify, kIdentification})}, 1, kIdentification, true},
        {"a block with a wrong sum", Line::Plain, kReadBlock,
         {cat({Bytes(kBlock0000.begin(), kBlock0000.end() - 1), {0x0F}})}, -1, {}, true},
        // the band block must reach the band code
        {"a band reply one byte short of the band code", Line::Plain, kBandRead, {kBandShort}, -1, {}, true},
        {"a band reply that just reaches the band code", Line::Plain, kBandRead, {kBandJustLongEnough}, 0,
         kBandJustLongEnough},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wire w(c.line);
        w.x.watchForTrouble();
        c.frame.send(w.x);
        EXPECT_EQ(w.line.sent.back(), c.frame.wire) << c.frame.name;
        int takenAfter = -1;
        for (std::size_t i = 0; i < c.pieces.size() && takenAfter < 0; ++i) {
            if (const auto got = w.x.take(c.pieces[i])) {
                takenAfter = static_cast<int>(i);
                EXPECT_EQ(Bytes(got->bytes.begin(), got->bytes.end()), c.reply);
                EXPECT_NE(got->reply.kind, link::frames::ReplyKind::None);
                EXPECT_FALSE(w.timer.running);
            }
        }
        EXPECT_EQ(takenAfter, c.takenAfter);
        if (takenAfter < 0) EXPECT_TRUE(w.timer.running);
        // What was left over counts once the next frame goes out.
        w.x.discard();
        EXPECT_EQ(w.x.troubleSeen(), c.trouble);
    }
}

TEST(Exchange, BytesThrownAwayCountAsTroubleOnceWatched) {
    struct Case {
        const char* name;
        bool watched;
        Bytes onTheLine;    ///< waiting on the line when the next frame goes out
        Bytes afterTheAck;  ///< came with the acknowledge of the first frame
        bool trouble;
    };
    const Case cases[] = {
        {"a clean line", true, {}, {}, false},
        {"bytes waiting on the line", true, {0x55}, {}, true},
        {"a byte after the acknowledge", true, {}, {0x55}, true},
        {"before the watch began", false, {0x55}, {0x55}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wire w(Line::Plain);
        if (c.watched) w.x.watchForTrouble();
        kAck.send(w.x);
        ASSERT_TRUE(w.x.take(cat({kAcknowledge, c.afterTheAck})));
        if (!c.onTheLine.empty()) w.line.inbox.push_back(c.onTheLine);
        kAck.send(w.x);
        EXPECT_EQ(w.x.troubleSeen(), c.trouble);
    }
    // A frame without its reply, once watched.
    Wire w(Line::Plain);
    w.x.watchForTrouble();
    w.x.noteRetry();
    EXPECT_TRUE(w.x.troubleSeen());
    w.x.forgetTrouble();
    EXPECT_FALSE(w.x.troubleSeen());
}

TEST(Exchange, TheFirstFrameOfALineTellsWhetherItEchoes) {
    // Later a lone 06 after the 06 frame is the echo on one line and the
    // acknowledge on the other.
    struct Case {
        const char* name;
        Bytes programBack;
        bool loneAckTaken;
    };
    const Case cases[] = {
        {"echo, then the acknowledge", cat({kProgram, kAcknowledge}), false},
        {"the acknowledge alone", kAcknowledge, true},
        {"noise, echo and acknowledge", cat({kNoise, kProgram, kAcknowledge}), false},
        {"the echo in pieces", cat({kProgram, kAcknowledge}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLine line;
        FakeTimer timer;
        link::Exchange x(line, timer);
        link::PortFailure why;
        ASSERT_TRUE(x.open({1, 0, 1, {}}, why));
        x.sendProgram();
        bool taken = false;
        const std::size_t piece = std::string_view(c.name) == "the echo in pieces" ? 2 : c.programBack.size();
        for (std::size_t i = 0; i < c.programBack.size() && !taken; i += piece)
            taken = x.take(std::span(c.programBack).subspan(i, std::min(piece, c.programBack.size() - i))).has_value();
        ASSERT_TRUE(taken);
        x.sendAck();
        EXPECT_EQ(x.take(kAcknowledge).has_value(), c.loneAckTaken);
        // Reopened, the line is judged anew.
        ASSERT_TRUE(x.open({1, 0, 1, {}}, why));
        x.sendProgram();
        ASSERT_TRUE(x.take(kAcknowledge));
        x.sendAck();
        EXPECT_TRUE(x.take(kAcknowledge));
    }
}

TEST(Exchange, AsksTheLineForTheWholeEchoAndReplyAtOnce) {
    // One wake-up per exchange on a clean line: the receive threshold is the
    // echo (where the line echoes) and the shortest reply.
    struct Case {
        const char* name;
        Line line;
        const Frame& frame;
        std::size_t threshold;
    };
    const Case cases[] = {
        {"write on an echoing line", Line::Echoes, kWrite06, 21 + 1},
        {"write on a plain line", Line::Plain, kWrite06, 1},
        {"read on an echoing line", Line::Echoes, kReadBlock, 4 + 9},
        {"identification on a plain line", Line::Plain, kIdent, 14},
        {"band read on a plain line: up to the band code", Line::Plain, kBandRead, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wire w(c.line);
        c.frame.send(w.x);
        EXPECT_EQ(w.line.threshold, c.threshold);
    }
    // A block whose header is in: exactly the rest of it.
    Wire w(Line::Plain);
    kReadBlock.send(w.x);
    EXPECT_FALSE(w.x.take(cat({kNoise, Bytes(kBlock0000.begin(), kBlock0000.begin() + 5)})));
    EXPECT_EQ(w.line.threshold, kBlock0000.size() - 5);
}

TEST(Exchange, ALineThatWentAwayIsLostUntilOpenedAgain) {
    FakeLine line;
    FakeTimer timer;
    link::Exchange x(line, timer);
    EXPECT_FALSE(x.lost()) << "never opened";
    link::PortFailure why;
    ASSERT_TRUE(x.open({1, 0, 1, {}}, why));
    line.close(); // the peer hung up
    EXPECT_TRUE(x.lost());
    ASSERT_TRUE(x.open({1, 0, 1, {}}, why));
    EXPECT_FALSE(x.lost());
    x.close();
    EXPECT_FALSE(x.lost()) << "closed here";
}

} // namespace
} // namespace zt::test
