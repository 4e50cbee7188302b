// Where the images read from radios are kept, and the folder of earlier
// versions (one level deeper, under a doubled name) moving there once.
#include "link/data_folders_qt.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zt::test {
namespace {

namespace fs = std::filesystem;

TEST(DataFolders, BackupsLieInOneFolderOfTheProgramAndTheEarlierOnesMoveThere) {
    TempDir dir;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.path().string()));
    const fs::path earlier = dir / "ZT_640HN" / "ZT_640HN" / "backups";
    fs::create_directories(earlier);
    std::ofstream(earlier / "20261212-101010.img") << "image";

    const fs::path folder = link::imageBackupFolder().toStdString();
    EXPECT_EQ(folder, dir / "ZT_640HN" / "backups");
    EXPECT_TRUE(fs::exists(folder / "20261212-101010.img"));
    EXPECT_FALSE(fs::exists(earlier));
    // Once there, a folder made again at the old place is left alone.
    fs::create_directories(earlier);
    EXPECT_EQ(fs::path(link::imageBackupFolder().toStdString()), folder);
    EXPECT_TRUE(fs::exists(earlier));
    qputenv("XDG_DATA_HOME", saved);
}

} // namespace
} // namespace zt::test
