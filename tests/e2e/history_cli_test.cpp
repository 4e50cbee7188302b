// The history as the command line keeps it: every command that talks to a
// radio leaves its entry, through the user's own SQLite file and through a
// PostgreSQL server; a transfer goes on when the store is on a full or
// read-only disk, and the entry follows once the store takes it again.
#include "tests/e2e/radio_session.h"
#include "tests/support/postgres_server.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace zt::test {
namespace {

using nlohmann::json;

std::string sha256Of(const std::filesystem::path& file) {
    const auto bytes = fileBytes(file);
    return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

/// The history's entries, newest first.
json entries(RadioBench& bench, const QStringList& options = {}) {
    const CliRun r = bench.cli(options + QStringList{"--json", "history"}, false);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const json j = json::parse(r.out, nullptr, false);
    return j.is_object() ? j["entries"] : json::array();
}

/// The image of an entry as `history export` writes it.
std::filesystem::path exported(RadioBench& bench, const QStringList& options, int id) {
    const auto file = bench.file("entry-" + std::to_string(id) + ".img");
    const CliRun r = bench.cli(options + QStringList{"history", "export", QString::number(id), "-o",
                                                    QString::fromStdString(file.string())},
                               false);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return file;
}

enum class Engine { Sqlite, Postgresql };

class HistoryCli : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Postgresql) {
            server = std::make_unique<PostgresServer>();
            ASSERT_EQ(server->problem(), "");
            ASSERT_TRUE(server->createDatabase("shop")) << server->problem();
            store = {"--history", QString::fromStdString(server->url("shop"))};
        }
    }
    std::unique_ptr<PostgresServer> server;
    /// Nothing for the user's own SQLite file, the default.
    QStringList store;
};

