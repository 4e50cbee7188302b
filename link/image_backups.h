#pragma once
// Every read of the whole radio keeps the raw image it read, so that a radio
// can always be restored to what it held (image-unpack turns one into a data
// file). Files are named <date>-<time>.img; the newest 50 are kept.
#include "history/old_backups.h"

#include <cstdint>
#include <ctime>
#include <compare>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <span>

namespace zt::link {

inline constexpr std::size_t kBackupsKept = 50;

/// The time of a backup's name (the history reads the same names).
using history::BackupTime;
using history::backupTime;

/// Writes `image` into `dir` (created when missing) as YYYYMMDD-HHMMSS.img
/// (a suffix -2, -3, ... when that name exists) and removes the oldest
/// backups beyond kBackupsKept (other files in the folder are left alone).
/// Returns the file written, or an empty path on failure.
std::filesystem::path saveImageBackup(const std::filesystem::path& dir, std::span<const std::uint8_t> image,
                                      const std::tm& now);

} // namespace zt::link
