#pragma once
// Everything one run of the program works on: the application state, the
// document and its snapshot, the version table and the installation paths.
#include "document/app_state.h"
#include "base/messages.h"
#include "base/versions.h"
#include "document/workspace.h"

namespace zt {

struct Session {
    AppState app;
    Workspace ws;
    VersionTable versions;
    InstallPaths paths;
    /// Messages collected by a check, shown one by one afterwards.
    MessageQueue collected;
};

} // namespace zt
