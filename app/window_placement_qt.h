#pragma once
// The main window's placement in the per-user settings store: application
// "ZT_640HN", group "Settings", keys MainLeft, MainTop, MainWidth and
// MainHeight, all in twips (15 twips a pixel). Each scale factor of the
// screen keeps a placement of its own (MainLeft_x2, ... at a scale factor of
// 2), so that a window sized on a large screen does not open too large on
// a small one; the keys without a suffix are those of scale factor 1.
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

    /// The placement stored for the scale factor `scale`, in pixels; the
    /// defaults (100, 100, 14500, 10500 twips) for keys never written.
    QRect load(qreal scale = 1) const;
    void save(const QRect& pixels, qreal scale = 1);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace zt
