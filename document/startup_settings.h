#pragma once
// The settings file (language/mysetup.ini below the installation root),
// section "language": first-run flag, serial port, handshaking, stop bits and
// the interface language.
#include "document/app_state.h"
#include "base/ini_store.h"

namespace zt {

inline constexpr const char* kSettingsSection = "language";

/// Start-up: reads the keys into `app` (missing or unusable values fall back
/// to port 1, handshaking 0, one stop bit, the locale language, first run) and
/// writes back what the program keeps: "IsFirstRun" cleared after a first run,
/// "comPort" and "CurrentLanguage" always, and any key that was unusable.
void loadStartupSettings(AppState& app, IniStore& ini, Language localeLanguage);

/// Writes "comPort", "Handshaking" and "StopBit".
bool saveSerialSettings(const AppState& app, IniStore& ini);
/// Writes "CurrentLanguage".
bool saveLanguage(const AppState& app, IniStore& ini);

} // namespace zt
