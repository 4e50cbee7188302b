#include "link/image_backups.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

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
        last = link::saveImageBackup(dir.path() / "backups", image, t);
        if (i == 0) first = last;
    }
    // The same second twice does not overwrite the earlier backup.
    const auto again = link::saveImageBackup(dir.path() / "backups", image, t);
    EXPECT_NE(again, last);
    EXPECT_EQ(again.filename(), "20261212-105900-2.img");
    std::size_t count = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "backups")) {
        (void)e;
        ++count;
    }
    EXPECT_EQ(count, link::kBackupsKept);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(std::filesystem::file_size(last), 8192u);
    EXPECT_TRUE(link::saveImageBackup("/proc/no-such-place", image, t).empty());
}

// Backups made within one second are kept in the order they were made: the
// oldest goes, never the newer "-2" or "-10".
TEST(ImageBackups, TheOldestOfOneSecondGoesFirst) {
    test::TempDir dir;
    std::array<std::uint8_t, 8192> image{};
    std::tm t{};
    t.tm_year = 126;
    t.tm_mday = 1;
    std::filesystem::create_directories(dir.path() / "backups");
    { std::ofstream(dir.path() / "backups" / "notes.txt") << "mine"; }
    for (std::size_t i = 0; i <= link::kBackupsKept; ++i) link::saveImageBackup(dir.path() / "backups", image, t);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "backups" / "20260101-000000.img"));
    for (const char* kept : {"20260101-000000-2.img", "20260101-000000-10.img", "20260101-000000-51.img", "notes.txt"})
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "backups" / kept)) << kept;

    EXPECT_LT(*link::backupTime("20260101-000000-9.img"), *link::backupTime("20260101-000000-10.img"));
    EXPECT_LT(*link::backupTime("20260101-000000-51.img"), *link::backupTime("20260101-000001.img"));
    for (const char* other : {"notes.img", "20260101-000000-1.img", "20260101-000000-x.img", "20260101_000000.img"})
        EXPECT_FALSE(link::backupTime(other).has_value()) << other;
}

} // namespace
} // namespace zt
