// --trace: the bytes a trace holds are the bytes that crossed the line, as
// the virtual radio saw them from its side.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// The hex bytes of one trace or log line's tokens.
void appendHex(std::istringstream& in, Bytes& into) {
    std::string hex;
    while (in >> hex) into.push_back(static_cast<std::uint8_t>(std::stoi(hex, nullptr, 16)));
}

struct Crossed {
    Bytes sent;     ///< by the program (the trace's '>', the radio's RX)
    Bytes received; ///< by the program (the trace's '<', the radio's TX)
};

Crossed traceBytes(const std::filesystem::path& file) {
    Crossed c;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // "12.345678 > 50 52  |PR|": the characters between the bars are not bytes.
        std::istringstream words(line.substr(0, line.find("  |")));
        std::string time, direction;
        words >> time >> direction;
        if (direction == ">") appendHex(words, c.sent);
        if (direction == "<") appendHex(words, c.received);
    }
    return c;
}

Crossed loggedBytes(const std::filesystem::path& file) {
    Crossed c;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string time, direction;
        words >> time >> direction;
        appendHex(words, direction == "RX" ? c.sent : c.received);
    }
    return c;
}

std::string fileText(const std::filesystem::path& p) {
    const Bytes b = fileBytes(p);
    return {b.begin(), b.end()};
}

TEST(TraceCli, AReadsTraceHoldsExactlyTheBytesTheRadioSawWithItsHeader) {
    RadioBench bench({"--fault", "garbage:3", "--fault", "corrupt:9"});
    const CliRun r = bench.cli({"--quiet", "--trace", bench.path("read.trace"), "read", "-o", bench.path("r.dat")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    bench.radio().stop();
    const Crossed traced = traceBytes(bench.file("read.trace"));
    const Crossed logged = loggedBytes(bench.file("frames.log"));
    EXPECT_GT(traced.received.size(), 8192u);
    EXPECT_EQ(traced.sent, logged.sent);
    EXPECT_EQ(traced.received, logged.received);
    const std::string text = fileText(bench.file("read.trace"));
    EXPECT_EQ(text.rfind("# zt640hn-cli 3.10.0 (V310)\n# port " + bench.radio().device().toStdString() +
                             " 9600 8N1 stop bits 1 handshaking 0 dtr 1 rts 1\n# started 20",
                         0),
              0u)
        << text.substr(0, 300);
    EXPECT_NE(text.find("! open " + bench.radio().device().toStdString()), std::string::npos);
    EXPECT_NE(text.find("! read-all ends: completed"), std::string::npos);
}

TEST(TraceCli, TheCableChoiceIsInTheTrace) {
    RadioBench bench;
    const struct {
        const char* word;
        const char* lines;
    } cases[] = {{"standard", "dtr 1 rts 1"}, {"dtr-off", "dtr 0 rts 1"}, {"rts-off", "dtr 1 rts 0"}, {"both-off", "dtr 0 rts 0"}};
    for (const auto& c : cases) {
        const CliRun r = bench.cli({"--quiet", "--cable", c.word, "--trace", bench.path("info.trace"), "info"});
        ASSERT_EQ(r.exitCode, 0) << c.word << r.err;
        const std::string text = fileText(bench.file("info.trace"));
        EXPECT_NE(text.find(std::string("handshaking 0 ") + c.lines + "\n"), std::string::npos) << c.word << text.substr(0, 300);
    }
    const CliRun wrong = bench.cli({"--cable", "dtr", "info"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("--cable takes standard, dtr-off, rts-off or both-off"), std::string::npos) << wrong.err;
}

TEST(TraceCli, LateRepliesThrownAwayAreInTheTraceBeforeTheyAreCleared) {
    // Every reply comes after the program stopped waiting: each is cleared
    // before the next try, and the failed run's trace is written all the same.
    RadioBench bench({"--fault", "delay:450"});
    const CliRun r =
        bench.cli({"--quiet", "--no-search", "--retries", "1", "--trace", bench.path("info.trace"), "info"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    bench.radio().stop();
    const Crossed traced = traceBytes(bench.file("info.trace"));
    const Crossed logged = loggedBytes(bench.file("frames.log"));
    EXPECT_EQ(traced.sent, logged.sent);
    // The last reply may come after the program has closed the port.
    ASSERT_LE(traced.received.size(), logged.received.size());
    EXPECT_TRUE(std::equal(traced.received.begin(), traced.received.end(), logged.received.begin()));
    const std::string text = fileText(bench.file("info.trace"));
    const auto cleared = text.find("! cleared 1 bytes");
    ASSERT_NE(cleared, std::string::npos) << text;
    EXPECT_NE(text.rfind("< 06  |.|\n", cleared), std::string::npos);
    EXPECT_NE(text.find("! timeout waiting for the acknowledge"), std::string::npos);
    EXPECT_NE(text.find("! information read ends: failed"), std::string::npos);
}

TEST(TraceCli, ATraceThatCannotBeWrittenFailsTheRun) {
    RadioBench bench;
    const CliRun r = bench.cli({"--quiet", "--trace", bench.path("no/such/dir/t.trace"), "band"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
}

} // namespace
} // namespace zt::test
