#pragma once
// The one way the programs write a file, and the way they read one the user
// named. A file is written whole or not at all: the old content stays until
// the new one is safely on the disk.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

/// Why a file could not be read or written.
enum class FileProblem {
    None,
    NotRegularFile, ///< a folder, a device, a FIFO
    DiskFull,
    NoPermission,
    NoSuchFolder,   ///< the file or a folder on its way does not exist
    ReadOnly,       ///< a read-only file system
    Closed,         ///< the reader went away (a closed pipe)
    Other,          ///< see the error number
    NotAFolder,     ///< a name on the way to the file is no folder
};

struct FileStatus {
    FileProblem problem = FileProblem::None;
    int error = 0; ///< the system's error number, 0 when there is none

    static FileStatus fromErrno(int error);
    bool ok() const { return problem == FileProblem::None; }
    explicit operator bool() const { return ok(); }
};

/// Writes `bytes` to `target` as a whole: into a new file beside the target
/// under a unique name, flushed and synced to the disk, then renamed over
/// the target. A symbolic link is written through (its target is replaced,
/// the link stays); an existing file keeps its permissions and, where
/// allowed, its owner. Anything that exists and is not a regular file (a
/// folder, a device, a FIFO) is refused. On every failure the temporary file
/// is removed and the target is left as it was.
FileStatus writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);
/// Whether writeFileAtomically could write `target` now: what it would refuse
/// (no regular file, a folder that is missing or closed to the user, a
/// read-only disk) is found before the work whose result it will hold; a
/// disk that fills up meanwhile is not. Nothing is left behind.
FileStatus checkWritable(const std::filesystem::path& target);

struct FileRead {
    FileStatus status;
    std::string bytes;
};
/// Reads at most `limit` bytes of a regular file. Anything else (a folder, a
/// device, a FIFO) is refused at once, without waiting for a writer.
FileRead readRegularFile(const std::filesystem::path& path, std::size_t limit);

/// A path as UTF-8 text for a message, whatever the platform's own encoding
/// of names: bytes that are no UTF-8 character are shown as \xNN
/// (escapedText), so "radio\xE9.dat" names a Latin-1 file.
std::string pathText(const std::filesystem::path& path);

enum class FileAction { Read, Write };
/// The arguments of MessageId::FileError that add the second line naming the
/// file and the reason ("Cannot write /home/user/a.dat: the disk is full.").
std::vector<std::string> fileErrorArgs(FileAction action, const std::filesystem::path& path, const FileStatus& status);

/// Why a file that could be read is refused: the rule its content breaks.
/// The values each takes are listed; the message shows them in that order.
enum class ContentProblem {
    WrongSize,            ///< size, expected size
    CurrentGroupOutside,  ///< the stored current group
    ChannelCountOutside,  ///< group letter, count
    ChannelNumberOutside, ///< group letter, slot, channel number
    RepeatedChannel,      ///< group letter, channel number, first slot, second slot
    RadioImage,           ///< none: a raw image given where a data file belongs
    TooLarge,             ///< the largest size taken, in bytes
    Described,            ///< a reason already in words (the user's language)
    NotDataFile,          ///< none: no data file of this program (text, another program's file)
    UnknownVersion,       ///< the version text found, as it was read
};
/// The arguments of MessageId::FileError for a refused content: the second
/// line names the file and the rule ("club.dat: group B holds 61 channels,
/// at most 60.").
std::vector<std::string> contentErrorArgs(const std::filesystem::path& path, ContentProblem problem,
                                          std::vector<std::string> values = {});

} // namespace zt
