// No command writes over what it reads: an output (-o, --trace, history
// export -o) that names one of the command's inputs, another of its outputs
// or the history database is refused before anything is done.
#include "tests/e2e/radio_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace zt::test {
namespace {

namespace fs = std::filesystem;

QString qs(const fs::path& p) { return QString::fromStdString(p.string()); }

std::string contentOf(const fs::path& p) {
    const auto b = fileBytes(p);
    return {b.begin(), b.end()};
}

/// Everything in the test's folder (the per-user data below it too) with
/// its bytes: what a refused command must leave as it was.
std::map<std::string, std::string> folderState(const fs::path& dir) {
    std::map<std::string, std::string> state;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const fs::path rel = fs::relative(e.path(), dir);
        if (rel.begin()->string() == "root") continue; // the installation
        state[rel.string()] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string()
                              : e.is_regular_file() ? contentOf(e.path()) : "";
    }
    return state;
}

struct Row {
    const char* what;
    /// "@OUT" is the output under test, "@NAME" a file of the test's folder.
    std::vector<const char*> args;
    /// The file the output must not be (an input or another output); null:
    /// only the history database.
    const char* clash;
    /// The exit status with an output of its own; -1: not run (it would wait
    /// for radios, probe the system's ports, or leave no trace without a
    /// transfer).
    int distinctExit;
    /// The output may name this input: the command saves into it anyway.
    const char* inPlace = nullptr;
};

