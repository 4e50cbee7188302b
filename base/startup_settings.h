#pragma once
// The settings file (language/mysetup.ini below the installation root),
// section "language": first-run flag, serial port, handshaking, stop bits and
// the interface language.
#include "base/ini_store.h"
#include "base/language.h"
#include "base/port_settings.h"

namespace zt {

inline constexpr const char* kSettingsSection = "language";

struct StartupSettings {
    InterfaceLanguage language;
    PortSettings port;
};

/// Start-up: reads the keys (missing or unusable values fall back to port 1,
/// handshaking 0, one stop bit, the locale language, first run) and writes
/// back what the program keeps: "IsFirstRun" cleared after a first run,
/// "comPort" and "CurrentLanguage" always, and any key that was unusable.
StartupSettings loadStartupSettings(IniStore& ini, Language localeLanguage);

/// Writes "comPort", "Handshaking" and "StopBit", and beside them the
/// adapter's stable path "comPortById" and the control lines "Cable" (keys
/// that older settings files lack: they read as no path and the standard
/// cable).
bool savePortSettings(const PortSettings& port, IniStore& ini);
/// Writes "CurrentLanguage".
bool saveLanguage(Language language, IniStore& ini);

} // namespace zt
