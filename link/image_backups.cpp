#include "link/image_backups.h"

#include "base/file_io.h"
#include "base/text_parsing.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zt::link {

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
