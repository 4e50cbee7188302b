#include "base/file_io.h"

#include "base/text_parsing.h"

#include <cerrno>
#include <climits>
#include <iterator>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace zt {
namespace {

/// The file a path names once every symbolic link on it has been followed
/// (the path itself when nothing exists there yet).
std::filesystem::path followLinks(std::filesystem::path path, int& error) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) error = errno;
            return path;
        }
        if (!S_ISLNK(st.st_mode)) return path;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
        if (n < 0) {
            error = errno;
            return path;
        }
        const std::filesystem::path link(std::string(buf, static_cast<std::size_t>(n)));
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    error = ELOOP;
    return path;
}

/// A new, empty file beside `target` under a name no other file has; -1 with
/// errno set when none can be created.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temp) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(entropy()));
        temp = target.parent_path() / ("." + target.filename().string() + suffix);
        // 0666 less the umask, as any new file the user creates.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

/// The file a write of `target` replaces (`file`, links followed) and, when it
/// exists, its state; refused when it exists and is no regular file.
FileStatus writableTarget(const std::filesystem::path& target, std::filesystem::path& file, struct stat& existing,
                          bool& exists) {
    int error = 0;
    file = followLinks(target, error);
    if (error) return FileStatus::fromErrno(error);
    exists = ::stat(file.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return FileStatus::fromErrno(errno);
    if (exists && !S_ISREG(existing.st_mode)) return {FileProblem::NotRegularFile, 0};
    return {};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void syncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // the rename itself reaches the disk; a failure here loses nothing
    ::close(fd);
}

} // namespace

FileStatus FileStatus::fromErrno(int error) {
    switch (error) {
    case 0: return {};
    case ENOSPC:
    case EDQUOT: return {FileProblem::DiskFull, error};
    case EACCES:
    case EPERM: return {FileProblem::NoPermission, error};
    case ENOENT: return {FileProblem::NoSuchFolder, error};
    case ENOTDIR: return {FileProblem::NotAFolder, error};
    case EROFS: return {FileProblem::ReadOnly, error};
    case EISDIR: return {FileProblem::NotRegularFile, error};
    case EPIPE: return {FileProblem::Closed, error};
    default: return {FileProblem::Other, error};
    }
}

FileStatus checkWritable(const std::filesystem::path& target) {
    std::filesystem::path file;
    struct stat existing {};
    bool exists = false;
    if (const FileStatus s = writableTarget(target, file, existing, exists); !s) return s;
    std::filesystem::path temp;
    const int fd = createTemporary(file, temp);
    if (fd < 0) return FileStatus::fromErrno(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return {};
}

FileStatus writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path file;
    struct stat existing {};
    bool exists = false;
    if (const FileStatus s = writableTarget(target, file, existing, exists); !s) return s;

    std::filesystem::path temp;
    const int fd = createTemporary(file, temp);
    if (fd < 0) return FileStatus::fromErrno(errno);
    bool written = true;
    if (exists) {
        written = ::fchmod(fd, existing.st_mode & 07777) == 0;
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            // Only the owner's group can be kept by someone else; the file
            // then belongs to whoever saves it, as any new file would.
        }
    }
    written = written && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temp.c_str(), file.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return FileStatus::fromErrno(error);
    }
    syncFolder(file);
    return {};
}

FileRead readRegularFile(const std::filesystem::path& path, std::size_t limit) {
    FileRead result;
    // Without O_NONBLOCK opening a FIFO would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status = FileStatus::fromErrno(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.status = FileStatus::fromErrno(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result.status = {FileProblem::NotRegularFile, 0};
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        result.bytes.resize(limit);
        std::size_t got = 0;
        while (got < limit) {
            const ssize_t n = ::read(fd, result.bytes.data() + got, limit - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.status = FileStatus::fromErrno(errno);
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        result.bytes.resize(result.status.ok() ? got : 0);
    }
    ::close(fd);
    return result;
}

std::string pathText(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return escapedText(std::string(text.begin(), text.end()));
#else
    // The bytes the system names the file by.
    return escapedText(path.native());
#endif
}

std::vector<std::string> fileErrorArgs(FileAction action, const std::filesystem::path& path, const FileStatus& status) {
    return {action == FileAction::Write ? "write" : "read", pathText(path),
            std::to_string(static_cast<int>(status.problem)), std::to_string(status.error)};
}

std::vector<std::string> contentErrorArgs(const std::filesystem::path& path, ContentProblem problem,
                                          std::vector<std::string> values) {
    std::vector<std::string> args = {"content", pathText(path), std::to_string(static_cast<int>(problem))};
    args.insert(args.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    return args;
}

} // namespace zt
