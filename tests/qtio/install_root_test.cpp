// Where the settings file of a run lives: the installation's own when it may
// be written, else each user's copy made from it.
#include "base/ini_settings_qt.h"
#include "base/install_root_qt.h"
#include "tests/support/temp_dir.h"

#include <QFile>

#include <fstream>
#include <gtest/gtest.h>

namespace zt::test {
namespace {

namespace fs = std::filesystem;

// Converts a filesystem path to a QString through its narrow string form, since the settings
// functions under test take their folders as QString.
QString qs(const fs::path& p) { return QString::fromStdString(p.string()); }

// Reads the whole file into one string, with no newline translation, so the \r\n line ends of the
// settings file can be compared byte for byte.
std::string contents(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A temporary folder may be written, so userSettingsFor returns an empty path (no per-user copy)
// and must not create the user folder; the settings stay at root/language/mysetup.ini.
TEST(SettingsFile, AWritableInstallationKeepsItsOwnFile) {
    TempDir dir;
    const InstallPaths paths{dir.path(), "V310"};
    EXPECT_EQ(userSettingsFor(paths, qs(dir / "user")), fs::path());
    EXPECT_FALSE(fs::exists(dir / "user"));
    EXPECT_EQ(paths.settingsIni(), dir.path() / "language" / "mysetup.ini");
}

TEST(SettingsFile, AnInstallationBelowUsrIsNeverWritten) {
    // Even for a superuser, who could write it.
    TempDir dir;
    const InstallPaths paths{"/usr/share", "V310"};
    const fs::path own = userSettingsFor(paths, qs(dir / "user"));
    // The per-user copy goes straight into the given user folder, not into a subfolder of it.
    EXPECT_EQ(own, dir / "user" / "mysetup.ini");
    // The installed file is still absent afterwards, so nothing was written under /usr/share.
    EXPECT_FALSE(fs::exists(paths.installedSettingsIni()));
}

TEST(SettingsFile, EachUserStartsFromTheInstalledDefaultAndKeepsOwnChanges) {
    TempDir dir;
    const fs::path installed = dir / "mysetup.ini";
    std::ofstream(installed) << "[language]\r\nIsFirstRun=1\r\ncomPort=1\r\n";
    fs::permissions(installed, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // Both alice and alice/ZT_640HN are missing here, so seeding has to create nested folders
    // before it copies.
    const fs::path alice = seedUserSettings(qs(installed), qs(dir / "alice" / "ZT_640HN"));
    ASSERT_EQ(alice, dir / "alice" / "ZT_640HN" / "mysetup.ini");
    EXPECT_EQ(contents(alice), contents(installed));
    EXPECT_TRUE((fs::status(alice).permissions() & fs::perms::owner_write) != fs::perms::none);
    ASSERT_TRUE(QtIniStore(qs(alice)).write("language", "comPort", "7"));

    // Later runs keep Alice's file; Bob gets the default.
    EXPECT_EQ(seedUserSettings(qs(installed), qs(dir / "alice" / "ZT_640HN")), alice);
    // Seeding again did not overwrite Alice's copy: her change of comPort from 1 to 7 is still
    // there.
    EXPECT_EQ(QtIniStore(qs(alice)).read("language", "comPort"), "7");
    const fs::path bob = seedUserSettings(qs(installed), qs(dir / "bob" / "ZT_640HN"));
    EXPECT_EQ(QtIniStore(qs(bob)).read("language", "comPort"), "1");
    EXPECT_EQ(contents(installed), "[language]\r\nIsFirstRun=1\r\ncomPort=1\r\n");
}

// Here "file" is a regular file, so dir/file/ZT_640HN cannot be created, and seeding answers with
// an empty path.
TEST(SettingsFile, AUserFolderThatCannotBeMadeLeavesTheInstallationsFile) {
    TempDir dir;
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(seedUserSettings(qs(dir / "mysetup.ini"), qs(dir / "file" / "ZT_640HN")), fs::path());
}

} // namespace
} // namespace zt::test
