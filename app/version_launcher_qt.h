#pragma once
#include "base/prompter.h"
#include "base/versions.h"
#include "base/install_paths.h"

#include <QString>

namespace zt {

/// Starts the program version that supports `otherVersion`, detached, from
/// <root>/<version>/<this program's file name>. Shows "Fail to start the
/// software. This version does not exist." when the table names none; false
/// when nothing was started (the caller then goes on running).
bool startProgramFor(const InstallPaths& paths, const VersionTable& table, const std::string& otherVersion,
                     Prompter& prompter, const QString& programFileName);

} // namespace zt
