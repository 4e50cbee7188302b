#include "cli/cli_context.h"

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

} // namespace zt::cli
