#pragma once
#include <filesystem>
#include <string>

namespace zt {

/// Files of an installation: <root>/Version.ini, <root>/language/mysetup.ini,
/// <root>/<version>/Init/<band>_K6351_New.dat and <band>_K6351.dat.
struct InstallPaths {
    std::filesystem::path root;
    std::string programVersion = "V310";

    std::filesystem::path programDir() const { return root / programVersion; }
    std::filesystem::path versionIni() const { return root / "Version.ini"; }
    std::filesystem::path settingsIni() const { return root / "language" / "mysetup.ini"; }
    std::filesystem::path templateFile(int band) const {
        return programDir() / "Init" / (std::to_string(band) + "_K6351_New.dat");
    }
    std::filesystem::path initialSettingsFile(int band) const {
        return programDir() / "Init" / (std::to_string(band) + "_K6351.dat");
    }
};

} // namespace zt
