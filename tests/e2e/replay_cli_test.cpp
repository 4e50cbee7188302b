// zt640hn-radio --replay: a recorded transfer played back to the program
// gives the same document and the same exit status.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

const std::filesystem::path kTraces = std::filesystem::path(ZT_SOURCE_DIR) / "tests/fixtures/traces";

std::string fileText(const std::filesystem::path& p) {
    const auto b = fileBytes(p);
    return {b.begin(), b.end()};
}

QString traceOf(const std::string& name) { return QString::fromStdString((kTraces / name).string()); }

/// Traces recorded from the virtual radio with a half-duplex cable's echo
/// and noise before the third reply, replayed at once.
TEST(ReplayCli, EachKindOfTransferPlaysBackToTheSameResult) {
    {
        SCOPED_TRACE("read-all");
        RadioBench bench({"--replay", traceOf("read.trace"), "--fast"});
        const CliRun r = bench.cli({"--quiet", "read", "-o", bench.path("r.dat")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(fileBytes(bench.file("r.dat")), fileBytes(kTraces / "read.dat"));
    }
    {
        SCOPED_TRACE("write-all");
        RadioBench bench({"--replay", traceOf("write.trace"), "--fast"});
        ASSERT_EQ(bench.cli({"new", "-o", bench.path("mine.dat")}, false).exitCode, 0);
        const CliRun r = bench.cli({"--quiet", "write", bench.path("mine.dat")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Write Data Completed.\n");
    }
    for (const std::string kind : {"info", "band"}) {
        SCOPED_TRACE(kind);
        RadioBench bench({"--replay", traceOf(kind + ".trace"), "--fast"});
        const CliRun r = bench.cli({"--quiet", QString::fromStdString(kind)});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, fileText(kTraces / (kind + ".txt")));
    }
}

TEST(ReplayCli, ADocumentThatDiffersFromTheRecordedOneGetsNoAnswerWhereItDiffers) {
    // The write of another document is not what the trace holds: the first
    // block that differs is answered by nothing, and the write fails.
    RadioBench bench({"--replay", traceOf("write.trace"), "--fast"});
    ASSERT_EQ(bench.cli({"new", "--band", "1", "-o", bench.path("other.dat")}, false).exitCode, 0);
    const CliRun r = bench.cli({"--quiet", "--no-search", "--retries", "0", "write", bench.path("other.dat")});
    EXPECT_EQ(r.exitCode, 1) << r.err;
}

TEST(ReplayCli, ARecordedFailureAndItsTimingPlayBackTheSame) {
    // Recorded live: replies dropped and late ones cleared, the run failing;
    // played back with the trace's own gaps.
    std::string recordedErr;
    TempDir keep;
    {
        RadioBench live({"--fault", "echo", "--fault", "drop:2", "--fault", "late:4:400"});
        const CliRun r = live.cli({"--quiet", "--no-search", "--retries", "1", "--trace", live.path("t.trace"), "info"});
        ASSERT_EQ(r.exitCode, 1) << r.err;
        recordedErr = r.err;
        std::filesystem::copy_file(live.file("t.trace"), keep / "t.trace");
    }
    RadioBench bench({"--replay", QString::fromStdString((keep / "t.trace").string())});
    const CliRun r = bench.cli({"--quiet", "--no-search", "--retries", "1", "--trace", bench.path("again.trace"), "info"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // The port differs; the rest of the message is the same.
    EXPECT_EQ(r.err.substr(0, r.err.find("/dev/")), recordedErr.substr(0, recordedErr.find("/dev/")));
}

} // namespace
} // namespace zt::test