TEST_P(HistoryCli, EveryCommandThatTalksToARadioLeavesItsEntry) {
    RadioBench bench;
    const CliRun info = bench.cli(store + QStringList{"--quiet", "info"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const CliRun read = bench.cli(store + QStringList{"--quiet", "read", "-o", bench.path("radio.dat")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const CliRun write = bench.cli(store + QStringList{"--quiet", "--verify", "write", bench.path("radio.dat")});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const CliRun band = bench.cli(store + QStringList{"--quiet", "band"});
    ASSERT_EQ(band.exitCode, 0) << band.err;
    const CliRun named = bench.cli(store + QStringList{"--quiet", "--identify", "read", "-o", bench.path("again.dat")});
    ASSERT_EQ(named.exitCode, 0) << named.err;
    // Nothing recorded with the history off.
    ASSERT_EQ(bench.cli({"--quiet", "--history", "off", "band"}).exitCode, 0);

    const json all = entries(bench, store);
    ASSERT_EQ(all.size(), 7u) << all.dump(1);
    struct Expected {
        const char* operation;
        const char* serial; ///< nullptr: unknown
    };
    // Newest first: the read named by the information read before it, the
    // band check, the read-back and the write (a write reads the radio's
    // serial number itself), the read, the information read.
    const Expected expected[] = {{"read", "ZT640HN-0012345"}, {"info", "ZT640HN-0012345"}, {"band", nullptr},
                                 {"verify", "ZT640HN-0012345"}, {"write", "ZT640HN-0012345"}, {"read", nullptr},
                                 {"info", "ZT640HN-0012345"}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].dump());
        EXPECT_EQ(all[i]["operation"], expected[i].operation);
        EXPECT_EQ(all[i]["result"], "completed");
        EXPECT_EQ(all[i]["serial"], expected[i].serial ? json(expected[i].serial) : json(nullptr));
        EXPECT_EQ(all[i]["model"], "6351");
        EXPECT_EQ(all[i]["port"], bench.radio().device().toStdString());
        EXPECT_EQ(all[i]["program"], "3.10.0");
        EXPECT_FALSE(all[i]["operator"].is_null());
    }
    // Each image is what history export writes; the read's is what the file holds.
    const json& readEntry = all[5];
    const auto readImage = exported(bench, store, readEntry["id"]);
    EXPECT_EQ(readEntry["imageSha256"], sha256Of(readImage));
    EXPECT_EQ(readEntry["progress"], 100);
    EXPECT_EQ(readEntry["file"], bench.path("radio.dat").toStdString());
    ASSERT_EQ(bench.cli({"image-unpack", QString::fromStdString(readImage.string()), "-o", bench.path("unpacked.dat")},
                        false)
                  .exitCode,
              0);
    EXPECT_EQ(fileBytes(bench.file("unpacked.dat")), fileBytes(bench.file("radio.dat")));
    const json& writeEntry = all[4];
    EXPECT_EQ(writeEntry["fileSha256"], sha256Of(bench.file("radio.dat")));
    EXPECT_EQ(writeEntry["imageSha256"], sha256Of(exported(bench, store, writeEntry["id"])));
    EXPECT_EQ(all[3]["imageSha256"], sha256Of(exported(bench, store, all[3]["id"])));
    // An information read and a band check keep no image.
    EXPECT_TRUE(all[2]["imageSha256"].is_null());
    EXPECT_EQ(all[2]["band"], 0);
    EXPECT_TRUE(all[6]["imageSha256"].is_null());

    // The text forms: one line an entry, and one entry with its information block.
    const CliRun lines = bench.cli(store + QStringList{"history", "--operation", "info"}, false);
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    const std::string firstLine = lines.out.substr(0, lines.out.find('\n'));
    EXPECT_NE(firstLine.find(" info completed ZT640HN-0012345 " + bench.radio().device().toStdString() + " -"),
              std::string::npos)
        << lines.out;
    EXPECT_EQ(std::count(lines.out.begin(), lines.out.end(), '\n'), 2);
    const CliRun show = bench.cli(store + QStringList{"--json", "history", "show", QString::number(all[1]["id"].get<int>())},
                                  false);
    ASSERT_EQ(show.exitCode, 0) << show.err;
    EXPECT_EQ(json::parse(show.out)["entry"]["information"]["SerialNumber"], "ZT640HN-0012345");
    // A document of the read-back, as image-unpack would make it.
    const CliRun dat = bench.cli(store + QStringList{"history", "export", QString::number(readEntry["id"].get<int>()),
                                                     "-o", bench.path("restored.dat")},
                                 false);
    ASSERT_EQ(dat.exitCode, 0) << dat.err;
    EXPECT_EQ(fileBytes(bench.file("restored.dat")), fileBytes(bench.file("radio.dat")));

    struct Refused {
        QStringList args;
        int exitCode;
        const char* message;
    };
    const Refused refused[] = {
        {{"history", "show", "999"}, 3, "The history holds no entry 999."},
        {{"history", "export", QString::number(all[2]["id"].get<int>()), "-o", bench.path("none.img")}, 3,
         "holds no radio image"},
        {{"history", "--since", "last week"}, 2, "--since"},
        {{"history", "--operation", "erase"}, 2, "--operation"},
        {{"history", "show"}, 2, "show ID"},
        {{"--history", "mysql://x", "history"}, 2, "--history"},
    };
    for (const Refused& r : refused) {
        const CliRun run = bench.cli(store + r.args, false);
        EXPECT_EQ(run.exitCode, r.exitCode) << r.args.join(' ').toStdString();
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
}

TEST_P(HistoryCli, AWriteThatStoppedIsRecordedWithHowFarItGot) {
    // Lost: the radio does not answer, and the retry question is answered "cancel".
    {
        RadioBench bench({"--fault", "silent"});
        ASSERT_EQ(bench.cli({"new", "-o", bench.path("mine.dat")}, false).exitCode, 0);
        const CliRun w = bench.cli(store + QStringList{"--quiet", "--no-search", "--retries", "0", "write", bench.path("mine.dat")});
        EXPECT_EQ(w.exitCode, 1);
        const json all = entries(bench, store);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]["operation"], "write");
        EXPECT_EQ(all[0]["result"], "failed");
        // What the command line said, not the desktop's question.
        EXPECT_EQ(all[0]["reason"], "No answer from the radio on " + bench.radio().device().toStdString() + ".");
        EXPECT_EQ(all[0]["model"], nullptr);
    }
    // Cancelled part way by Ctrl+C.
    RadioBench bench({"--baud", "9600"});
    ASSERT_EQ(bench.cli({"new", "-o", bench.path("mine.dat")}, false).exitCode, 0);
    const std::size_t before = entries(bench, store).size(); // the server's database holds the lost write
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), bench.path("data"));
    cli.setProcessEnvironment(env);
    cli.start(programPath("zt640hn-cli"), store + QStringList{"--root", bench.path("root"), "--port", bench.radio().device(),
                                                               "write", bench.path("mine.dat")});
    ASSERT_TRUE(cli.waitForStarted(10'000));
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    while (!err.contains("20%\n") && cli.state() == QProcess::Running && waited.elapsed() < 60'000) {
        cli.waitForReadyRead(1000);
        err += cli.readAllStandardError();
    }
    ASSERT_EQ(cli.state(), QProcess::Running) << err.toStdString();
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(30'000));
    EXPECT_EQ(cli.exitCode(), 1);
    const json all = entries(bench, store);
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_EQ(all[0]["result"], "cancelled");
    EXPECT_EQ(all[0]["reason"], "Transfer Cancelled.");
    EXPECT_GE(all[0]["progress"].get<int>(), 20);
    EXPECT_LT(all[0]["progress"].get<int>(), 100);
    EXPECT_FALSE(all[0]["imageSha256"].is_null());
}

INSTANTIATE_TEST_SUITE_P(Stores, HistoryCli, ::testing::Values(Engine::Sqlite, Engine::Postgresql),
                         [](const auto& info) { return info.param == Engine::Sqlite ? "Sqlite" : "Postgresql"; });

/// Runs `script` with sh in a mount namespace of its own (as root, or as
/// root of a user namespace), so that the small disk it mounts goes with it.
CliRun inMountNamespace(RadioBench& bench, const std::string& script) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", bench.path("data"));
    env.insert("CLI", programPath("zt640hn-cli"));
    env.insert("ROOT", bench.path("root"));
    env.insert("PORT", bench.radio().device());
    env.insert("DIR", QString::fromStdString(bench.dir.path().string()));
    p.setProcessEnvironment(env);
    QStringList args{"--mount", "--propagation", "private"};
    if (geteuid() != 0) args.prepend("--map-root-user");
    p.start("unshare", args + QStringList{"sh", "-c", QString::fromStdString(script)});
    if (!p.waitForFinished(120'000)) p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

TEST(HistoryCliStore, OnAFullOrReadOnlyDiskTheTransferGoesOnAndTheEntryFollows) {
    RadioBench bench;
    std::filesystem::create_directories(bench.file("disk"));
    // One line a step: the exit code of the command and the lines it wrote on standard error.
    const std::string script = R"sh(
set -u
cli() { "$CLI" --root "$ROOT" --history "sqlite:$DIR/disk/history.sqlite" "$@"; }
step() { "$@" >/dev/null 2>"$DIR/err"; echo "$? $(wc -l <"$DIR/err") $(cat "$DIR/err" | tr '\n' ' ')"; }
mount -t tmpfs -o size=512k tmpfs "$DIR/disk" || exit 90
step cli --port "$PORT" --quiet band
dd if=/dev/zero of="$DIR/disk/filler" bs=4k 2>/dev/null
step cli --port "$PORT" --quiet read -o "$DIR/full.dat"
ls "$XDG_DATA_HOME/ZT_640HN/history-spool" | wc -l
rm "$DIR/disk/filler"
step cli --port "$PORT" --quiet band
ls "$XDG_DATA_HOME/ZT_640HN/history-spool" | wc -l
mount -o remount,ro "$DIR/disk"
step cli --port "$PORT" --quiet info
mount -o remount,rw "$DIR/disk"
cli --json history > "$DIR/history.json"
ls "$XDG_DATA_HOME/ZT_640HN/history-spool" | wc -l
)sh";
    const CliRun r = inMountNamespace(bench, script);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::istringstream out(r.out);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(out, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 7u) << r.out << r.err;
    EXPECT_EQ(lines[0].substr(0, 4), "0 0 ") << lines[0];
    // The disk is full: the read completes, the user is told once, the entry waits.
    EXPECT_EQ(lines[1].substr(0, 4), "0 1 ") << lines[1];
    EXPECT_NE(lines[1].find("The history cannot be reached"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "1");
    EXPECT_EQ(fileBytes(bench.file("full.dat")).size(), 14536u);
    // Room again: the next transfer takes the waiting entry along.
    EXPECT_EQ(lines[3].substr(0, 4), "0 0 ") << lines[3];
    EXPECT_EQ(lines[4], "0");
    // Read-only: the same.
    EXPECT_EQ(lines[5].substr(0, 4), "0 1 ") << lines[5];
    EXPECT_EQ(lines[6], "0");

    const json all = json::parse(fileBytes(bench.file("history.json")), nullptr, false);
    ASSERT_TRUE(all.is_object());
    std::vector<std::string> operations;
    for (const auto& e : all["entries"]) operations.push_back(e["operation"]);
    EXPECT_EQ(operations, (std::vector<std::string>{"info", "band", "read", "band"}));
    EXPECT_EQ(all["entries"][2]["result"], "completed");
    EXPECT_FALSE(all["entries"][2]["imageSha256"].is_null());
}

TEST(HistoryCliStore, TheOldBackupsComeInOnce) {
    RadioBench bench;
    const auto folder = bench.file("data") / "ZT_640HN" / "ZT_640HN" / "backups";
    std::filesystem::create_directories(folder);
    for (const char* name : {"20261201-101500.img", "20261202-101500.img"})
        std::ofstream(folder / name, std::ios::binary) << std::string(8192, '\x5a');
    for (int run = 0; run < 2; ++run) {
        const json all = entries(bench);
        ASSERT_EQ(all.size(), 2u) << all.dump(1);
        for (const auto& e : all) {
            EXPECT_EQ(e["operation"], "read");
            EXPECT_EQ(e["serial"], nullptr);
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

TEST(HistoryCliStore, ABrowsersHistoryComesInOnceEachByItsUid) {
    RadioBench bench;
    // As the page exports it: the spool form of each entry, its image in hex.
    const std::string image = std::string(8192, '\x5a');
    std::string hex;
    for (unsigned char c : image) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    const json read = {{"uid", "0c1d"}, {"time", "2026-12-13T05:00:00Z"}, {"operation", "read"}, {"result", "completed"},
                       {"progress", 100}, {"serial", "SIM-A000003"}, {"port", "Web Serial"}, {"host", "browser"},
                       {"image", hex}};
    json write = read;
    write.update({{"uid", "0c1e"}, {"time", "2026-12-13T05:01:00Z"}, {"operation", "write"}, {"result", "failed"},
                  {"progress", 40}, {"reason", "The connection to the radio was lost."}});
    std::ofstream(bench.file("browser.json")) << json{{"entries", {read, write, read}}}.dump();

    const struct {
        const char* says;
        int added;
        int already;
    } runs[] = {{"2 added, 1 already there\n", 2, 1}, {"0 added, 3 already there\n", 0, 3}};
    for (const auto& run : runs) {
        const CliRun r = bench.cli({"history", "import", bench.path("browser.json")}, false);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, run.says);
    }
    const CliRun again = bench.cli({"--json", "history", "import", bench.path("browser.json")}, false);
    EXPECT_EQ(json::parse(again.out), (json{{"added", 0}, {"alreadyThere", 3}}));

    const json all = entries(bench);
    ASSERT_EQ(all.size(), 2u) << all.dump(1);
    EXPECT_EQ(all[0]["operation"], "write");
    EXPECT_EQ(all[0]["progress"], 40);
    EXPECT_EQ(all[0]["host"], "browser");
    // The image comes back whole, checked against the SHA-256 the store made of it.
    const auto img = exported(bench, {}, all[1]["id"].get<int>());
    EXPECT_EQ(fileBytes(img), std::vector<std::uint8_t>(image.begin(), image.end()));
    // The write that stopped part way names its radio half-written.
    const CliRun listed = bench.cli({"history"}, false);
    EXPECT_NE(listed.out.find("write failed HALF-WRITTEN SIM-A000003"), std::string::npos) << listed.out;

    // A file that is no history, or holds something that is no entry, is refused whole.
    for (const auto& [name, text, why] : {std::tuple{"other.json", std::string(R"({"radios": []})"), "no history"},
                                          std::tuple{"broken.json", json{{"entries", {read, {{"time", "x"}}}}}.dump(),
                                                     "entry 2 is no transfer"}}) {
        std::ofstream(bench.file(name)) << text;
        const CliRun r = bench.cli({"history", "import", bench.path(name)}, false);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    }
    EXPECT_EQ(entries(bench).size(), 2u);
}

} // namespace
} // namespace zt::test
