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

/// The program version this source builds (a second build labelled "V300"
/// sits beside it in the tests' installation). A running program's own
/// version is InstallPaths::programVersion.
inline constexpr std::string_view kProgramVersion = "V310";

struct VersionPair {
    std::string program;   ///< program version text, e.g. "V310"
    std::string supported; ///< firmware or data-file version it supports
};

struct VersionTable {
    std::string currentVersion;
    std::vector<std::string> programVersions;
    std::vector<VersionPair> pairs;
    /// The table's file could not be read (reported once at start): then
    /// only the program's own version counts as compatible, and no other
    /// program version can be started.
    bool unreadable = false;
};

enum class VersionKind { Firmware = 0, DataFile = 1 };

/// Counts outside 0..1000 count as missing; pairs that are not two valid
/// version texts are left out.
VersionTable loadVersionTable(const IniStore& ini);

/// Exactly 4 characters, "V" then three digits.
bool isValidVersionText(std::string_view text);
/// "V310" -> "V3.10".
std::string displayVersion(std::string_view text);
/// True when some pair has exactly these two texts; with an unreadable
/// table, when `other` is the program's own version.
bool isCompatible(const VersionTable& table, std::string_view program, std::string_view other);
/// The program version of the first pair supporting `other`; empty when none.
std::string programFor(const VersionTable& table, std::string_view other);
std::string incompatibleMessage(std::string_view program, std::string_view other, VersionKind kind,
                                Language language);

} // namespace zt
