#include "link/image_backups.h"

#include "base/file_io.h"
#include "base/text_parsing.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zt::link {

std::optional<BackupTime> backupTime(std::string_view name) {
    // YYYYMMDD-HHMMSS.img, or YYYYMMDD-HHMMSS-N.img for the Nth of one second.
    constexpr std::size_t kStamp = 15;
    if (name.size() < kStamp + 4 || !name.ends_with(".img")) return std::nullopt;
    const std::string_view stamp = name.substr(0, kStamp);
    if (!allDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !allDigits(stamp.substr(9))) return std::nullopt;
    std::string_view rest = name.substr(kStamp, name.size() - kStamp - 4);
    int sequence = 1;
    if (!rest.empty()) {
        const auto n = rest.front() == '-' ? parseInteger(rest.substr(1)) : std::nullopt;
        if (!n || *n < 2 || *n > 1'000'000 || !allDigits(rest.substr(1))) return std::nullopt;
        sequence = static_cast<int>(*n);
    }
    return BackupTime{std::string(stamp), sequence};
}

std::filesystem::path saveImageBackup(const std::filesystem::path& dir, std::span<const std::uint8_t> image,
                                      const std::tm& now) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &now);
    std::filesystem::path file = dir / (std::string(stamp) + ".img");
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = dir / (std::string(stamp) + "-" + std::to_string(n) + ".img");
    if (!writeFileAtomically(file, std::string_view(reinterpret_cast<const char*>(image.data()), image.size())))
        return {};
    std::vector<std::pair<BackupTime, std::filesystem::path>> backups;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (const auto time = backupTime(entry.path().filename().string()); time && entry.is_regular_file())
            backups.emplace_back(*time, entry.path());
    std::sort(backups.begin(), backups.end()); // oldest first
    for (std::size_t i = 0; i + kBackupsKept < backups.size(); ++i) std::filesystem::remove(backups[i].second, ec);
    return file;
}

} // namespace zt::link
