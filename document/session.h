#pragma once
// Everything one run of the program works on: the workspace (document,
// snapshot, file and band) with its undo history, the interface language, the
// serial port, the version table and the installation paths (with the
// program's own version).
#include "base/install_paths.h"
#include "base/language.h"
#include "base/port_settings.h"
#include "base/versions.h"
#include "document/undo_history.h"
#include "document/workspace.h"

namespace zt {

struct Session {
    Workspace ws;
    UndoHistory history;
    InterfaceLanguage language;
    PortSettings port;
    VersionTable versions;
    InstallPaths paths;
};

} // namespace zt
