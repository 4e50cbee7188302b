#include "document/startup_settings.h"

#include <string>

namespace zt {
namespace {

std::optional<long> readNumber(const IniStore& ini, const char* key, long lo, long hi) {
    auto raw = ini.read(kSettingsSection, key);
    if (!raw) return std::nullopt;
    auto n = parseIniInteger(cleanIniValue(*raw));
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return n;
}

} // namespace

void loadStartupSettings(AppState& app, IniStore& ini, Language localeLanguage) {
    app.comPort = 1;
    app.language = app.localeLanguage = app.languageShown = localeLanguage;

    // "0" is false; "1" and "-1" are true; anything else counts as a first run.
    auto firstRun = readNumber(ini, "IsFirstRun", -1, 1);
    app.isFirstRun = !firstRun || *firstRun != 0;

    auto port = readNumber(ini, "comPort", 0, 255);
    if (port) app.comPort = static_cast<std::int16_t>(*port);
    auto handshaking = readNumber(ini, "Handshaking", 0, 3);
    app.handshaking = static_cast<std::int16_t>(handshaking.value_or(0));
    if (!handshaking) ini.write(kSettingsSection, "Handshaking", "0");
    auto stopBit = readNumber(ini, "StopBit", 1, 2);
    app.stopBit = static_cast<std::int16_t>(stopBit.value_or(1));
    if (!stopBit) ini.write(kSettingsSection, "StopBit", "1");

    if (app.isFirstRun) {
        app.isFirstRun = false;
        ini.write(kSettingsSection, "IsFirstRun", "0");
    } else if (auto lang = readNumber(ini, "CurrentLanguage", 1, 2)) {
        app.language = static_cast<Language>(*lang);
    }
    ini.write(kSettingsSection, "comPort", std::to_string(app.comPort));
    saveLanguage(app, ini);
}

bool saveSerialSettings(const AppState& app, IniStore& ini) {
    bool ok = ini.write(kSettingsSection, "comPort", std::to_string(app.comPort));
    ok = ini.write(kSettingsSection, "Handshaking", std::to_string(app.handshaking)) && ok;
    return ini.write(kSettingsSection, "StopBit", std::to_string(app.stopBit)) && ok;
}

bool saveLanguage(const AppState& app, IniStore& ini) {
    return ini.write(kSettingsSection, "CurrentLanguage", std::to_string(static_cast<int>(app.language)));
}

} // namespace zt
