// The virtual radio's reading of a trace into turns.
#include "link/serial_trace.h"
#include "radio/replay.h"

#include <gtest/gtest.h>

namespace zt::radio {
namespace {

using std::chrono::microseconds;
using Bytes = std::vector<std::uint8_t>;

TEST(ReplayTrace, TurnsPairWrittenBytesWithWhatCameBackAndItsGaps) {
    const char* trace = "# zt640hn-cli 3.10.0 (V310)\n"
                        "0.000000 ! open /dev/pts/3\n"
                        "0.000100 > 50 52  |PR|\n"
                        "0.000200 > 4F  |O|\n"
                        "0.010200 < 06  |.|\n"
                        "0.020000 > 02  |.|\n"
                        "0.320000 ! timeout waiting for the identification\n"
                        "0.620000 < 06 06  |..|\n"
                        "0.620000 < 07  |.|\n"
                        "0.620001 ! cleared 3 bytes\n"
                        "0.620100 > 45  |E|\n";
    std::string problem;
    const auto turns = parseTrace(trace, problem);
    ASSERT_TRUE(turns) << problem;
    ASSERT_EQ(turns->size(), 3u);
    EXPECT_EQ((*turns)[0].expect, (Bytes{0x50, 0x52, 0x4F}));
    ASSERT_EQ((*turns)[0].replies.size(), 1u);
    EXPECT_EQ((*turns)[0].replies[0].after, microseconds(10'000));
    // One chunk over two lines; thrown away unread, so sent at half its gap.
    ASSERT_EQ((*turns)[1].replies.size(), 1u);
    EXPECT_EQ((*turns)[1].replies[0].bytes, (Bytes{6, 6, 7}));
    EXPECT_EQ((*turns)[1].replies[0].after, microseconds(300'000));
    EXPECT_TRUE((*turns)[2].replies.empty());

    ReplayScript script(*turns);
    EXPECT_TRUE(script.opening().empty());
    bool unexpected = false;
    EXPECT_TRUE(script.receive(0x50, unexpected).empty());
    EXPECT_FALSE(unexpected);
    EXPECT_TRUE(script.receive(0x41, unexpected).empty());
    EXPECT_TRUE(unexpected); // dropped: the turn still awaits 52 4F
    EXPECT_TRUE(script.receive(0x52, unexpected).empty());
    EXPECT_EQ(script.receive(0x4F, unexpected).size(), 1u);
    EXPECT_FALSE(unexpected);
    EXPECT_EQ(script.awaitedLine(), 6);
}

TEST(ReplayTrace, ATraceThatFilledUpStillPlaysBack) {
    link::SerialTrace trace("zt640hn-cli 3.10.0 (V310)");
    trace.begin("/dev/ttyUSB0 9600 8N1");
    const std::vector<std::uint8_t> chunk(4096, 0x06);
    while (trace.text().size() < link::SerialTrace::kMaxText) {
        trace.sent(chunk);
        trace.received(chunk);
    }
    trace.event("never recorded");
    ASSERT_NE(trace.text().find("the trace is full"), std::string::npos);
    std::string problem;
    EXPECT_TRUE(radio::parseTrace(trace.text(), problem)) << problem;
}

TEST(ReplayTrace, LinesNotOfTheTraceFormAreNamed) {
    for (const char* bad : {"0.1 > 06\n", "0.000001 x 06\n", "0.000001 > 6G  |.|\n", "garbage\n"}) {
        std::string problem;
        EXPECT_FALSE(parseTrace(bad, problem)) << bad;
        EXPECT_EQ(problem.rfind("line 1 ", 0), 0u) << problem;
    }
}

} // namespace
} // namespace zt::radio
