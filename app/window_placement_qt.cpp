#include "app/window_placement_qt.h"

#include "app/main_captions.h"

#include <QSettings>

namespace zt {
namespace {

struct Key {
    const char* name;
    int defaultTwips;
};
constexpr Key kLeft{"MainLeft", 100};
constexpr Key kTop{"MainTop", 100};
constexpr Key kWidth{"MainWidth", 14500};
constexpr Key kHeight{"MainHeight", 10500};

} // namespace

WindowPlacementStore::WindowPlacementStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kApplicationTitle),
                                             QString::fromLatin1(kApplicationTitle))) {}

WindowPlacementStore::WindowPlacementStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

WindowPlacementStore::~WindowPlacementStore() = default;

QRect WindowPlacementStore::load() const {
    m_settings->beginGroup(QStringLiteral("Settings"));
    auto pixels = [this](const Key& key) {
        bool ok = false;
        const int twips = m_settings->value(QLatin1String(key.name), key.defaultTwips).toInt(&ok);
        return (ok ? twips : key.defaultTwips) / kTwipsPerPixel;
    };
    const QRect r(pixels(kLeft), pixels(kTop), pixels(kWidth), pixels(kHeight));
    m_settings->endGroup();
    return r;
}

void WindowPlacementStore::save(const QRect& pixels) {
    m_settings->beginGroup(QStringLiteral("Settings"));
    m_settings->setValue(QLatin1String(kLeft.name), pixels.x() * kTwipsPerPixel);
    m_settings->setValue(QLatin1String(kTop.name), pixels.y() * kTwipsPerPixel);
    m_settings->setValue(QLatin1String(kWidth.name), pixels.width() * kTwipsPerPixel);
    m_settings->setValue(QLatin1String(kHeight.name), pixels.height() * kTwipsPerPixel);
    m_settings->endGroup();
    m_settings->sync();
}

} // namespace zt
