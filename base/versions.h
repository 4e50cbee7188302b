#pragma once
// Several program versions can be installed side by side below one root. The
// version table (Version.ini in the root) says which program version goes with
// which firmware or data-file version.
#include "base/language.h"
#include "base/ini_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace zt {

struct VersionPair {
    std::string program;   ///< program version text, e.g. "V310"
    std::string supported; ///< firmware or data-file version it supports
};

struct VersionTable {
    std::string currentVersion;
    std::vector<std::string> programVersions;
    std::vector<VersionPair> pairs;
};

enum class VersionKind { Firmware = 0, DataFile = 1 };

/// Counts outside 0..1000 count as missing; pairs that are not two valid
/// version texts are left out.
VersionTable loadVersionTable(const IniStore& ini);

/// Exactly 4 characters, "V" then three digits.
bool IsValidVersionText(std::string_view text);
/// "V310" -> "V3.10".
std::string displayVersion(std::string_view text);
bool IsCompatible(const VersionTable& table, std::string_view program, std::string_view other);
/// The program version of the first pair supporting `other`; empty when none.
std::string ProgramFor(const VersionTable& table, std::string_view other);
std::string IncompatibleMessage(std::string_view program, std::string_view other, VersionKind kind,
                                Language language);

} // namespace zt
