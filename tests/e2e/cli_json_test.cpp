// --json always answers: every command prints exactly one JSON object on
// standard output, its result on success and {"error": {...}} on failure.
#include "document/data_file.h"
#include "tests/e2e/cli_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace zt::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// Standard output as exactly one JSON object (a failure otherwise).
json oneObject(const RunResult& r) {
    json j;
    try {
        j = json::parse(r.out);
    } catch (const json::exception& e) {
        ADD_FAILURE() << "not one JSON value: " << e.what() << "\n" << r.out;
        return json::object();
    }
    EXPECT_TRUE(j.is_object()) << r.out;
    return j;
}

class CliJson : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(install.cliBytes({"new", "-o", path("good.dat")}).exitCode, 0);
        std::ofstream(install.file("list.csv")) << "Location,Frequency\r\n1,28.015\r\n2,99\r\n";
        std::ofstream(install.file("short.img")) << "too short";
        RadioDocument doc = *readRecordFile(install.file("good.dat"));
        const DocumentBytes bytes = toBytes(doc);
        std::ofstream(install.file("long.dat"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))
            << "twelve bytes";
    }
    std::string path(const std::string& name) const { return install.file(name).native(); }
    InstallCopy install;
};

TEST_F(CliJson, EverySuccessAnswersWithItsForm) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        json expected; ///< keys with the values they must have (null: any value)
    } cases[] = {
        {{"new", "-o", path("n.dat")}, 0, {{"written", path("n.dat")}}},
        {{"dump", path("good.dat")}, 0, {{"Version", "V310"}, {"Band", nullptr}}},
        {{"dump", path("good.dat"), "-o", path("d.json")}, 0, {{"written", path("d.json")}}},
        {{"check", path("good.dat")}, 0, {{"OutOfRange", json::array()}, {"Fixed", false}}},
        {{"check", path("good.dat"), "--fix", "-o", path("f.dat")}, 0, {{"Fixed", false}, {"written", path("f.dat")}}},
        {{"export-csv", path("good.dat")}, 0, {{"csv", nullptr}}},
        {{"export-csv", path("good.dat"), "-o", path("e.csv")}, 0, {{"written", path("e.csv")}}},
        {{"import-csv", path("list.csv"), "--into", path("good.dat"), "-o", path("i.dat")},
         0,
         {{"written", path("i.dat")}, {"rejected", nullptr}, {"notes", nullptr}}},
        {{"image-pack", path("good.dat"), "-o", path("p.img")}, 0, {{"written", path("p.img")}}},
        {{"image-unpack", path("p.img"), "-o", path("u.dat")}, 0, {{"written", path("u.dat")}}},
        {{"diff", path("good.dat"), path("u.dat")}, 0, {{"equal", true}, {"differences", json::array()}}},
        {{"ports"}, 0, {{"ports", nullptr}}},
        {{"--help"}, 0, {{"help", nullptr}}},
        {{"set", path("good.dat"), "A", "NbAnl=1", "-o", path("s.dat")}, 0, {{"written", path("s.dat")}}},
        {{"sort", path("good.dat"), "--compact", "-o", path("o.dat")}, 0, {{"written", path("o.dat")}}},
        {{"lists"}, 0, {{"lists", nullptr}}},
        {{"import-csv", "--list", "10m-calling", "--into", path("good.dat"), "-o", path("l.dat")},
         0,
         {{"written", path("l.dat")}, {"rejected", json::array()}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--json", "--quiet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.front());
        const RunResult r = install.cliBytes(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        const json j = oneObject(r);
        for (const auto& [key, value] : c.expected.items()) {
            ASSERT_TRUE(j.contains(key)) << key << " missing in " << r.out;
            if (!value.is_null()) EXPECT_EQ(j[key], value) << key;
        }
    }
    // The forms inside the answers.
    const json imported = oneObject(
        install.cliBytes({"--json", "import-csv", path("list.csv"), "--into", path("good.dat"), "-o", path("i.dat")}));
    EXPECT_EQ(imported["rejected"][0]["line"], 3);
    EXPECT_NE(imported["rejected"][0]["reason"].get<std::string>().find("99"), std::string::npos);
    const json csv = oneObject(install.cliBytes({"--json", "export-csv", path("good.dat")}));
    EXPECT_EQ(csv["csv"].get<std::string>().rfind("Location,Name,Frequency", 0), 0u);
    const json ports = oneObject(install.cliBytes({"--json", "ports"}));
    for (const json& port : ports["ports"])
        for (const char* key : {"number", "device", "byId", "driver", "usb"})
            EXPECT_TRUE(port.contains(key)) << key;
}

TEST_F(CliJson, EveryFailureAnswersWithTheErrorObject) {
    fs::create_directory(install.file("folder"));
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
        const char* detail; ///< a part of the detail
    } cases[] = {
        {{"frobnicate"}, 2, "unknown command: frobnicate", ""},
        {{"new"}, 2, "new needs -o FILE", "zt640hn-cli new"},
        {{"new", "-o", ""}, 2, "-o needs a value that is not empty", "zt640hn-cli new"},
        {{"new", "-o", path("folder")}, 3, "file error.", "it is not a regular file"},
        {{"dump", path("missing.dat")}, 3, "file error.", "missing.dat: no such file or folder"},
        {{"check", path("long.dat")}, 3, "file error.", "long.dat: 14548 bytes, not 14536"},
        {{"export-csv", path("folder")}, 3, "file error.", "it is not a regular file"},
        {{"import-csv", path("good.dat"), "--into", path("good.dat")}, 3, "file error.", "the header has no"},
        {{"image-pack", path("missing.dat"), "-o", path("x.img")}, 3, "file error.", "no such file or folder"},
        {{"image-unpack", path("short.img"), "-o", path("x.dat")}, 3, "file error.", "short.img: 9 bytes, not 8192"},
        {{"diff", path("good.dat"), path("missing.dat")}, 3, "file error.", "missing.dat"},
        {{"--port", path("no-such-device"), "--no-search", "read", "-o", path("r.dat")},
         1,
         "Cannot Open Communication Port.",
         "no-such-device"},
        {{"--port", path("no-such-device"), "--no-search", "write", path("good.dat")},
         1,
         "Cannot Open Communication Port.",
         ""},
        {{"--port", path("no-such-device"), "--no-search", "info"}, 1, "Cannot Open Communication Port.", ""},
        {{"--port", path("no-such-device"), "--no-search", "band"}, 1, "Cannot Open Communication Port.", ""},
        {{"set", path("good.dat"), "Z", "NbAnl=1"}, 2, "SELECTION \"Z\" is not A, A1-20, A1,A5,B3 or all",
         "zt640hn-cli set"},
        {{"sort", path("missing.dat")}, 3, "file error.", "missing.dat"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--json", "--lang", "en"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.message);
        const RunResult r = install.cliBytes(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        const json j = oneObject(r);
        ASSERT_TRUE(j.contains("error")) << r.out;
        EXPECT_EQ(j["error"]["exitCode"], c.exitCode);
        EXPECT_EQ(j["error"]["message"], c.message);
        EXPECT_NE(j["error"]["detail"].get<std::string>().find(c.detail), std::string::npos) << j["error"]["detail"];
        // The error is said on standard error too.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(CliJson, ResultsThatAreNoSuccessStillAnswerWithTheirForm) {
    // diff with differences (5) and check with channels out of range (4).
    ASSERT_EQ(install.cliBytes({"new", "--band", "1", "-o", path("b1.dat")}).exitCode, 0);
    const RunResult diff = install.cliBytes({"--json", "diff", path("good.dat"), path("b1.dat")});
    EXPECT_EQ(diff.exitCode, 5);
    EXPECT_EQ(oneObject(diff)["equal"], false);

    RadioDocument doc = *readRecordFile(install.file("good.dat"));
    doc.slot(0, 1).RxFrequency.setPadded("31000000");
    ASSERT_TRUE(writeRecordFile(install.file("out.dat"), doc));
    const RunResult check = install.cliBytes({"--json", "check", path("out.dat")});
    EXPECT_EQ(check.exitCode, 4) << check.err;
    EXPECT_EQ(oneObject(check)["OutOfRange"].size(), 1u) << check.out;
}

TEST_F(CliJson, AnAnswerThatCannotBeWrittenIsAFileError) {
    const RunResult r = install.cliBytes({"--json", "dump", path("good.dat")}, 60, "/dev/full");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("Cannot write standard output: the disk is full."), std::string::npos) << r.err;
}

} // namespace
} // namespace zt::test
