#pragma once
#include "base/file_io.h"
#include "base/prompter.h"
#include "document/session.h"

#include <QString>

namespace zt {

/// Start-up steps shared by the desktop program and the command line: the
/// version table, the settings file (language, port, line settings), the
/// first band and the new-document defaults with the band's template.
/// Returns why the version table could not be read (ok when it was); the
/// caller says so once.
FileStatus startSession(Session& session, const QString& rootOverride, const std::string& programVersion);

/// The message that says once that the version table could not be read.
Prompt versionTableUnreadable(const Session& session, const FileStatus& status);

} // namespace zt
