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

/// The key of `key` at a scale factor: "MainLeft", "MainLeft_x2", "MainLeft_x1.5".
QString keyAt(const Key& key, qreal scale) {
    const QString name = QLatin1String(key.name);
    return qFuzzyCompare(scale, 1.0) ? name : name + QStringLiteral("_x") + QString::number(scale);
}

} // namespace

WindowPlacementStore::WindowPlacementStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kApplicationTitle),
                                             QString::fromLatin1(kApplicationTitle))) {}

WindowPlacementStore::WindowPlacementStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

WindowPlacementStore::~WindowPlacementStore() = default;

QRect WindowPlacementStore::load(qreal scale) const {
    m_settings->beginGroup(QStringLiteral("Settings"));
    auto pixels = [this, scale](const Key& key) {
        bool ok = false;
        const int twips = m_settings->value(keyAt(key, scale), key.defaultTwips).toInt(&ok);
        return (ok ? twips : key.defaultTwips) / kTwipsPerPixel;
    };
    const QRect r(pixels(kLeft), pixels(kTop), pixels(kWidth), pixels(kHeight));
    m_settings->endGroup();
    return r;
}

void WindowPlacementStore::save(const QRect& pixels, qreal scale) {
    m_settings->beginGroup(QStringLiteral("Settings"));
    m_settings->setValue(keyAt(kLeft, scale), pixels.x() * kTwipsPerPixel);
    m_settings->setValue(keyAt(kTop, scale), pixels.y() * kTwipsPerPixel);
    m_settings->setValue(keyAt(kWidth, scale), pixels.width() * kTwipsPerPixel);
    m_settings->setValue(keyAt(kHeight, scale), pixels.height() * kTwipsPerPixel);
    m_settings->endGroup();
    m_settings->sync();
}

} // namespace zt
