#include "document/startup_qt.h"

#include "base/ini_settings_qt.h"
#include "base/install_root_qt.h"
#include "document/startup_settings.h"
#include "document/band_table.h"
#include "document/document_defaults.h"

namespace zt {

void startSession(Session& s, const QString& rootOverride, const std::string& programVersion) {
    s.paths = installPathsFor(rootOverride, programVersion);
    s.app.programVersion = programVersion;
    s.app.dataVersion = programVersion;
    s.versions = loadVersionTable(QtIniStore(QString::fromStdString(s.paths.versionIni().string())));
    QtIniStore settings(QString::fromStdString(s.paths.settingsIni().string()));
    loadStartupSettings(s.app, settings, localeLanguage());
    s.collected.clear();
    applyBand(s.app, std::string(kBandText0));
    NewDocument(s.ws, s.app, s.paths, todayAsSerial());
}

} // namespace zt
