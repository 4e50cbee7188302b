#include "base/ini_settings_qt.h"

#include <QFileInfo>
#include <QDir>

namespace zt {
namespace {
QString keyPath(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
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
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

} // namespace zt
