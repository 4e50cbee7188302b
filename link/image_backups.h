#pragma once
// Every read of the whole radio keeps the raw image it read, so that a radio
// can always be restored to what it held (image-unpack turns one into a data
// file). Files are named <date>-<time>.img; the newest 50 are kept.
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

/// When a backup was made, from its name: the stamp, then the sequence of
/// backups made in the same second (1 for the plain name, N for "-N").
struct BackupTime {
    std::string stamp;
    int sequence = 1;
    auto operator<=>(const BackupTime&) const = default;
};
/// The time of a backup's file name; nothing for any other file.
std::optional<BackupTime> backupTime(std::string_view name);

/// Writes `image` into `dir` (created when missing) as YYYYMMDD-HHMMSS.img
/// (a suffix -2, -3, ... when that name exists) and removes the oldest
/// backups beyond kBackupsKept (other files in the folder are left alone).
/// Returns the file written, or an empty path on failure.
std::filesystem::path saveImageBackup(const std::filesystem::path& dir, std::span<const std::uint8_t> image,
                                      const std::tm& now);

} // namespace zt::link
