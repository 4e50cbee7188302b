#include "document/startup_qt.h"

#include "base/ini_settings_qt.h"
#include "base/install_root_qt.h"
#include "base/text_qt.h"
#include "base/startup_settings.h"
#include "document/band_table.h"
#include "document/document_defaults.h"

namespace zt {

FileStatus startSession(Session& s, const QString& rootOverride, const std::string& programVersion) {
    s.paths = installPathsFor(rootOverride, programVersion);
    // QSettings takes a missing or unreadable file for an empty one: look first.
    const FileStatus versionTable = readRegularFile(s.paths.versionIni(), 0).status;
    if (versionTable) s.versions = loadVersionTable(QtIniStore(fromPath(s.paths.versionIni())));
    else s.versions = VersionTable{.unreadable = true};
    QtIniStore settingsFile(fromPath(s.paths.settingsIni()));
    const StartupSettings settings = loadStartupSettings(settingsFile, localeLanguage());
    s.language = settings.language;
    s.port = settings.port;
    s.ws.band = bandOfIndex(0);
    startNewDocument(s.ws, s.paths, todayAsSerial());
    return versionTable;
}

Prompt versionTableUnreadable(const Session& session, const FileStatus& status) {
    return Prompt{MessageId::VersionTableUnreadable, Icon::Warning, Buttons::Ok,
                  fileErrorArgs(FileAction::Read, session.paths.versionIni(), status)};
}

} // namespace zt
