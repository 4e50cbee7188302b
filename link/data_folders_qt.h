#pragma once
#include <QString>

#include <cstddef>

namespace zt::link {

/// Where every read of the whole radio keeps the raw image it read, shared by
/// the desktop program and the command line: <user data>/ZT_640HN/backups
/// (the folder of earlier versions, ZT_640HN/ZT_640HN/backups, moves there).
QString imageBackupFolder();

/// Keeps `image` in imageBackupFolder() under the current local time.
void keepImageBackup(const unsigned char* image, std::size_t size);

} // namespace zt::link
