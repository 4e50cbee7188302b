#pragma once
// IniStore on a Windows-style INI file, through QSettings.
#include "base/ini_store.h"

#include <QSettings>
#include <QString>

namespace zt {

class QtIniStore : public IniStore {
public:
    explicit QtIniStore(const QString& path);
    std::optional<std::string> read(const std::string& section, const std::string& key) const override;
    bool write(const std::string& section, const std::string& key, const std::string& value) override;

private:
    mutable QSettings m_settings;
};

} // namespace zt
