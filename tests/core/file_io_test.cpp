// Writing a file whole or not at all, and reading only regular files.
#include "base/file_io.h"
#include "base/messages.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zt {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

std::string contentOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

/// Every name in the folder: no temporary file may stay behind.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicWrite, ReplacesRegularFilesAndWritesThroughLinks) {
    TempDir dir;
    const mode_t umaskNow = ::umask(022);
    ::umask(umaskNow);

    ASSERT_TRUE(writeFileAtomically(dir / "new.dat", "fresh"));
    EXPECT_EQ(contentOf(dir / "new.dat"), "fresh");
    EXPECT_EQ(modeOf(dir / "new.dat"), 0666 & ~umaskNow); // as any new file of the user

    put(dir / "private.dat", "old");
    ::chmod((dir / "private.dat").c_str(), 0600);
    ASSERT_TRUE(writeFileAtomically(dir / "private.dat", "new"));
    EXPECT_EQ(contentOf(dir / "private.dat"), "new");
    EXPECT_EQ(modeOf(dir / "private.dat"), 0600u);

    fs::create_directory(dir / "real");
    put(dir / "real" / "target.dat", "old");
    fs::create_symlink("real/target.dat", dir / "link.dat"); // relative to the link's folder
    ASSERT_TRUE(writeFileAtomically(dir / "link.dat", "through"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.dat"));
    EXPECT_EQ(contentOf(dir / "real" / "target.dat"), "through");

    fs::create_symlink(dir / "real" / "later.dat", dir / "dangling.dat");
    ASSERT_TRUE(writeFileAtomically(dir / "dangling.dat", "made"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.dat"));
    EXPECT_EQ(contentOf(dir / "real" / "later.dat"), "made");

    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"dangling.dat", "link.dat", "new.dat", "private.dat", "real"}));
    EXPECT_EQ(namesIn(dir / "real"), (std::vector<std::string>{"later.dat", "target.dat"}));
}

TEST(AtomicWrite, RefusesWhatIsNoRegularFileAndLeavesNothingBehind) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "fifo", dir / "to-fifo");
    const struct {
        fs::path target;
        FileProblem problem;
    } cases[] = {
        {dir / "fifo", FileProblem::NotRegularFile},
        {dir / "to-fifo", FileProblem::NotRegularFile},
        {dir / "folder", FileProblem::NotRegularFile},
        {"/dev/null", FileProblem::NotRegularFile},
        {"/dev/full", FileProblem::NotRegularFile},
        {dir / "no-such-folder" / "a.dat", FileProblem::NoSuchFolder},
        {dir / "fifo" / "a.dat", FileProblem::NotAFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        const FileStatus s = writeFileAtomically(c.target, "data");
        EXPECT_FALSE(s);
        EXPECT_EQ(s.problem, c.problem);
        // The same answer before any work is done.
        EXPECT_EQ(checkWritable(c.target).problem, c.problem);
    }
    EXPECT_TRUE(checkWritable(dir / "new.dat"));
    EXPECT_TRUE(checkWritable(dir / "folder" / "new.dat"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fifo", "folder", "to-fifo"}));
}

TEST(AtomicWrite, AFailedWriteKeepsTheOldFile) {
    TempDir dir;
    put(dir / "keep.dat", "old content");
    // A file size limit makes the write itself fail part way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileStatus s = writeFileAtomically(dir / "keep.dat", std::string(1000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(s);
    EXPECT_NE(s.error, 0);
    EXPECT_EQ(contentOf(dir / "keep.dat"), "old content");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"keep.dat"});

    if (::geteuid() != 0) { // the superuser may write anywhere
        fs::create_directory(dir / "locked");
        ::chmod((dir / "locked").c_str(), 0500);
        EXPECT_EQ(writeFileAtomically(dir / "locked" / "a.dat", "x").problem, FileProblem::NoPermission);
        EXPECT_EQ(checkWritable(dir / "locked" / "a.dat").problem, FileProblem::NoPermission);
        ::chmod((dir / "locked").c_str(), 0700);
    }
}

TEST(RegularFileRead, RefusesAFifoAtOnceAndReadsUpToTheLimit) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(readRegularFile(dir / "fifo", 100).status.problem, FileProblem::NotRegularFile);
    EXPECT_EQ(readRegularFile(dir.path(), 100).status.problem, FileProblem::NotRegularFile);
    EXPECT_EQ(readRegularFile("/dev/zero", 100).status.problem, FileProblem::NotRegularFile);
    EXPECT_EQ(readRegularFile(dir / "missing", 100).status.problem, FileProblem::NoSuchFolder);
    put(dir / "a.txt", "0123456789");
    EXPECT_EQ(readRegularFile(dir / "a.txt", 4).bytes, "0123");
    EXPECT_EQ(readRegularFile(dir / "a.txt", 100).bytes, "0123456789");
}

TEST(FileErrorMessage, SecondLineNamesTheFileAndTheReason) {
    const auto full = fileErrorArgs(FileAction::Write, "/home/user/a.dat", FileStatus::fromErrno(ENOSPC));
    EXPECT_EQ(messageText(MessageId::FileError, Language::English, full),
              "file error.\r\nCannot write /home/user/a.dat: the disk is full.");
    EXPECT_EQ(messageText(MessageId::FileError, Language::Chinese, full),
              "文件错误。\r\n无法写入 /home/user/a.dat：磁盘已满。");
    const auto fifo = fileErrorArgs(FileAction::Read, "/tmp/p", FileStatus{FileProblem::NotRegularFile, 0});
    EXPECT_EQ(messageText(MessageId::FileError, Language::English, fifo),
              "file error.\r\nCannot read /tmp/p: it is not a regular file.");
    const auto odd = fileErrorArgs(FileAction::Write, "x", FileStatus::fromErrno(EIO));
    EXPECT_EQ(messageText(MessageId::FileError, Language::English, odd),
              "file error.\r\nCannot write x: Input/output error.");
    EXPECT_EQ(messageText(MessageId::FileError, Language::Chinese, odd), "文件错误。\r\n无法写入 x：输入/输出错误。");
    const auto through = fileErrorArgs(FileAction::Write, "a.dat/b", FileStatus::fromErrno(ENOTDIR));
    EXPECT_EQ(messageText(MessageId::FileError, Language::English, through),
              "file error.\r\nCannot write a.dat/b: not a folder.");
    EXPECT_EQ(messageText(MessageId::FileError, Language::Chinese, through), "文件错误。\r\n无法写入 a.dat/b：不是文件夹。");
    EXPECT_EQ(messageText(MessageId::FileError, Language::English), "file error.");
}

} // namespace
} // namespace zt
