#pragma once
// Texts of the core (UTF-8) as Qt strings, and file names between Qt and the
// core without a lossy conversion (UTF-16 names on Windows, the file
// system's bytes elsewhere).
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <string>

namespace zt {

inline QString qs(const char* s) { return QString::fromUtf8(s); }
inline QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

/// The file a Qt name (a file dialog's choice, a setting) stands for: the
/// bytes Qt itself opens it by (QFile::encodeName), so that the core reads
/// and writes the very file the user chose.
inline std::filesystem::path toPath(const QString& name) {
#ifdef _WIN32
    return QFileInfo(name).filesystemFilePath();
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}
inline QString fromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QFileInfo(path).filePath();
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

} // namespace zt
