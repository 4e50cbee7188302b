#pragma once
// The main window's placement in the per-user settings store: application
// "ZT_640HN", group "Settings", keys MainLeft, MainTop, MainWidth and
// MainHeight, all in twips (15 twips a pixel).
#include <QRect>
#include <QString>

#include <memory>

class QSettings;

namespace zt {

inline constexpr int kTwipsPerPixel = 15;

class WindowPlacementStore {
public:
    /// The per-user store of the platform.
    WindowPlacementStore();
    /// An INI file instead (tests).
    explicit WindowPlacementStore(const QString& iniPath);
    ~WindowPlacementStore();

    /// The stored placement in pixels; the defaults (100, 100, 14500, 10500
    /// twips) for keys never written.
    QRect load() const;
    void save(const QRect& pixels);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace zt
