#include "document/startup_qt.h"

#include "base/ini_settings_qt.h"
#include "base/install_root_qt.h"
#include "base/startup_settings.h"
#include "document/band_table.h"
#include "document/document_defaults.h"

namespace zt {

void startSession(Session& s, const QString& rootOverride, const std::string& programVersion) {
    s.paths = installPathsFor(rootOverride, programVersion);
    s.versions = loadVersionTable(QtIniStore(QString::fromStdString(s.paths.versionIni().string())));
    QtIniStore settingsFile(QString::fromStdString(s.paths.settingsIni().string()));
    const StartupSettings settings = loadStartupSettings(settingsFile, localeLanguage());
    s.language = settings.language;
    s.port = settings.port;
    s.ws.band = bandOfIndex(0);
    NewDocument(s.ws, s.paths, todayAsSerial());
}

} // namespace zt
