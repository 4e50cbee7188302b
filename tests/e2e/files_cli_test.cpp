// Files as a user meets them: outputs that cannot be written, inputs that
// are no regular files, links and permissions, every byte of a text, and an
// installation without its version table.
#include "base/text_parsing.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "tests/e2e/cli_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <regex>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zt::test {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs the command line of `install`; standard output goes to `outputFile`
/// when given; `fileSizeLimit` > 0 makes every write beyond that many bytes
/// fail, as on a nearly full disk.
CliResult cli(const InstallCopy& install, QStringList args, const QString& outputFile = {}, rlim_t fileSizeLimit = 0) {
    args.prepend(qs(install.root()));
    args.prepend(QStringLiteral("--root"));
    QProcess p;
    if (!outputFile.isEmpty()) p.setStandardOutputFile(outputFile);
    if (fileSizeLimit > 0) {
        p.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    p.start(install.program("zt640hn-cli"), args);
    waitForEnd(p, "zt640hn-cli " + args.join(' ').toStdString());
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

/// Runs the command line with standard output on a pipe nobody reads any
/// more; returns the exit code.
int cliIntoClosedPipe(const InstallCopy& install, const std::vector<std::string>& args) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    ::close(pipeEnds[0]);
    std::vector<std::string> all = {install.program("zt640hn-cli").toStdString(), "--root", install.root().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) return -1;
    int status = 0;
    if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                   "zt640hn-cli writing into a closed pipe to end")) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0); // a killed process ends at once
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FilesCli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(cli(install, {"new", "-o", qs(good)}).exitCode, 0);
        fs::create_directory(out);
    }
    InstallCopy install;
    fs::path good = install.file("good.dat");
    fs::path out = install.file("out");
};

TEST_F(FilesCli, OutputThatCannotBeWrittenIsAFileError) {
    for (const QStringList& args : {QStringList{"export-csv", qs(good)}, QStringList{"dump", "--json", qs(good)},
                                    QStringList{"dump", qs(good)}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliResult full = cli(install, args, QStringLiteral("/dev/full"));
        EXPECT_EQ(full.exitCode, 3);
        EXPECT_NE(full.err.find("file error. Cannot write standard output: the disk is full."), std::string::npos)
            << full.err;
    }
    EXPECT_EQ(cliIntoClosedPipe(install, {"export-csv", good.string()}), 3);
    EXPECT_EQ(cliIntoClosedPipe(install, {"dump", "--json", good.string()}), 3);
}

TEST_F(FilesCli, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const fs::path csv = out / "existing.csv";
    const fs::path image = out / "i.img";
    std::ofstream(csv) << "old list";
    std::ofstream(image) << "old image";
    const struct {
        QStringList args;
        fs::path target;
    } cases[] = {
        {{"export-csv", qs(good), "-o", qs(csv)}, csv},
        {{"image-pack", qs(good), "-o", qs(image)}, image},
        {{"new", "-o", qs(csv)}, csv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const std::string before = contentOf(c.target);
        const CliResult r = cli(install, c.args, {}, 100);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find("file error. Cannot write " + c.target.string() + ": "), std::string::npos) << r.err;
        EXPECT_EQ(contentOf(c.target), before);
        EXPECT_EQ(namesIn(out), (std::vector<std::string>{"existing.csv", "i.img"}));
    }
}

TEST_F(FilesCli, ASavedFileIsOnTheDiskBeforeItReplacesTheOldOne) {
    // Watched by strace: the temporary file is synced before it is renamed
    // over the target, so that a power cut leaves the old file or the new one.
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    ASSERT_FALSE(strace.isEmpty()) << "strace is needed to watch the program (tools/setup installs it)";
    const fs::path log = install.file("calls.log");
    const fs::path target = out / "saved.dat";
    QProcess p;
    // LeakSanitizer stops the world with ptrace, which a traced program cannot.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    p.setProcessEnvironment(env);
    p.start(strace, {"-f", "-qq", "-o", qs(log), "-e", "trace=open,openat,fsync,fdatasync,rename,renameat,renameat2",
                     install.program("zt640hn-cli"), "--root", qs(install.root()), "new", "-o", qs(target)});
    ASSERT_TRUE(waitForEnd(p, "zt640hn-cli new under strace"));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    ASSERT_TRUE(fs::exists(target));

    // The temporary file beside the target: its descriptor, its sync, its rename.
    const std::regex opened(R"re(open(at)?\(.*"()re" + out.string() + R"re(/\.saved\.dat\.[0-9a-f]+\.tmp)".*O_CREAT.*= (\d+))re");
    std::string temp, fd;
    bool synced = false, renamed = false;
    std::ifstream calls(log);
    for (std::string line; std::getline(calls, line);) {
        std::smatch m;
        if (temp.empty() && std::regex_search(line, m, opened)) {
            temp = m[2];
            fd = m[3];
        } else if (!temp.empty() && !renamed &&
                   (line.find(" fsync(" + fd + ")") != std::string::npos ||
                    line.find(" fdatasync(" + fd + ")") != std::string::npos ||
                    line.find(" fsync(" + fd + " ") != std::string::npos ||
                    line.find(" fdatasync(" + fd + " ") != std::string::npos)) {
            synced = true;
        } else if (!temp.empty() && line.find("rename") != std::string::npos && line.find(temp) != std::string::npos) {
            renamed = true;
            EXPECT_TRUE(synced) << "renamed before it was synced: " << line;
        }
    }
    ASSERT_FALSE(temp.empty()) << "no temporary file was created beside " << target;
    EXPECT_TRUE(synced);
    EXPECT_TRUE(renamed);
}

TEST_F(FilesCli, WritesThroughLinksKeepPermissionsAndRefuseDevices) {
    const fs::path real = out / "real.dat";
    std::ofstream(real) << "old";
    ::chmod(real.c_str(), 0600);
    fs::create_symlink("real.dat", out / "link.dat");
    ASSERT_EQ(cli(install, {"new", "-o", qs(out / "link.dat")}).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(out / "link.dat"));
    EXPECT_EQ(fs::file_size(real), kDocumentSize);
    struct stat st {};
    ::stat(real.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const CliResult device = cli(install, {"new", "-o", "/dev/null"});
    EXPECT_EQ(device.exitCode, 3);
    EXPECT_NE(device.err.find("file error. Cannot write /dev/null: it is not a regular file."), std::string::npos)
        << device.err;
}

TEST_F(FilesCli, InputsThatAreNoRegularFilesAreRefusedAtOnce) {
    const fs::path fifo = out / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const QStringList commands[] = {
        {"dump", qs(fifo)},
        {"check", qs(fifo)},
        {"export-csv", qs(fifo)},
        {"image-unpack", qs(fifo), "-o", qs(out / "x.dat")},
        {"import-csv", qs(fifo), "--into", qs(good)},
        {"dump", qs(out)},
    };
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliResult r = cli(install, args); // a FIFO without a writer would block the read forever
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find("it is not a regular file."), std::string::npos) << r.err;
    }
    const CliResult zh = cli(install, {"--lang", "zh", "dump", qs(fifo)});
    EXPECT_NE(zh.err.find("文件错误。 无法读取 " + fifo.string() + "：不是普通文件。"), std::string::npos) << zh.err;
}

