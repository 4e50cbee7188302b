#pragma once
// The working document that every window edits, and its snapshot: the image
// last loaded from or saved to a file. The snapshot decides whether the
// document counts as modified.
#include "app/app_state.h"
#include "document/radio_document.h"

#include <filesystem>
#include <string>

namespace zt {

struct Workspace {
    RadioDocument doc;
    RadioDocument snapshot;
};

/// Files of an installation: <root>/Version.ini, <root>/language/mysetup.ini,
/// <root>/<version>/Init/<band>_K6351_New.dat and <band>_K6351.dat.
struct InstallPaths {
    std::filesystem::path root;
    std::string programVersion = "V310";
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
};

/// The modified test: channels (matched by number; fine offsets ignored),
/// ModelInfo, the local information, the 47 option values and the backlight
/// colour. CurrentGroup and the carried sections do not count.
bool IsUnchanged(const Workspace& ws);

/// Takes the document's ModelInfo into the application state: the band (and
/// its limits) follows the document. The model code stays the program's own.
void unpackModelInfo(const RadioDocument& doc, AppState& app);
/// Rewrites ModelInfo from the application state, as before every save.
void packModelInfo(RadioDocument& doc, const AppState& app);

} // namespace zt
