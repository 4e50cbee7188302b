// The planning commands of the command-line program, run as a user would:
// set on a selection, sort (and compact), the ready-made lists and their
// import, with their reports, JSON answers and exit codes.
#include "tests/e2e/cli_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace zt::test {
namespace {

class PlanCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(run({"new", "-o", path("a.dat")}).exitCode, 0); }
    std::string path(const std::string& name) const { return install.file(name).string(); }
    RunResult run(std::initializer_list<std::string> args) const {
        QStringList list;
        for (const auto& a : args) list << QString::fromStdString(a);
        return install.cli(list);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    /// The used channels of group `g` of a data file, "number:rx/tx" with the
    /// stored texts, in slot order; "+N" where NB/ANL is on.
    std::string group(const std::string& file, int g) const {
        const RunResult dump = run({"--json", "dump", path(file)});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        const auto doc = nlohmann::json::parse(dump.out, nullptr, false);
        std::string out;
        for (const auto& c : doc["Channels"][g]) {
            out += (out.empty() ? "" : " ") + std::to_string(c["ChannelNumber"].get<int>()) + ":" +
                   c["RxFrequency"].get<std::string>() + "/" + c["TxFrequency"].get<std::string>() +
                   (c["NbAnl"].get<int>() ? "+N" : "");
        }
        return out;
    }
    InstallCopy install;
};

TEST_F(PlanCli, ReadyMadeListsAreListedAndImportIntoAGroup) {
    const RunResult lists = run({"lists"});
    EXPECT_EQ(lists.exitCode, 0) << lists.err;
    EXPECT_EQ(lists.out, "10m-calling  10 m CW, digital and SSB calling frequencies\n"
                         "10m-fm-repeaters  10 m FM repeater outputs with their inputs 100 kHz below\n"
                         "10m-fm-simplex  10 m FM simplex and calling channels\n");
    const auto zh = nlohmann::json::parse(run({"--lang", "zh", "--json", "lists"}).out, nullptr, false);
    ASSERT_EQ(zh["lists"].size(), 3u);
    EXPECT_EQ(zh["lists"][1]["name"], "10m-fm-repeaters");
    EXPECT_EQ(zh["lists"][1]["description"], "10 米 FM 中继输出频率（输入频率低 100 kHz）");

    const RunResult imported =
        run({"import-csv", "--list", "10m-fm-repeaters", "--into", path("a.dat"), "--group", "C", "-o", path("c.dat")});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "");
    EXPECT_EQ(group("c.dat", 2), "1:29620000/29520000 2:29630000/29530000 3:29640000/29540000 4:29650000/29550000 "
                                 "5:29660000/29560000 6:29670000/29570000 7:29680000/29580000 8:29690000/29590000");
    EXPECT_EQ(group("c.dat", 0), group("a.dat", 0));

    const RunResult unknown = run({"import-csv", "--list", "70cm", "--into", path("a.dat")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("10m-calling, 10m-fm-repeaters, 10m-fm-simplex"), std::string::npos) << unknown.err;
}

TEST_F(PlanCli, SetChangesTheSelectionAndReportsRefusedValues) {
    ASSERT_EQ(run({"import-csv", "--list", "10m-fm-repeaters", "--into", path("a.dat"), "--group", "C"}).exitCode, 0);
    const RunResult set = run({"set", path("a.dat"), "C1-3,C9", "NbAnl=1", "Tx=rx+0.07", "-o", path("b.dat")});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.out, "C-3 TX Frequency 29.710000: Frequency is out of range. The band is 28.000000 - 29.700000 MHz.\n"
                       "C-9: no such channel\n");
    EXPECT_TRUE(group("b.dat", 2).starts_with(
        "1:29620000/29690000+N 2:29630000/29700000+N 3:29640000/29540000+N 4:29650000/29550000 "))
        << group("b.dat", 2);

    const RunResult json = run({"--json", "--lang", "zh", "set", path("b.dat"), "C3", "Tx=29.9"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const auto answer = nlohmann::json::parse(json.out, nullptr, false);
    EXPECT_EQ(answer["written"], path("b.dat"));
    ASSERT_EQ(answer["rejected"].size(), 1u);
    EXPECT_EQ(answer["rejected"][0]["channel"], "C-3");
    // One line, as every message of a JSON answer.
    EXPECT_EQ(answer["rejected"][0]["reason"], "频率超出范围。 频段为 28.000000 - 29.700000 MHz。");
}

TEST_F(PlanCli, SortOrdersAGroupByFrequencyAndCompactsIt) {
    write("mixed.csv", "Location,Frequency,Duplex,Offset\r\n"
                       "3,29.62,-,0.1\r\n"
                       "7,28.4,,0\r\n"
                       "12,29.62,,0\r\n"
                       "20,28.4,,0\r\n");
    ASSERT_EQ(run({"import-csv", path("mixed.csv"), "--into", path("a.dat"), "--group", "B"}).exitCode, 0);
    const std::string groupA = group("a.dat", 0);
    ASSERT_EQ(run({"sort", path("a.dat"), "B", "-o", path("sorted.dat")}).exitCode, 0);
    // Slots keep their channels; the numbers now follow the frequencies.
    EXPECT_EQ(group("sorted.dat", 1), "12:29620000/29520000 3:28400000/28400000 20:29620000/29620000 7:28400000/28400000");
    ASSERT_EQ(run({"sort", path("a.dat"), "b", "--compact", "-o", path("compact.dat")}).exitCode, 0);
    EXPECT_EQ(group("compact.dat", 1), "3:29620000/29520000 1:28400000/28400000 4:29620000/29620000 2:28400000/28400000");
    EXPECT_EQ(group("compact.dat", 0), groupA);
    const auto json = nlohmann::json::parse(run({"--json", "sort", path("a.dat")}).out, nullptr, false);
    EXPECT_EQ(json["written"], path("a.dat"));
}

TEST_F(PlanCli, RefusalsHaveTheirExitCodes) {
    const std::string before = read("a.dat");
    const struct {
        std::initializer_list<std::string> args;
        int code;
        const char* err;
    } cases[] = {
        {{"set", path("a.dat"), "A1"}, 2, "usage: zt640hn-cli set"},
        {{"set", path("a.dat"), "G1", "NbAnl=1"}, 2, "SELECTION \"G1\""},
        {{"set", path("a.dat"), "A1", "NbAnl=2"}, 2, "NbAnl takes 0 or 1"},
        {{"set", path("a.dat"), "A1", "Mode=FM"}, 2, "unknown field \"Mode\""},
        {{"set", path("missing.dat"), "A1", "NbAnl=1"}, 3, "file error."},
        {{"sort", path("a.dat"), "Z"}, 2, "GROUP \"Z\""},
        {{"sort"}, 2, "usage: zt640hn-cli sort"},
        {{"sort", path("missing.dat")}, 3, "file error."},
        {{"lists", "extra"}, 2, "usage: zt640hn-cli lists"},
        {{"import-csv", "--into", path("a.dat")}, 2, "a CSV file or --list NAME"},
        {{"import-csv", path("x.csv"), "--list", "10m-calling", "--into", path("a.dat")}, 2, "a CSV file or --list NAME"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(read("a.dat"), before);
}

} // namespace
} // namespace zt::test
