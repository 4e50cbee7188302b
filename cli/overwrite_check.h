#pragma once
// No command writes over its own input. Before a command runs, every file an
// output names (-o, --trace) is held against every file the command reads,
// against its other outputs and against the history database; one file named
// twice is a usage error, and nothing is read, written or sent to a radio.
//
// Two names are one file when both exist and are one device and inode (a
// hard link, a symbolic link, "./a.dat" beside "a.dat"), or when one does not
// exist yet and both resolve, links followed, to one path. The one exception:
// -o may name the file a command saves into anyway when -o is left out
// (check --fix, set, sort, import-csv --into), since that is what it does
// without -o.
#include "base/messages.h"
#include "cli/command_line.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zt::cli {

/// Whether `a` and `b` name one file, as above.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

/// The files of a SQLite history database `database`: the database and the
/// companions SQLite keeps beside it (-wal, -shm), under its name and under
/// the name its links resolve to.
std::vector<std::filesystem::path> sqliteFiles(const std::filesystem::path& database);

/// The first output of `line` that names a file it also reads, another of its
/// outputs or one of `historyFiles`: the usage error naming both (in
/// `language`); nothing when every output is a file of its own.
std::optional<std::string> findOverwrite(const CommandLine& line,
                                         const std::vector<std::filesystem::path>& historyFiles, Language language);

} // namespace zt::cli
