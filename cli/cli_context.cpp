#include "cli/cli_context.h"

#include "document/data_file.h"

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

int Context::openDocument(const QString& file) {
    const OpenResult r = OpenDataFile(file.toStdString(), session.ws, session.versions, session.paths.programVersion, prompter);
    switch (r.outcome) {
    case OpenOutcome::Opened:
        return kExitOk;
    case OpenOutcome::UnknownVersion:
        error(MessageId::UnknownDataFileVersion);
        break;
    case OpenOutcome::Incompatible:
        error(MessageId::IncompatibleVersion, {r.fileVersion, "1", session.paths.programVersion});
        break;
    case OpenOutcome::WrongSize:
        error(MessageId::NoSuchVersion);
        break;
    case OpenOutcome::FileError:
        error(MessageId::FileError);
        break;
    }
    return kExitFileError;
}

} // namespace zt::cli
