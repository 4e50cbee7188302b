#include "cli/cli_context.h"

#include "document/data_file.h"

#include <cstdio>

namespace zt::cli {

void Context::error(MessageId id, std::vector<std::string> args) const {
    error(messageText(id, session.app.language, args));
}

void Context::error(const std::string& text) const { std::fprintf(stderr, "%s\n", oneLine(text).c_str()); }

int Context::usage(const std::string& text) const {
    std::fprintf(stderr, "zt640hn-cli: %s\n", text.c_str());
    return kExitUsage;
}

int Context::openDocument(const QString& file, Session& into, bool named) {
    const OpenResult r = OpenDataFile(file.toStdString(), into.ws, into.app, into.versions, prompter);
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
        args = {r.fileVersion, "1", session.app.programVersion};
        break;
    case OpenOutcome::WrongSize:
        id = MessageId::NoSuchVersion;
        break;
    case OpenOutcome::FileError:
        break;
    }
    const std::string text = messageText(id, session.app.language, args);
    error(named ? file.toStdString() + ": " + text : text);
    return kExitFileError;
}

} // namespace zt::cli
