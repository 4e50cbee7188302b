// The virtual radio refuses at once what it could not do later: a serial
// number that names no plain file, a memory folder it cannot write, a stuck
// cell outside its memory.
#include "tests/e2e/cli_support.h"
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace zt::test {
namespace {

namespace fs = std::filesystem;

TEST(RadioOptions, WhatItCouldNotDoIsRefusedBeforeItServes) {
    TempDir dir;
    fs::create_directory(dir / "memories");
    std::ofstream(dir / "a-file") << "x";
    const std::string memories = (dir / "memories").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    std::vector<Case> cases = {
        {{"--radios", "2", "--serial", "../SIM-1", "--memory-dir", memories}, 2, "--serial"},
        {{"--radios", "2", "--serial", "sub/SIM-1", "--memory-dir", memories}, 2, "--serial"},
        {{"--radios", "2", "--serial", "..", "--memory-dir", memories}, 2, "--serial"},
        {{"--radios", "2", "--memory-dir", (dir / "missing").string()}, 3, "cannot keep the memories"},
        {{"--radios", "2", "--memory-dir", (dir / "a-file").string()}, 3, "cannot keep the memories"},
        {{"--fault", "stuck:8192"}, 2, "0 to 0x1FFF"},
        {{"--fault", "stuck:0x2000"}, 2, "0 to 0x1FFF"},
    };
    if (::geteuid() != 0) { // the superuser writes into any folder
        fs::create_directory(dir / "locked");
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({{"--radios", "2", "--memory-dir", (dir / "locked").string()}, 3, "cannot keep the memories"});
    }
    for (Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        c.args.insert(c.args.begin(), "--pty");
        const RunResult r = runBytes(programPath("zt640hn-radio").toStdString(), c.args, {}, 30);
        EXPECT_EQ(r.exitCode, c.exitCode) << shown << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << ": " << r.err;
        EXPECT_EQ(r.out, "") << shown << ": no line was served";
    }
    EXPECT_TRUE(fs::is_empty(dir / "memories"));
    EXPECT_FALSE(fs::exists(dir / "SIM-1.img"));

    // What may be is served: the first radio's memory is where it was asked to be.
    RadioProcess radio({"--radios", "2", "--serial", "BENCH-7", "--memory-dir", QString::fromStdString(memories)});
    EXPECT_TRUE(waitUntil([&] { return fs::exists(dir / "memories" / "BENCH-7.img"); }, "the first radio's memory file"));
}

} // namespace
} // namespace zt::test
