// File names cross between Qt and the core without loss: a name chosen in a
// dialog (a QString) is the file the core writes, and back.
#include "base/file_io.h"
#include "base/text_qt.h"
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

} // namespace
} // namespace zt::test
