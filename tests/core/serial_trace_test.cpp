// The trace's text form, byte for byte.
#include "link/serial_trace.h"

#include <gtest/gtest.h>

#include <vector>

namespace zt::link {
namespace {

using namespace std::chrono;

TEST(SerialTrace, LinesCarryTheTimeTheDirectionHexAndPrintableCharacters) {
    steady_clock::time_point now{};
    SerialTrace trace("zt640hn-cli 3.10.0 (V310)", [&] { return now; });
    trace.event("before the header: not recorded");
    trace.begin("/dev/ttyUSB0 9600 8N1 stop bits 1 handshaking 0 dtr 1 rts 1");
    trace.begin("a second port line is no second header");
    now += microseconds(210);
    const std::vector<std::uint8_t> program{'P', 'R', 'O', 'G', 'R', 'A', 'M'};
    trace.sent(program);
    now += microseconds(12'345'678);
    trace.received(std::vector<std::uint8_t>{0x06});
    trace.event("timeout waiting\nfor the identification");
    trace.received(std::vector<std::uint8_t>{});

    const std::string& text = trace.text();
    const auto body = text.find("0.000210");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(text.substr(0, body).rfind("# zt640hn-cli 3.10.0 (V310)\n# port /dev/ttyUSB0 9600 8N1 stop bits 1 "
                                         "handshaking 0 dtr 1 rts 1\n# started 2",
                                         0),
              0u);
    EXPECT_EQ(text.substr(body), "0.000210 > 50 52 4F 47 52 41 4D  |PROGRAM|\n"
                                 "12.345888 < 06  |.|\n"
                                 "12.345888 ! timeout waiting for the identification\n");
}

TEST(SerialTrace, ALongChunkGoesOnOverLinesOf32BytesWithTheSameTime) {
    steady_clock::time_point now{};
    SerialTrace trace("p", [&] { return now; });
    trace.begin("x");
    now += milliseconds(5);
    std::vector<std::uint8_t> block(70);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(0x50 + i);
    trace.received(block);
    const std::string& text = trace.text();
    const std::string body = text.substr(text.find("0.005000"));
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = body.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(body.substr(at, end - at));
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& l : lines) EXPECT_EQ(l.rfind("0.005000 < ", 0), 0u) << l;
    EXPECT_EQ(lines[2], "0.005000 < 90 91 92 93 94 95  |......|");
    // 0x7F and beyond print as dots.
    EXPECT_NE(lines[1].find("7E 7F 80"), std::string::npos);
    EXPECT_NE(lines[1].find("|pqrstuvwxyz{|}~.."), std::string::npos);
}

} // namespace
} // namespace zt::link
