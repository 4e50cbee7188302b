// write --verify against the virtual radio: the radio is read back after the
// write and compared over the written range 0x0010-0x1DDF.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>

namespace zt::test {
namespace {

constexpr std::uint8_t kFill = 0x5A;

/// A radio memory file of one byte value throughout (band 0 is set by the radio).
std::filesystem::path filledMemory(const TempDir& dir) {
    const auto path = dir / "radio.img";
    std::ofstream(path, std::ios::binary) << std::string(8192, static_cast<char>(kFill));
    return path;
}

/// A new document and what a write of it sends.
std::vector<std::uint8_t> prepare(RadioBench& bench) {
    EXPECT_EQ(bench.cli({"new", "-o", bench.path("mine.dat")}, false).exitCode, 0);
    EXPECT_EQ(bench.cli({"image-pack", bench.path("mine.dat"), "-o", bench.path("mine.img")}, false).exitCode, 0);
    return fileBytes(bench.file("mine.img"));
}

/// Equal over the written range; 0x1D90-0x1D9D go out as the radio's own
/// identification reply, not as the document's identity block.
bool sameWrittenRange(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != 8192 || b.size() != 8192) return false;
    for (int i = 0x10; i < 0x1DE0; ++i)
        if ((i < 0x1D90 || i > 0x1D9D) && a[i] != b[i]) return false;
    return true;
}

TEST(VerifyCli, WriteThenReadBackAgrees) {
    TempDir mem;
    const auto memory = filledMemory(mem);
    RadioBench bench({"--memory", QString::fromStdString(memory.string()), "--band", "0"});
    const auto sent = prepare(bench);

    const CliRun w = bench.cli({"--quiet", "--verify", "write", bench.path("mine.dat")});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    EXPECT_EQ(w.out, "Write Data Completed.\nVerify Data Completed.\n");
    const CliRun j = bench.cli({"--quiet", "--json", "--verify", "write", bench.path("mine.dat")});
    ASSERT_EQ(j.exitCode, 0) << j.err;
    const auto js = nlohmann::json::parse(j.out);
    EXPECT_EQ(js, nlohmann::json::parse(R"({"written": true, "verified": true})"));
    bench.radio().stop();

    // The serial number and the band block before each write, then the
    // serial number again (the same radio) and the whole radio after it.
    std::vector<int> reads;
    for (int run = 0; run < 2; ++run) {
        reads.insert(reads.end(), {0x1F10, 0x1D80, 0x1F10});
        for (int a = 0; a <= 0x1DC0; a += 0x40) reads.push_back(a);
    }
    EXPECT_EQ(bench.loggedAddresses("52"), reads);
    EXPECT_TRUE(sameWrittenRange(fileBytes(memory), sent));
}

TEST(VerifyCli, ACellThatKeepsItsOldByteFailsTheWriteWithItsAddress) {
    TempDir mem;
    const auto memory = filledMemory(mem);
    // The image a new document packs to, to find bytes the write changes.
    std::vector<std::uint8_t> sent;
    {
        RadioBench probe;
        sent = prepare(probe);
    }
    ASSERT_EQ(sent.size(), 8192u);
    std::vector<int> changed;
    for (int a = 0x10; a < 0x1DE0; ++a)
        if (sent[a] != kFill && a != 0x1D87 && (a < 0x1D90 || a > 0x1D9D)) changed.push_back(a);
    ASSERT_GE(changed.size(), 2u);
    const int first = changed[changed.size() / 2];
    const int later = changed.back();
    char expected[16];
    std::snprintf(expected, sizeof expected, "0x%04X.", first);

    RadioBench bench({"--memory", QString::fromStdString(memory.string()), "--band", "0", "--fault",
                      QStringLiteral("stuck:%1").arg(later), "--fault", QStringLiteral("stuck:0x%1").arg(first, 0, 16)});
    prepare(bench);
    const CliRun w = bench.cli({"--quiet", "--verify", "write", bench.path("mine.dat")});
    EXPECT_EQ(w.exitCode, 1);
    EXPECT_EQ(w.out, "");
    EXPECT_EQ(w.err, std::string("The radio differs from the data written, first at address ") + expected +
                         "\n");
    // Without --verify the same radio takes the write without complaint:
    // only the read-back can tell.
    EXPECT_EQ(bench.cli({"--quiet", "write", bench.path("mine.dat")}).exitCode, 0);
}

} // namespace
} // namespace zt::test
