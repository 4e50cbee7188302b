// The command line is checked before anything is done: an option a command
// does not take, one given twice, an empty value, a value out of range, a
// missing option or argument are usage errors (exit 2) that name it, and
// nothing is written. Help is a result like any other.
#include "tests/e2e/cli_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zt::test {
namespace {

namespace fs = std::filesystem;

TEST(CliArguments, MistakesAreUsageErrorsNamingTheOption) {
    InstallCopy install;
    const std::string good = install.file("good.dat").native();
    ASSERT_EQ(install.cliBytes({"new", "-o", good}).exitCode, 0);
    const std::string a = install.file("a.dat").native(), b = install.file("b.dat").native();
    const struct {
        std::vector<std::string> args;
        const char* en;
        const char* zh;
    } cases[] = {
        {{"new", "-o", a, "-o", b}, "-o is given more than once", "-o 给出了不止一次"},
        {{"new", "-o", a, "--output", b}, "--output is given more than once", "--output 给出了不止一次"},
        {{"new", "--band", "1", "--band", "0", "-o", a}, "--band is given more than once", "--band 给出了不止一次"},
        {{"--json", "--json", "new", "-o", a}, "--json is given more than once", "--json 给出了不止一次"},
        {{"new", "-o", ""}, "-o needs a value that is not empty", "-o 的值不能为空"},
        {{
             "new",
             "--output=",
         },
         "--output needs a value that is not empty",
         "--output 的值不能为空"},
        {{"check", good, "--fix", "-o", ""}, "-o needs a value that is not empty", "-o 的值不能为空"},
        {{"import-csv", good, "--into", ""}, "--into needs a value that is not empty", "--into 的值不能为空"},
        {{"export-csv", good, "-o", ""}, "-o needs a value that is not empty", "-o 的值不能为空"},
        {{"image-pack", good, "-o", ""}, "-o needs a value that is not empty", "-o 的值不能为空"},
        {{"export-csv", good, "--group", "Z"}, "export-csv does not take --group", "export-csv 不接受 --group"},
        {{"dump", good, "--fix"}, "dump does not take --fix", "dump 不接受 --fix"},
        {{"ports", "--into", good}, "ports does not take --into", "ports 不接受 --into"},
        {{"new", "--band", "3", "-o", a}, "--band takes a whole number from 0 to 1", "--band 需要 0 到 1 之间的整数"},
        {{"--retries", "x", "ports"},
         "--retries takes a whole number from 0 to 1000",
         "--retries 需要 0 到 1000 之间的整数"},
        {{"--lang=fr", "ports"}, "--lang is given more than once", "--lang 给出了不止一次"},
        {{"--json=yes", "ports"}, "--json takes no value", "--json 不带值"},
        {{"ports", "--nonsense"}, "unknown option --nonsense", "未知选项 --nonsense"},
        {{"dump", good, "-o"}, "-o needs a value", "-o 需要一个值"},
        {{"new"}, "new needs -o FILE", "new 需要 -o FILE"},
        {{"import-csv", good}, "import-csv needs --into FILE", "import-csv 需要 --into FILE"},
        {{"dump"}, "an argument is missing; usage: zt640hn-cli dump FILE", "缺少参数；用法：zt640hn-cli dump FILE"},
        {{"dump", good, good}, "unexpected argument", "多余的参数"},
        {{"check", good, "-o", a}, "check takes -o only with --fix", "check 仅在给出 --fix 时接受 -o"},
        {{"import-csv", good, "--into", good, "--group", "G"}, "--group takes A..F", "--group 的值应为 A..F"},
        {{}, "no command given (try --help)", "没有给出命令（请用 --help 查看）"},
        {{"frobnicate"}, "unknown command: frobnicate", "未知命令：frobnicate"},
        {{"frob\xE9"}, "unknown command: frob\\xE9", "未知命令：frob\\xE9"},
    };
    for (const auto& c : cases) {
        for (const char* lang : {"en", "zh"}) {
            std::vector<std::string> args{"--lang", lang};
            args.insert(args.end(), c.args.begin(), c.args.end());
            SCOPED_TRACE(std::string(lang) + ": " + c.en);
            const RunResult r = install.cliBytes(args);
            EXPECT_EQ(r.exitCode, 2);
            const std::string expected = std::string(lang) == "zh" ? c.zh : c.en;
            EXPECT_NE(r.err.find("zt640hn-cli: " + expected), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            // Standard output holds nothing, or the error object when JSON was asked for.
            if (std::find(args.begin(), args.end(), "--json") == args.end()) EXPECT_TRUE(r.out.empty()) << r.out;
            else EXPECT_NE(r.out.find("\"exitCode\": 2"), std::string::npos) << r.out;
        }
    }
    const RunResult french = install.cliBytes({"--lang", "fr", "ports"});
    EXPECT_EQ(french.exitCode, 2);
    EXPECT_NE(french.err.find("--lang"), std::string::npos) << french.err;
    // Nothing was written by a refused command line.
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
}

TEST(CliArguments, OptionsGoAnywhereAndTakeEveryForm) {
    InstallCopy install;
    const std::string a = install.file("a.dat").native();
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"new", "-o", a},
             std::vector<std::string>{"new", "--output", a},
             std::vector<std::string>{"new", "--output=" + a},
             std::vector<std::string>{"new", "-o" + a},
             std::vector<std::string>{"--quiet", "new", "--band", "1", "-o", a},
             std::vector<std::string>{"new", "-o", a, "--quiet", "--lang", "zh"},
         }) {
        SCOPED_TRACE(args.back());
        fs::remove(a);
        const RunResult r = install.cliBytes(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::exists(a));
    }
    // After "--" everything is an argument.
    EXPECT_EQ(install.cliBytes({"dump", "--", a}).exitCode, 0);
    EXPECT_EQ(install.cliBytes({"dump", "--", "--json"}).exitCode, 3);
}

TEST(CliArguments, HelpIsAResult) {
    InstallCopy install;
    const RunResult help = install.cliBytes({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--help-all"), std::string::npos);
    // A command's own options are described with --help-all.
    const std::string intoHelp = "The data file whose channels the list replaces.";
    EXPECT_EQ(help.out.find(intoHelp), std::string::npos);
    const RunResult all = install.cliBytes({"--help-all"});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    for (const std::string text : {intoHelp, std::string("--fix "), std::string("--group A..F"), std::string("--band 0|1")})
        EXPECT_NE(all.out.find(text), std::string::npos) << text;

    const RunResult command = install.cliBytes({"import-csv", "--help"});
    EXPECT_EQ(command.exitCode, 0);
    EXPECT_NE(command.out.find("zt640hn-cli import-csv CSV --into FILE"), std::string::npos) << command.out;

    const RunResult zh = install.cliBytes({"--lang", "zh", "--help"});
    EXPECT_NE(zh.out.find("全局选项"), std::string::npos);

    // Help that cannot be written is a file error, as any output.
    for (const char* option : {"--help", "--help-all", "-h"}) {
        SCOPED_TRACE(option);
        const RunResult full = install.cliBytes({option}, 60, "/dev/full");
        EXPECT_EQ(full.exitCode, 3);
        EXPECT_NE(full.err.find("Cannot write standard output: the disk is full."), std::string::npos) << full.err;
    }
}

} // namespace
} // namespace zt::test
