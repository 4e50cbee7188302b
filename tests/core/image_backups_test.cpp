#include "link/image_backups.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>

namespace zt {
namespace {

TEST(ImageBackups, KeepsTheNewestFifty) {
    test::TempDir dir;
    std::array<std::uint8_t, 8192> image{};
    image[5] = 0xAB;
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 12;
    std::filesystem::path first, last;
    for (int i = 0; i < 60; ++i) {
        t.tm_hour = 10 + i / 60;
        t.tm_min = i % 60;
        last = saveImageBackup(dir.path() / "backups", image, t);
        if (i == 0) first = last;
    }
    // The same second twice does not overwrite the earlier backup.
    const auto again = saveImageBackup(dir.path() / "backups", image, t);
    EXPECT_NE(again, last);
    EXPECT_EQ(again.filename(), "20261212-105900-2.img");
    std::size_t count = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "backups")) {
        (void)e;
        ++count;
    }
    EXPECT_EQ(count, kBackupsKept);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(std::filesystem::file_size(last), 8192u);
    EXPECT_TRUE(saveImageBackup("/proc/no-such-place", image, t).empty());
}

} // namespace
} // namespace zt
