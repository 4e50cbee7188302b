#pragma once
#include "base/versions.h"

#include <filesystem>
#include <string>

namespace zt {

/// Files of an installation: <root>/Version.ini, <root>/language/mysetup.ini,
/// <root>/<version>/Init/<band>_K6351_New.dat and <band>_K6351.dat, the
/// ready-made channel lists in <root>/<version>/Lists/.
struct InstallPaths {
    std::filesystem::path root;
    /// The running program's version: its folder below the root, and what
    /// data files and radios are checked against.
    std::string programVersion = std::string(kProgramVersion);
    /// The user's own settings file, used instead of the installation's when
    /// the installation is read-only; empty: the installation's.
    std::filesystem::path userSettings = {};

    std::filesystem::path programDir() const { return root / programVersion; }
    std::filesystem::path versionIni() const { return root / "Version.ini"; }
    /// The installation's settings file (also the default a user's copy starts from).
    std::filesystem::path installedSettingsIni() const { return root / "language" / "mysetup.ini"; }
    /// The settings file this run reads and writes.
    std::filesystem::path settingsIni() const {
        return userSettings.empty() ? installedSettingsIni() : userSettings;
    }
    std::filesystem::path templateFile(int band) const {
        return programDir() / "Init" / (std::to_string(band) + "_K6351_New.dat");
    }
    std::filesystem::path initialSettingsFile(int band) const {
        return programDir() / "Init" / (std::to_string(band) + "_K6351.dat");
    }
    /// The ready-made channel lists: <root>/<version>/Lists/<name>.csv.
    std::filesystem::path readyListsDir() const { return programDir() / "Lists"; }
};

} // namespace zt
