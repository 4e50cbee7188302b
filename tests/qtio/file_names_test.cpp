// File names cross between Qt and the core without loss: a name chosen in a
// dialog (a QString) is the file the core writes, and back.
#include "base/file_io.h"
#include "base/text_qt.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zt::test {
namespace {

TEST(FileNames, AQtNameIsTheFileTheCoreWrites) {
    TempDir dir;
    const QString folder = fromPath(dir.path());
    for (const QString name : {QStringLiteral("车台 ü.dat"), QStringLiteral("plain.dat"), QStringLiteral("Ω µ €.img")}) {
        SCOPED_TRACE(name.toStdString());
        const QString full = QDir(folder).filePath(name);
        const std::filesystem::path path = toPath(full);
        ASSERT_TRUE(writeFileAtomically(path, "x"));
        EXPECT_TRUE(QFile::exists(full));
        EXPECT_EQ(fromPath(path), full);
        EXPECT_EQ(pathText(path.filename()), name.toStdString());
    }
}

TEST(FileNames, TheDesktopsOpenAndSaveTakeTheDialogsNameByteForByte) {
    TempDir dir;
    const QString folder = fromPath(dir.path());
    for (const QString name : {QStringLiteral("radio\u00E9.dat"), QStringLiteral("\u8F66\u53F0.dat"),
                               QStringLiteral("a \u00A0b.dat")}) {
        SCOPED_TRACE(name.toStdString());
        // What the file dialog hands over, as Qt itself would open it.
        const QString chosen = QDir(folder).filePath(name);
        const std::filesystem::path path = toPath(chosen);
        EXPECT_EQ(path.native(), QFile::encodeName(chosen).toStdString());

        Workspace ws;
        startNewDocument(ws, InstallPaths{dir.path(), "V310"}, "20261212");
        ScriptedPrompter prompter;
        ASSERT_TRUE(saveDataFile(path, ws, "V310", prompter));
        EXPECT_EQ(QFileInfo(chosen).size(), 14536);
        Workspace opened;
        EXPECT_EQ(openDataFile(toPath(chosen), opened, VersionTable{.unreadable = true}, "V310", prompter).outcome,
                  OpenOutcome::Opened);
        EXPECT_EQ(prompter.problems(), "");
        EXPECT_EQ(fromPath(opened.filePath), chosen);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

} // namespace
} // namespace zt::test