TEST(OverwriteCli, NoOutputNamesAnInputAnotherOutputOrTheHistoryDatabase) {
    RadioBench bench;
    const QString history = "sqlite:" + bench.path("h.sqlite");
    auto cli = [&](const QStringList& args) { return bench.cli(QStringList{"--history", history, "--quiet"} + args); };
    ASSERT_EQ(cli({"new", "-o", bench.path("club.dat")}).exitCode, 0);
    ASSERT_EQ(cli({"export-csv", bench.path("club.dat"), "-o", bench.path("club.csv")}).exitCode, 0);
    ASSERT_EQ(cli({"image-pack", bench.path("club.dat"), "-o", bench.path("club.img")}).exitCode, 0);
    // Entry 1 of the history: a read, with its image.
    ASSERT_EQ(cli({"read", "-o", bench.path("seed.dat")}).exitCode, 0);

    const Row rows[] = {
        {"new", {"new", "-o", "@OUT"}, nullptr, 0},
        {"dump", {"dump", "@club.dat", "-o", "@OUT"}, "@club.dat", 0},
        {"check --fix", {"check", "@club.dat", "--fix", "-o", "@OUT"}, nullptr, 0, "@club.dat"},
        {"read", {"read", "-o", "@OUT"}, nullptr, 0},
        {"read, traced", {"--trace", "@OUT", "read", "-o", "@r.dat"}, "@r.dat", 0},
        {"diff with the radio, traced", {"--trace", "@OUT", "diff", "@club.img", "radio"}, "@club.img", 5},
        {"write, traced", {"--trace", "@OUT", "write", "@club.dat"}, "@club.dat", 0},
        {"info, traced", {"--trace", "@OUT", "info"}, nullptr, 0},
        {"band, traced", {"--trace", "@OUT", "band"}, nullptr, 0},
        {"doctor, traced", {"--trace", "@OUT", "doctor"}, nullptr, 0},
        {"ports --probe, traced", {"--trace", "@OUT", "ports", "--probe"}, nullptr, -1},
        {"export-csv", {"export-csv", "@club.dat", "-o", "@OUT"}, "@club.dat", 0},
        {"import-csv", {"import-csv", "@club.csv", "--into", "@club.dat", "-o", "@OUT"}, "@club.csv", 0, "@club.dat"},
        {"image-pack", {"image-pack", "@club.dat", "-o", "@OUT"}, "@club.dat", 0},
        {"image-unpack", {"image-unpack", "@club.img", "-o", "@OUT"}, "@club.img", 0},
        {"set", {"set", "@club.dat", "A", "Busy=1", "-o", "@OUT"}, nullptr, 0, "@club.dat"},
        {"set, traced", {"--trace", "@OUT", "set", "@club.dat", "A", "Busy=1"}, "@club.dat", -1},
        {"sort", {"sort", "@club.dat", "-o", "@OUT"}, nullptr, 0, "@club.dat"},
        {"history export", {"history", "export", "1", "-o", "@OUT"}, nullptr, 0},
        {"bench, traced", {"--trace", "@OUT", "bench", "@club.dat", "--count", "1"}, "@club.dat", -1},
    };
    int made = 0;
    for (const Row& row : rows) {
        auto argsWith = [&](const fs::path& out) {
            QStringList args;
            for (const char* a : row.args)
                args << (std::string(a) == "@OUT" ? qs(out) : a[0] == '@' ? bench.path(a + 1) : QString(a));
            return args;
        };
        auto refused = [&](const fs::path& out, const std::string& named, const std::string& how) {
            const auto before = folderState(bench.dir.path());
            const CliRun r = cli(argsWith(out));
            EXPECT_EQ(r.exitCode, 2) << row.what << ", output " << how << ": " << r.err;
            // The message names both files.
            EXPECT_NE(r.err.find(" is the same file as "), std::string::npos) << row.what << ", output " << how;
            EXPECT_NE(r.err.find(out.string()), std::string::npos) << row.what << ", output " << how << ": " << r.err;
            EXPECT_NE(r.err.find(named), std::string::npos) << row.what << ", output " << how << ": " << r.err;
            EXPECT_TRUE(folderState(bench.dir.path()) == before)
                << row.what << ", output " << how << ": a file or the radio's log changed";
        };
        const std::string tag = std::to_string(++made);
        if (row.clash) {
            const fs::path input = bench.file(row.clash + 1);
            refused(input.parent_path() / "." / input.filename(), input.string(), "= the input");
            const fs::path link = bench.file("link-" + tag);
            fs::create_symlink(input, link);
            refused(link, input.string(), "= a link to the input");
        }
        refused(bench.file("h.sqlite"), bench.file("h.sqlite").string(), "= the history database");
        if (row.inPlace) {
            const CliRun r = cli(argsWith(bench.file(row.inPlace + 1)));
            EXPECT_EQ(r.exitCode, 0) << row.what << ", output = the file it edits: " << r.err;
        }
        if (row.distinctExit >= 0) {
            const fs::path out = bench.file("out-" + tag);
            const CliRun r = cli(argsWith(out));
            EXPECT_EQ(r.exitCode, row.distinctExit) << row.what << ", an output of its own: " << r.err;
            EXPECT_TRUE(fs::exists(out)) << row.what << ", an output of its own";
        }
    }
}

TEST(OverwriteCli, TheHistoryDatabaseIsItsCompanionsAndTheDefaultStoreToo) {
    RadioBench bench;
    const QStringList own{"--history", "sqlite:" + bench.path("h.sqlite")};
    struct Case {
        const char* what;
        QStringList store; ///< the --history option, or none: the default store
        fs::path out;
    };
    const Case cases[] = {
        {"the default store", {}, bench.file("data") / "ZT_640HN" / "history.sqlite"},
        // Gone while no program has the database open: compared by name.
        {"its write-ahead log", own, bench.file("h.sqlite-wal")},
        {"its shared memory", own, bench.file("h.sqlite-shm")},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(bench.cli(c.store + QStringList{"--quiet", "info"}).exitCode, 0) << c.what;
        const auto before = folderState(bench.dir.path());
        const CliRun r = bench.cli(c.store + QStringList{"--lang", "zh", "--json", "new", "-o", qs(c.out)});
        EXPECT_EQ(r.exitCode, 2) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("是同一个文件"), std::string::npos) << c.what << ": " << r.err;
        const auto answer = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_EQ(answer.value("/error/exitCode"_json_pointer, 0), 2) << c.what << ": " << r.out;
        EXPECT_TRUE(folderState(bench.dir.path()) == before) << c.what << ": a file changed";
    }
}

} // namespace
} // namespace zt::test
