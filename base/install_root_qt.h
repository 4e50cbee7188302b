#pragma once
#include "base/install_paths.h"
#include "base/language.h"

#include <QString>

namespace zt {

/// The installation root: `overrideRoot` when given, else the parent of the
/// folder that holds the running program.
InstallPaths installPathsFor(const QString& overrideRoot, const std::string& programVersion);

/// Language::Chinese when the system locale is Chinese (China), else English.
Language localeLanguage();

} // namespace zt
