// zt640hn-cli new and dump as a user runs them.
#include "tests/e2e/cli_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace zt::test {
namespace {

std::vector<char> bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DocumentCli, NewWritesAFileThatDumpsEveryField) {
    InstallCopy install;
    const auto file = install.file("x.dat");
    ASSERT_EQ(install.cli({"new", "-o", qs(file)}).exitCode, 0);
    EXPECT_EQ(std::filesystem::file_size(file), 14536u);

    const RunResult dump = install.cli({"dump", "--json", qs(file)});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const auto j = nlohmann::json::parse(dump.out);
    EXPECT_EQ(j["Version"], "V310");
    EXPECT_EQ(j["GroupChannelCount"], nlohmann::json::array({1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(j["Channels"][1][0]["RxFrequency"], "28145000");
    EXPECT_EQ(j["Channels"][1][0]["Slot"], 1);
    EXPECT_EQ(j["ModelInfo"]["ModelCodeText"], "6351");
    EXPECT_EQ(j["OptionSettings"].size(), 42u); // 41 named values and the six emergency channels as one array
    EXPECT_EQ(j["OptionSettings"]["EmergencyChannel"].size(), 6u);
    EXPECT_EQ(j["KeyAssignment"]["Pf2Function"], 10);
    EXPECT_EQ(j["TestFrequencies"][0]["RxFrequency"], "155.05");
    EXPECT_EQ(j["LocalInformation"]["Line1"], "");
    EXPECT_EQ(j["BacklightColor"], 1);
    EXPECT_EQ(j["Band"]["Text"], "28.000000 - 29.700000 MHz");

    const auto band1 = install.file("b1.dat");
    ASSERT_EQ(install.cli({"new", "--band", "1", "-o", qs(band1)}).exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(install.cli({"dump", "--json", qs(band1)}).out)["Band"]["Low"], 25.615);
}

TEST(DocumentCli, RefusalsExit3WithTheMessageInBothLanguages) {
    InstallCopy install;
    const auto good = install.file("good.dat");
    ASSERT_EQ(install.cli({"new", "-o", qs(good)}).exitCode, 0);
    const auto content = bytesOf(good);
    auto write = [&](const char* name, std::vector<char> bytes) {
        std::ofstream(install.file(name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return qs(install.file(name));
    };
    auto spoiled = [&](auto change) {
        auto b = content;
        change(b);
        return b;
    };
    struct Case {
        QString file;
        const char* en;
        const char* zh;
    };
    const Case cases[] = {
        {write("x310.dat", spoiled([](auto& b) { b[0] = 'X'; })), "x310.dat: unknown version \"X310\".",
         "x310.dat：未知版本“X310”。"},
        {write("text.dat", {'h', 'i', '\n'}), "text.dat: 3 bytes, not 14536.", "text.dat：3 字节，应为 14536 字节。"},
        {write("long.dat", spoiled([](auto& b) { b.resize(14548); })), "file error. ", "文件错误。 "},
        {write("v290.dat", spoiled([](auto& b) { b[1] = '2'; b[2] = '9'; b[3] = '0'; })), "DataFile version is V2.90",
         "数据文件版本为 V2.90"},
        {write("group.dat", spoiled([](auto& b) { b[4] = 9; })), "group.dat: the current group 9 is outside 0..5",
         "group.dat：当前组 9 超出 0..5"},
        {qs(install.file("missing.dat")), "file error.", "文件错误。"},
    };
    for (const auto& c : cases) {
        const RunResult en = install.cli({"--lang", "en", "dump", c.file});
        EXPECT_EQ(en.exitCode, 3) << c.en;
        EXPECT_NE(en.err.find(c.en), std::string::npos) << en.err;
        const RunResult zh = install.cli({"--lang", "zh", "dump", c.file});
        EXPECT_EQ(zh.exitCode, 3) << c.zh;
        EXPECT_NE(zh.err.find(c.zh), std::string::npos) << zh.err;
    }
    // A file without a version is refused as every other file is.
    EXPECT_EQ(install.cli({"dump", qs(install.file("x310.dat"))}).err.substr(0, 12), "file error. ");
    EXPECT_EQ(install.cli({"--lang", "zh", "dump", qs(install.file("text.dat"))}).err.substr(0, 16), "文件错误。 ");
    EXPECT_EQ(install.cli({"dump"}).exitCode, 2);
    EXPECT_EQ(install.cli({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(install.cli({"new", "--band", "3", "-o", "y.dat"}).exitCode, 2);
}

TEST(DocumentCli, MissingSettingsFileFallsBackAndIsWritten) {
    InstallCopy install;
    std::filesystem::remove(install.root() / "language" / "mysetup.ini");
    ASSERT_EQ(install.cli({"new", "-o", qs(install.file("n.dat"))}).exitCode, 0);
    std::ifstream ini(install.root() / "language" / "mysetup.ini");
    const std::string text{std::istreambuf_iterator<char>(ini), {}};
    EXPECT_NE(text.find("comPort=1"), std::string::npos) << text;
    EXPECT_NE(text.find("IsFirstRun=0"), std::string::npos) << text;
}

} // namespace
} // namespace zt::test
