#include "link/image_backups.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace zt {

std::filesystem::path saveImageBackup(const std::filesystem::path& dir, std::span<const std::uint8_t> image,
                                      const std::tm& now) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &now);
    std::filesystem::path file = dir / (std::string(stamp) + ".img");
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = dir / (std::string(stamp) + "-" + std::to_string(n) + ".img");
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!out) return {};
    }
    std::vector<std::filesystem::path> backups;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".img") backups.push_back(entry.path());
    // Names sort by time; "-2" suffixes sort after their plain name.
    std::sort(backups.begin(), backups.end());
    while (backups.size() > kBackupsKept) {
        std::filesystem::remove(backups.front(), ec);
        backups.erase(backups.begin());
    }
    return file;
}

} // namespace zt