TEST_F(FilesCli, TextsKeepEveryByte) {
    RadioDocument doc = *readRecordFile(good);
    const std::string line = "Dealer \xB0 7 \xFF\x80";
    doc.LocalInformation.Line1.setNulPadded(line);
    ASSERT_TRUE(writeRecordFile(good, doc));

    const CliResult json = cli(install, {"dump", "--json", qs(good)});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const std::string shown = nlohmann::json::parse(json.out)["LocalInformation"]["Line1"];
    EXPECT_EQ(shown, "Dealer \u00B0 7 \u00FF\u0080");
    EXPECT_EQ(utf8AsBytes(shown), line);

    const CliResult text = cli(install, {"dump", qs(good)});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("\"Dealer \u00B0 7 \u00FF\u0080\""), std::string::npos);
    EXPECT_TRUE(utf8AsBytes(text.out).has_value()); // valid UTF-8 throughout
}

TEST_F(FilesCli, WithoutTheVersionTableTheOwnVersionStillOpens) {
    fs::remove(install.root() / "Version.ini");
    const CliResult r = cli(install, {"dump", qs(good)});
    EXPECT_EQ(r.exitCode, 0);
    const std::string said = "Cannot read the version table " + (install.root() / "Version.ini").string() +
                             ": no such file or folder.";
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said), r.err.rfind(said)); // once
    EXPECT_EQ(r.err.find("incompatible"), std::string::npos) << r.err;

    RadioDocument old = *readRecordFile(good);
    old.Version.setPadded("V300");
    ASSERT_TRUE(writeRecordFile(install.file("old.dat"), old));
    const CliResult other = cli(install, {"dump", qs(install.file("old.dat"))});
    EXPECT_EQ(other.exitCode, 3);
    EXPECT_NE(other.err.find("DataFile version is V3.00"), std::string::npos) << other.err;
}

} // namespace
} // namespace zt::test
