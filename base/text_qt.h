#pragma once
// Texts of the core (UTF-8) as Qt strings, and file names between Qt and the
// core without a lossy conversion (UTF-16 names on Windows, the file
// system's bytes elsewhere).
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <string>

namespace zt {

inline QString qs(const char* s) { return QString::fromUtf8(s); }
inline QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

inline std::filesystem::path toPath(const QString& name) { return QFileInfo(name).filesystemFilePath(); }
inline QString fromPath(const std::filesystem::path& path) { return QFileInfo(path).filePath(); }

} // namespace zt
