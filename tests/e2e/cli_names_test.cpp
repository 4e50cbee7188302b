// File names are bytes: every command that reads or writes a file takes a
// name in Latin-1, GBK or any bytes that are no UTF-8, and touches that file
// and no other (not the one a lossy conversion to UTF-8 would name).
#include "tests/e2e/cli_support.h"
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace zt::test {
namespace {

namespace fs = std::filesystem;

struct NameKind {
    const char* kind;
    std::string stem;
};
const NameKind kNameKinds[] = {
    {"Latin-1", "radio\xE9"},
    {"GBK", "\xB3\xB5\xCC\xA8"}, // 车台
    {"invalid UTF-8", "bad\xFF\xFE\xC3"},
};

/// The name a conversion through UTF-8 would make: every byte above 0x7F
/// replaced by U+FFFD.
std::string lossy(const std::string& bytes) {
    std::string out;
    for (char c : bytes)
        out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string("\xEF\xBF\xBD");
    return out;
}

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().native());
    return names;
}

std::string contentOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CliNames, EveryCommandTouchesTheNamedFileAndNoOther) {
    InstallCopy install;
    for (const NameKind& name : kNameKinds) {
        SCOPED_TRACE(name.kind);
        const fs::path dir = install.file(std::string("names-") + std::to_string(&name - kNameKinds));
        fs::create_directory(dir);
        // What the lost bytes would have named: it must stay as it is.
        const std::string decoy = lossy(name.stem) + ".dat";
        std::ofstream(dir / decoy) << "decoy";
        const std::string base = (dir / name.stem).native();
        const struct {
            std::vector<std::string> args;
            int exitCode;
            std::string made; ///< the file name the step writes, empty for none
        } steps[] = {
            {{"new", "-o", base + ".dat"}, 0, name.stem + ".dat"},
            {{"dump", base + ".dat"}, 0, ""},
            {{"check", base + ".dat", "--fix", "-o", base + "-fixed.dat"}, 0, name.stem + "-fixed.dat"},
            {{"export-csv", base + ".dat", "-o", base + ".csv"}, 0, name.stem + ".csv"},
            {{"import-csv", base + ".csv", "--into", base + ".dat", "-o", base + "-imported.dat"},
             0,
             name.stem + "-imported.dat"},
            {{"image-pack", base + ".dat", "-o", base + ".img"}, 0, name.stem + ".img"},
            {{"image-unpack", base + ".img", "-o", base + "-unpacked.dat"}, 0, name.stem + "-unpacked.dat"},
            {{"diff", base + ".dat", base + "-imported.dat"}, 0, ""},
            {{"diff", base + ".img", base + "-unpacked.dat"}, 0, ""},
        };
        std::set<std::string> expected{decoy};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.args.front());
            const RunResult r = install.cliBytes(step.args);
            EXPECT_EQ(r.exitCode, step.exitCode) << r.err << r.out;
            if (!step.made.empty()) {
                EXPECT_TRUE(fs::exists(dir / step.made));
                expected.insert(step.made);
            }
        }
        EXPECT_EQ(namesIn(dir), expected);
        EXPECT_EQ(contentOf(dir / decoy), "decoy");
        EXPECT_EQ(fs::file_size(dir / (name.stem + ".img")), 8192u);
    }
}

TEST(CliNames, MessagesShowTheBytesThatAreNoCharacterEscaped) {
    InstallCopy install;
    const struct {
        const char* kind;
        std::string name;
        std::string shown;
    } cases[] = {
        {"Latin-1", "radio\xE9.dat", "radio\\xE9.dat"},
        {"GBK", "\xB3\xB5\xCC\xA8.dat", "\\xB3\\xB5\xCC\xA8.dat"}, // CC A8 happens to be UTF-8
        {"UTF-8 stays", "车台.dat", "车台.dat"},
        {"control bytes", "a\nb\x01.dat", "a\\nb\\x01.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = install.file(c.name).native();
        const RunResult r = install.cliBytes({"--lang", "en", "dump", path});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find("Cannot read " + install.file("").native() + c.shown + ": no such file or folder."),
                  std::string::npos)
            << r.err;
    }
}

TEST(CliNames, ReadAndWriteTheRadioFromAndIntoTheNamedFile) {
    RadioBench bench;
    for (const NameKind& name : kNameKinds) {
        SCOPED_TRACE(name.kind);
        const std::string read = bench.file(name.stem + "-read.dat").native();
        const std::vector<std::string> common{"--root", bench.file("root").native(), "--port",
                                              bench.radio().device().toStdString(), "--quiet"};
        auto cli = [&](std::vector<std::string> args) {
            args.insert(args.begin(), common.begin(), common.end());
            return runBytes(programPath("zt640hn-cli").toStdString(), args,
                            {"XDG_DATA_HOME=" + bench.file("data").native()});
        };
        const RunResult r = cli({"read", "-o", read});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(fs::file_size(read), 14536u);
        EXPECT_FALSE(fs::exists(bench.file(lossy(name.stem) + "-read.dat")));
        const RunResult w = cli({"write", read});
        EXPECT_EQ(w.exitCode, 0) << w.err;
    }
}

} // namespace
} // namespace zt::test
