#include "base/startup_settings.h"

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

StartupSettings loadStartupSettings(IniStore& ini, Language localeLanguage) {
    StartupSettings s;
    s.language.current = s.language.shown = s.language.locale = localeLanguage;

    // "0" is false; "1" and "-1" are true; anything else counts as a first run.
    const auto firstRunValue = readNumber(ini, "IsFirstRun", -1, 1);
    const bool firstRun = !firstRunValue || *firstRunValue != 0;

    if (auto port = readNumber(ini, "comPort", 0, 255)) s.port.portNumber = static_cast<std::int16_t>(*port);
    auto handshaking = readNumber(ini, "Handshaking", 0, 3);
    s.port.handshaking = static_cast<std::int16_t>(handshaking.value_or(0));
    if (!handshaking) ini.write(kSettingsSection, "Handshaking", "0");
    auto stopBits = readNumber(ini, "StopBit", 1, 2);
    s.port.stopBits = static_cast<std::int16_t>(stopBits.value_or(1));
    if (!stopBits) ini.write(kSettingsSection, "StopBit", "1");
    s.port.cable = static_cast<std::int16_t>(readNumber(ini, "Cable", 0, kCableChoices - 1).value_or(0));
    if (auto byId = ini.read(kSettingsSection, "comPortById")) s.port.byIdPath = cleanIniValue(*byId);

    if (firstRun) {
        ini.write(kSettingsSection, "IsFirstRun", "0");
    } else if (auto lang = readNumber(ini, "CurrentLanguage", 1, 2)) {
        s.language.current = static_cast<Language>(*lang);
    }
    ini.write(kSettingsSection, "comPort", std::to_string(s.port.portNumber));
    saveLanguage(s.language.current, ini);
    return s;
}

bool savePortSettings(const PortSettings& port, IniStore& ini) {
    bool ok = ini.write(kSettingsSection, "comPort", std::to_string(port.portNumber));
    ok = ini.write(kSettingsSection, "Handshaking", std::to_string(port.handshaking)) && ok;
    ok = ini.write(kSettingsSection, "StopBit", std::to_string(port.stopBits)) && ok;
    ok = ini.write(kSettingsSection, "comPortById", port.byIdPath) && ok;
    return ini.write(kSettingsSection, "Cable", std::to_string(port.cable)) && ok;
}

bool saveLanguage(Language language, IniStore& ini) {
    return ini.write(kSettingsSection, "CurrentLanguage", std::to_string(static_cast<int>(language)));
}

} // namespace zt
