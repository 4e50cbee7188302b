#pragma once
// The mouse wheel over a drop-down list or a number box changes its value
// only when that control has the keyboard focus (it was clicked or tabbed
// into); otherwise the wheel scrolls the window that holds it, so that
// scrolling down a long window never changes a setting on the way. Watches
// every widget of the application once installed on it.
#include <QObject>

namespace zt {

class WheelFocusGuard final : public QObject {
public:
    explicit WheelFocusGuard(QObject* parent = nullptr) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zt
