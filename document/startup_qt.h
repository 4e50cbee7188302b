#pragma once
#include "document/session.h"

#include <QString>

namespace zt {

/// Start-up steps shared by the desktop program and the command line: the
/// version table, the settings file (language, port, line settings), the
/// first band and the new-document defaults with the band's template.
void startSession(Session& session, const QString& rootOverride, const std::string& programVersion);

} // namespace zt
