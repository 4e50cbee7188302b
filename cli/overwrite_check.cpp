#include "cli/overwrite_check.h"

#include "base/text_parsing.h"

#include <sys/stat.h>

namespace zt::cli {
namespace {

constexpr Caption kSameFile{"%1 is the same file as %2; nothing was done",
                            "%1 与 %2 是同一个文件；未做任何操作"};
constexpr Caption kTheInput{"the input %1", "输入文件 %1"};
constexpr Caption kTheHistory{"the history database %1", "历史记录数据库 %1"};

/// Links followed before a name is taken as it is: as many as the system follows.
constexpr int kLinkHops = 40;

/// `path` made absolute, its own links followed and those of its folders
/// resolved, as far as they exist.
std::filesystem::path resolvedPath(std::filesystem::path path) {
    std::error_code ec;
    path = std::filesystem::absolute(path, ec);
    for (int hop = 0; hop < kLinkHops && std::filesystem::is_symlink(path, ec); ++hop) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

/// A file the command line names, as a message names it.
struct NamedFile {
    std::string shown;
    std::filesystem::path path;
    bool output = false;
    /// The command's own output (-o), not a global one (--trace).
    bool commandOutput = false;
    /// An input the command saves into unless -o names another file.
    bool edited = false;
};

std::string optionShown(const GivenOption& o) {
    return dashed(o.typed) + " " + escapedText(o.value);
}

bool declaredBy(const CommandDef& command, const GivenOption& o) {
    for (const OptionDef& def : command.options)
        if (&def == o.def) return true;
    return false;
}

} // namespace

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return resolvedPath(a) == resolvedPath(b);
}

std::vector<std::filesystem::path> sqliteFiles(const std::filesystem::path& database) {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::path& name : {database, resolvedPath(database)})
        for (const char* suffix : {"", "-wal", "-shm"})
            files.emplace_back(name.string() + suffix);
    return files;
}

std::optional<std::string> findOverwrite(const CommandLine& line,
                                         const std::vector<std::filesystem::path>& historyFiles, Language language) {
    if (!line.command) return std::nullopt;
    const CommandDef& command = *line.command;
    // What is read first, then what is written, each in the order given.
    std::vector<NamedFile> files;
    for (std::size_t i = 0; i < line.arguments.size(); ++i) {
        const std::string& arg = line.arguments[i];
        const ArgumentRole role = command.argumentRole(i);
        if (role == ArgumentRole::Other || (role == ArgumentRole::InputOrRadio && arg == kRadioWord)) continue;
        files.push_back({fillCaption(kTheInput, language, {escapedText(arg)}), arg, false, false,
                         role == ArgumentRole::Edited});
    }
    for (const GivenOption& o : line.options)
        if (o.def->flags & (kInput | kEdited))
            files.push_back({optionShown(o), o.value, false, false, (o.def->flags & kEdited) != 0});
    for (const std::filesystem::path& f : historyFiles)
        files.push_back({fillCaption(kTheHistory, language, {escapedText(f.string())}), f});
    for (const GivenOption& o : line.options)
        if (o.def->flags & kOutput) files.push_back({optionShown(o), o.value, true, declaredBy(command, o)});

    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i].output) continue;
        for (std::size_t j = 0; j < i; ++j) {
            if (files[i].commandOutput && files[j].edited) continue;
            if (sameFile(files[i].path, files[j].path))
                return fillCaption(kSameFile, language, {files[i].shown, files[j].shown});
        }
    }
    return std::nullopt;
}

} // namespace zt::cli
