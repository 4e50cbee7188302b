#pragma once
// zt640hn-cli as a function: the program's main and the tests that run it
// in-process (the argument fuzz target) share it.
#include "cli/cli_context.h"
#include "cli/command_line.h"

#include <cstdio>
#include <string>
#include <vector>

namespace zt::cli {

/// Every command and global option of the program.
const CommandSet& commandSet();

/// Runs the command line `args` (the program name left out, each argument
/// the system's bytes): the result onto `out`, messages and progress onto
/// `err`. Returns the exit status. A QCoreApplication must exist.
/// `ports`: where the serial ports are looked for (the system's unless a
/// caller, a test, names its own).
int runCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, const PortPlaces& ports = {});

} // namespace zt::cli
