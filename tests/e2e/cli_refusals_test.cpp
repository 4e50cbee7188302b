// Errors a script can use: a refused file says which file and which rule, a
// system error is words, a value quoted in a message is cut and escaped, and
// a failed transfer ends with what happened rather than with a question.
#include "document/data_file.h"
#include "tests/e2e/cli_support.h"
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zt::test {
namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class CliRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(install.cliBytes({"new", "-o", path("good.dat")}).exitCode, 0);
        good = *readRecordFile(install.file("good.dat"));
    }
    std::string path(const std::string& name) const { return install.file(name).native(); }
    /// good.dat with `change` made, saved as `name`.
    std::string spoiled(const std::string& name, void (*change)(RadioDocument&)) {
        RadioDocument doc = good;
        change(doc);
        const DocumentBytes bytes = toBytes(doc);
        writeBytes(install.file(name), std::string(bytes.begin(), bytes.end()));
        return path(name);
    }
    InstallCopy install;
    RadioDocument good;
};

TEST_F(CliRefusals, ARefusedFileNamesItselfAndTheRuleItBreaks) {
    writeBytes(install.file("radio.img"), std::string(8192, '\xFF'));
    writeBytes(install.file("short.dat"), std::string(100, 'V'));
    const struct {
        std::vector<std::string> args;
        std::string en;
        std::string zh;
    } cases[] = {
        {{"dump", spoiled("group.dat", [](RadioDocument& d) { d.CurrentGroup = 9; })},
         "group.dat: the current group 9 is outside 0..5 (A..F).",
         "group.dat：当前组 9 超出 0..5（A..F）。"},
        {{"dump", spoiled("count.dat", [](RadioDocument& d) { d.GroupChannelCount[1] = 61; })},
         "count.dat: group B holds 61 channels, outside 0..60.",
         "count.dat：组 B 有 61 个信道，超出 0..60。"},
        {{"check", spoiled("zero.dat", [](RadioDocument& d) { d.slot(2, 1).ChannelNumber = 0; })},
         "zero.dat: group C, slot 1: channel number 0 is outside 1..60.",
         "zero.dat：组 C 第 1 位：信道号 0 超出 1..60。"},
        {{"export-csv", spoiled("twice.dat",
                                [](RadioDocument& d) {
                                    d.GroupChannelCount[0] = 2;
                                    d.slot(0, 2) = d.slot(0, 1);
                                })},
         "twice.dat: group A: channel 1 is repeated (slots 1 and 2).",
         "twice.dat：组 A：信道 1 重复（第 1 位和第 2 位）。"},
        {{"image-unpack", path("good.dat"), "-o", path("x.dat")},
         "good.dat: 14536 bytes, not 8192.",
         "good.dat：14536 字节，应为 8192 字节。"},
        {{"--port", "/dev/null", "write", path("radio.img")},
         "radio.img: this is a radio image: use image-unpack.",
         "radio.img：这是对讲机映像文件：请使用 image-unpack。"},
        {{"dump", path("radio.img")},
         "radio.img: this is a radio image: use image-unpack.",
         "radio.img：这是对讲机映像文件：请使用 image-unpack。"},
    };
    for (const auto& c : cases) {
        for (const char* lang : {"en", "zh"}) {
            SCOPED_TRACE(std::string(lang) + " " + c.en);
            std::vector<std::string> args{"--lang", lang};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const RunResult r = install.cliBytes(args);
            EXPECT_EQ(r.exitCode, 3);
            const bool zh = std::string(lang) == "zh";
            const std::string line =
                std::string(zh ? "文件错误。 " : "file error. ") + install.file("").native() + (zh ? c.zh : c.en);
            EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(fs::exists(install.file("x.dat")));
}

TEST_F(CliRefusals, SystemErrorsAreWords) {
    fs::create_symlink("loop.dat", install.file("loop.dat"));
    const std::string longName = path(std::string(300, 'n') + ".dat");
    const struct {
        std::vector<std::string> args;
        const char* en;
        const char* zh;
    } cases[] = {
        {{"dump", path("loop.dat")}, "Too many levels of symbolic links.", "符号连接的层数过多。"},
        {{"new", "-o", longName}, "File name too long.", "文件名过长。"},
    };
    for (const auto& c : cases) {
        for (const char* lang : {"en", "zh"}) {
            SCOPED_TRACE(std::string(lang) + " " + c.en);
            std::vector<std::string> args{"--lang", lang};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const RunResult r = install.cliBytes(args);
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_NE(r.err.find(std::string(lang) == "zh" ? c.zh : c.en), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("system error"), std::string::npos) << r.err;
        }
    }
}

TEST_F(CliRefusals, ValuesInMessagesAreCutAndEscaped) {
    const std::string huge(3 * 1024 * 1024, '7');
    writeBytes(install.file("values.csv"), "Location,Frequency,Skip\r\n" + huge + ",28.015,\r\n2,28.02," +
                                               std::string("\x01\x00\x7F\xE9X", 5) + "\r\n");
    const RunResult r = install.cliBytes(
        {"--lang", "en", "import-csv", path("values.csv"), "--into", path("good.dat"), "-o", path("out.dat")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("line 2: Location \"" + std::string(40, '7') + "\xE2\x80\xA6\" is not a whole number\n"),
              std::string::npos)
        << r.out.substr(0, 300);
    EXPECT_NE(r.out.find("line 3: Skip \"\\x01\\x00\\x7F\\xE9X\" is not \"\", S or P"), std::string::npos) << r.out;
    EXPECT_LT(r.out.size(), 400u);
    EXPECT_EQ(r.out.find('\0'), std::string::npos);
}

TEST_F(CliRefusals, ChannelListsInUtf16WithHertzAndWideHeaders) {
    // "Location,Frequency\r\n1,28.015\r\n" in UTF-16, both byte orders.
    const std::string text = "Location,Frequency\r\n1,28.015\r\n";
    std::string little = "\xFF\xFE", big = "\xFE\xFF";
    for (char c : text) {
        little += std::string{c, '\0'};
        big += std::string{'\0', c};
    }
    writeBytes(install.file("little.csv"), little);
    writeBytes(install.file("big.csv"), big);
    for (const char* name : {"little.csv", "big.csv"}) {
        SCOPED_TRACE(name);
        const RunResult r =
            install.cliBytes({"import-csv", path(name), "--into", path("good.dat"), "-o", path("u.dat")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(install.cliBytes({"export-csv", path("u.dat")}).out.find("\r\n1,A01,28.015000,"), std::string::npos);
    }

    writeBytes(install.file("hertz.csv"), "Location,Frequency\r\n1,28015000\r\n2,28.02\r\n");
    for (const char* lang : {"en", "zh"}) {
        const RunResult r = install.cliBytes(
            {"--lang", lang, "import-csv", path("hertz.csv"), "--into", path("good.dat"), "-o", path("h.dat")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(std::string(lang) == "zh"
                                 ? "line 2: 频率 \"28015000\" 像是以赫兹为单位：是否应为 28.015000 MHz？"
                                 : "line 2: Frequency \"28015000\" looks like hertz: did you mean 28.015000 MHz?"),
                  std::string::npos)
            << r.out;
    }

    // 200,000 columns: read whole, the ignored ones named (bench/wide_csv.sh
    // shows that the time grows with the width alone).
    std::string header = "Location,Frequency", row = "1,28.015";
    for (int i = 0; i < 200000; ++i) {
        header += ",c" + std::to_string(i);
        row += ",";
    }
    writeBytes(install.file("wide.csv"), header + "\r\n" + row + "\r\n");
    const RunResult wide =
        install.cliBytes({"import-csv", path("wide.csv"), "--into", path("good.dat"), "-o", path("w.dat")});
    EXPECT_EQ(wide.exitCode, 0) << wide.err.substr(0, 300);
    EXPECT_NE(wide.err.find("columns ignored: c0, c1, c2, c3, c4, c5, c6, c7, c8, c9 (199990 more)"), std::string::npos)
        << wide.err.substr(0, 300);
}

TEST(CliTransfers, AFailedTransferEndsWithWhatHappened) {
    RadioBench bench({"--fault", "silent"});
    const std::string device = bench.radio().device().toStdString();
    const struct {
        const char* lang;
        std::vector<std::string> options;
        std::string last;
    } cases[] = {
        {"en", {"--retries", "2"}, "No answer from the radio on " + device + " after 3 tries."},
        {"zh", {"--retries", "2"}, "对讲机在 " + device + " 上无应答（已尝试 3 次）。"},
        {"en", {"--retries", "0"}, "No answer from the radio on " + device + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        std::vector<std::string> args{"--root", bench.file("root").native(), "--port", device, "--no-search", "--lang",
                                      c.lang};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"read", "-o", bench.file("out.dat").native()});
        const RunResult r =
            runBytes(programPath("zt640hn-cli").toStdString(), args, {"XDG_DATA_HOME=" + bench.file("data").native()});
        EXPECT_EQ(r.exitCode, 1);
        ASSERT_FALSE(r.err.empty());
        const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
        EXPECT_EQ(last, c.last + "\n") << r.err;
        EXPECT_EQ(r.err.find("Retry or Cancel"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(bench.file("out.dat")));
    }
}

} // namespace
} // namespace zt::test
