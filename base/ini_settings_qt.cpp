#include "base/ini_settings_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zt {
namespace {
QString keyPath(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

/// Whether a value holds a password: a URL that names one
/// ("postgresql://shop:SECRET@server.local/radios", "...?password=SECRET").
bool holdsPassword(const QString& value) {
    static const QRegularExpression password(
        QStringLiteral("^\\s*[A-Za-z][A-Za-z0-9+.-]*://([^/?#@]*:[^/?#@]*@|[^#]*[?&]password=)"));
    return password.match(value).hasMatch();
}

/// The file (made empty when missing) readable and writable by its owner
/// alone; the file the settings are written into next takes its mode over.
void makeOwnerOnly(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) ::close(fd);
    else ::chmod(name.constData(), S_IRUSR | S_IWUSR);
}
} // namespace

QtIniStore::QtIniStore(const QString& path) : m_settings(path, QSettings::IniFormat) {}

std::optional<std::string> QtIniStore::read(const std::string& section, const std::string& key) const {
    const QString k = keyPath(section, key);
    if (!m_settings.contains(k)) return std::nullopt;
    const QVariant v = m_settings.value(k);
    // A value with commas comes back as a list; take it back as written.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(',')).toStdString();
    return v.toString().toStdString();
}

bool QtIniStore::write(const std::string& section, const std::string& key, const std::string& value) {
    QDir().mkpath(QFileInfo(m_settings.fileName()).absolutePath());
    m_settings.setValue(keyPath(section, key), QString::fromStdString(value));
    // A file that holds a password (a shop's store URL) is its owner's
    // alone, from before the new content reaches the disk.
    bool secret = false;
    for (const QString& k : m_settings.allKeys()) {
        const QVariant v = m_settings.value(k);
        secret = secret || holdsPassword(v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                                             : v.toString());
    }
    if (secret) makeOwnerOnly(m_settings.fileName());
    m_settings.sync();
    if (secret) makeOwnerOnly(m_settings.fileName());
    return m_settings.status() == QSettings::NoError;
}

} // namespace zt
