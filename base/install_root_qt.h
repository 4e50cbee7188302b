#pragma once
#include "base/install_paths.h"
#include "base/language.h"

#include <QString>

namespace zt {

/// The installation root: `overrideRoot` when given, else the parent of the
/// folder that holds the running program, found from the program's real
/// location (a program started through a symbolic link, as from /usr/bin,
/// still finds its own installation). The settings file is chosen by
/// userSettingsFor with userSettingsFolder().
InstallPaths installPathsFor(const QString& overrideRoot, const std::string& programVersion);

/// The folder of a user's own settings file: <configuration folder>/ZT_640HN
/// (~/.config/ZT_640HN on Linux), shared by every program of the installation.
QString userSettingsFolder();

/// The one decision where the settings file of a run lives. An installation
/// this user may write, and that is not one the package manager keeps
/// (below /usr), keeps its own file: returns an empty path. Otherwise each
/// user has <userFolder>/mysetup.ini, made from the installation's file the
/// first time; the installation is never written. When the user's folder
/// cannot be made either, the installation's file is used as it is.
std::filesystem::path userSettingsFor(const InstallPaths& paths, const QString& userFolder);

/// <userFolder>/mysetup.ini, copied from `installed` when it does not exist
/// yet (and writable by its owner whatever the installation's permissions);
/// empty when the folder cannot be made.
std::filesystem::path seedUserSettings(const QString& installed, const QString& userFolder);

/// Language::Chinese when the system locale is Chinese (China), else English.
Language localeLanguage();

} // namespace zt
