#include "cli/cli_context.h"

#include "base/file_io.h"
#include "base/text_qt.h"
#include "document/data_file.h"

#include <cerrno>
#include <cstdio>

namespace zt::cli {

void Context::error(MessageId id, std::vector<std::string> args) const {
    error(messageText(id, session.language.current, args));
}

void Context::error(const std::string& text) const { std::fprintf(stderr, "%s\n", oneLine(text).c_str()); }

int Context::usage(const std::string& text) const {
    std::fprintf(stderr, "zt640hn-cli: %s\n", text.c_str());
    return kExitUsage;
}

int Context::openDocument(const QString& file, Session& into, bool named) {
    const std::filesystem::path path = toPath(file);
    const OpenResult r = openDataFile(path, into.ws, into.versions, into.paths.programVersion, prompter);
    MessageId id = MessageId::FileError;
    std::vector<std::string> args;
    switch (r.outcome) {
    case OpenOutcome::Opened:
        return kExitOk;
    case OpenOutcome::UnknownVersion:
        id = MessageId::UnknownDataFileVersion;
        break;
    case OpenOutcome::Incompatible:
        id = MessageId::IncompatibleVersion;
        args = {r.fileVersion, "1", into.paths.programVersion};
        break;
    case OpenOutcome::WrongSize:
        id = MessageId::NoSuchVersion;
        break;
    case OpenOutcome::FileError:
        if (!r.status) args = fileErrorArgs(FileAction::Read, path, r.status);
        break;
    }
    const std::string text = messageText(id, session.language.current, args);
    error(named ? file.toStdString() + ": " + text : text);
    return kExitFileError;
}

int Context::saveDocument(const QString& file) {
    const std::filesystem::path path = toPath(file);
    const FileStatus saved = saveDataFile(path, session.ws, session.paths.programVersion, prompter);
    if (saved) return kExitOk;
    error(MessageId::FileError, fileErrorArgs(FileAction::Write, path, saved));
    return kExitFileError;
}

int Context::writeFile(const QString& file, std::string_view bytes) {
    const std::filesystem::path path = toPath(file);
    const FileStatus written = writeFileAtomically(path, bytes);
    if (written) return kExitOk;
    error(MessageId::FileError, fileErrorArgs(FileAction::Write, path, written));
    return kExitFileError;
}

int Context::writeOutput(std::string_view bytes) {
    if (!options.output.isEmpty()) return writeFile(options.output, bytes);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return kExitOk;
}

int Context::finishOutput(int exitCode) const {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return exitCode;
    FileStatus failed = FileStatus::fromErrno(errno);
    if (failed) failed = {FileProblem::Other, 0}; // an earlier write failed; its reason is gone
    error(MessageId::FileError, fileErrorArgs(FileAction::Write, {}, failed));
    return kExitFileError;
}

std::optional<std::string> Context::readInput(const QString& file, std::size_t limit) {
    const std::filesystem::path path = toPath(file);
    FileRead read = readRegularFile(path, limit);
    if (read.status) return std::move(read.bytes);
    error(MessageId::FileError, fileErrorArgs(FileAction::Read, path, read.status));
    return std::nullopt;
}

} // namespace zt::cli
