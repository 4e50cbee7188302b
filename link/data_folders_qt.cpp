#include "link/data_folders_qt.h"

#include "base/text_qt.h"
#include "link/image_backups.h"

#include <QStandardPaths>
#include <ctime>

namespace zt::link {

QString imageBackupFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/ZT_640HN/ZT_640HN/backups");
}

void keepImageBackup(const unsigned char* image, std::size_t size) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    saveImageBackup(toPath(imageBackupFolder()), std::span(image, size), local);
}

} // namespace zt::link
