#include "link/data_folders_qt.h"

#include "base/text_qt.h"
#include "link/image_backups.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <ctime>

namespace zt::link {

QString imageBackupFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = data + QStringLiteral("/ZT_640HN/backups");
    // Earlier versions kept the backups one folder deeper, under a doubled
    // name: they move here once, as a whole.
    const QString earlier = data + QStringLiteral("/ZT_640HN/ZT_640HN/backups");
    if (!QFileInfo::exists(folder) && QFileInfo(earlier).isDir()) QDir().rename(earlier, folder);
    return folder;
}

void keepImageBackup(const unsigned char* image, std::size_t size) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    saveImageBackup(toPath(imageBackupFolder()), std::span(image, size), local);
}

} // namespace zt::link
