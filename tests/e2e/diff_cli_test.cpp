// zt640hn-cli diff as a user runs it: two data files, an image and a data
// file, a file and the virtual radio; the lines, the JSON form and the exit
// status.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace zt::test {
namespace {

// File offsets of the data file: receive frequency of the first slot of
// group A, the first option value (TotIndex), local information line 1.
constexpr std::size_t kFirstRxFrequency = 18 + 4;
constexpr std::size_t kTotIndex = 13731;
constexpr std::size_t kLine1 = 14405;

void patch(const std::filesystem::path& file, std::size_t offset, const std::string& bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// a.dat a new document; b.dat the same with a channel, an option and a
/// text line changed.
void makePair(RadioBench& bench) {
    ASSERT_EQ(bench.cli({"new", "-o", bench.path("a.dat")}, false).exitCode, 0);
    std::filesystem::copy_file(bench.file("a.dat"), bench.file("b.dat"));
    patch(bench.file("b.dat"), kFirstRxFrequency, "28025000");
    patch(bench.file("b.dat"), kTotIndex, std::string("\0\0", 2));
    patch(bench.file("b.dat"), kLine1, std::string("CLUB\0", 5));
}

const std::string kThreeChanges = "A-01 RX Frequency: 28.015000 -> 28.025000\n"
                                  "Time Out Timer(TOT)[s]: 60 -> Off\n"
                                  "Local Information 1: \"\" -> \"CLUB\"\n";

TEST(DiffCli, TwoFilesLineByLineAndAsJson) {
    RadioBench bench;
    makePair(bench);
    const struct {
        QStringList args;
        int exitCode;
        std::string out;
    } cases[] = {
        {{"--lang", "en", "diff", bench.path("a.dat"), bench.path("a.dat")}, 0, "No differences.\n"},
        {{"--lang", "zh", "diff", bench.path("b.dat"), bench.path("b.dat")}, 0, "没有差异。\n"},
        {{"--lang", "en", "diff", bench.path("a.dat"), bench.path("b.dat")}, 5, kThreeChanges},
        {{"--lang", "zh", "diff", bench.path("a.dat"), bench.path("b.dat")},
         5,
         "A-01 接收频率: 28.015000 -> 28.025000\n"
         "超时定时器(TOT)[秒]: 60 -> 关\n"
         "本机信息 1: \"\" -> \"CLUB\"\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = bench.cli(c.args, false);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.out, c.out);
    }

    const CliRun json = bench.cli({"--lang", "en", "--json", "diff", bench.path("a.dat"), bench.path("b.dat")}, false);
    EXPECT_EQ(json.exitCode, 5);
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["equal"], false);
    ASSERT_EQ(j["differences"].size(), 3u);
    EXPECT_EQ(j["differences"][0], nlohmann::json::parse(R"({"section": "Channels", "group": "A", "channel": 1,
        "field": "RxFrequency", "a": "28.015000", "b": "28.025000"})"));
    EXPECT_EQ(j["differences"][1], nlohmann::json::parse(R"({"section": "OptionSettings", "group": null,
        "channel": null, "field": "TotIndex", "a": "60", "b": "Off"})"));
    EXPECT_EQ(j["differences"][2]["field"], "Line1");
    const CliRun same = bench.cli({"--json", "diff", bench.path("a.dat"), bench.path("a.dat")}, false);
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(same.out), nlohmann::json::parse(R"({"equal": true, "differences": []})"));
}

TEST(DiffCli, AnImageIsTakenAsImageUnpackTakesIt) {
    RadioBench bench;
    makePair(bench);
    ASSERT_EQ(bench.cli({"image-pack", bench.path("b.dat"), "-o", bench.path("b.img")}, false).exitCode, 0);
    const CliRun same = bench.cli({"--lang", "en", "diff", bench.path("b.img"), bench.path("b.dat")}, false);
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    EXPECT_EQ(same.out, "No differences.\n");
    const CliRun other = bench.cli({"--lang", "en", "diff", bench.path("a.dat"), bench.path("b.img")}, false);
    EXPECT_EQ(other.exitCode, 5);
    EXPECT_EQ(other.out, kThreeChanges);
}

TEST(DiffCli, UsageAndFileErrors) {
    RadioBench bench;
    makePair(bench);
    std::ofstream(bench.file("short.dat"), std::ios::binary) << "V310 and nothing more";
    const struct {
        QStringList args;
        int exitCode;
        std::string errStart;
    } cases[] = {
        {{"diff", bench.path("a.dat")}, 2, "zt640hn-cli: an argument is missing; usage: zt640hn-cli diff A B"},
        {{"diff", bench.path("a.dat"), bench.path("b.dat"), bench.path("a.dat")},
         2,
         "zt640hn-cli: unexpected argument " + bench.path("a.dat").toStdString() + "; usage: zt640hn-cli diff A B"},
        {{"diff", bench.path("a.dat"), bench.path("missing.dat")},
         3,
         "file error. Cannot read " + bench.path("missing.dat").toStdString() + ": no such file or folder."},
        {{"diff", bench.path("short.dat"), bench.path("a.dat")},
         3,
         "file error. " + bench.path("short.dat").toStdString() + ": 21 bytes, not 14536."},
    };
    for (const auto& c : cases) {
        const CliRun run = bench.cli(QStringList{"--lang", "en"} + c.args, false);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err.substr(0, c.errStart.size()), c.errStart);
        EXPECT_EQ(run.out, "");
    }
}

TEST(DiffCli, AFileAgainstTheVirtualRadio) {
    RadioBench bench;
    makePair(bench);
    // What the radio holds now, read with the same command line.
    ASSERT_EQ(bench.cli({"--quiet", "read", "-o", bench.path("r.dat")}).exitCode, 0);
    const std::size_t reads = bench.readImages().size();
    const CliRun same = bench.cli({"--quiet", "--lang", "en", "diff", bench.path("r.dat"), "radio"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "No differences.\n");

    // The radio programmed with b.dat: a.dat differs from it by the three changes.
    ASSERT_EQ(bench.cli({"--quiet", "write", bench.path("b.dat")}).exitCode, 0);
    const CliRun differs = bench.cli({"--quiet", "--lang", "en", "diff", bench.path("a.dat"), "radio"});
    EXPECT_EQ(differs.exitCode, 5) << differs.err;
    EXPECT_EQ(differs.out, kThreeChanges);
    const CliRun reverse = bench.cli({"--quiet", "--lang", "en", "diff", "radio", bench.path("b.dat")});
    EXPECT_EQ(reverse.exitCode, 0) << reverse.out << reverse.err;

    // Each read of the radio is in the history; no file was saved.
    EXPECT_EQ(bench.readImages().size(), reads + 3);
    bench.radio().stop();
    const CliRun gone = bench.cli({"--quiet", "--no-search", "--retries", "0", "diff", bench.path("a.dat"), "radio"});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(gone.out, "");
}

} // namespace
} // namespace zt::test
