#include "app/wheel_focus_ui.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace zt {
namespace {

bool takesValueFromWheel(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

/// The drop-down or number box `w` is, or is part of (a spin box's text box).
QWidget* valueControl(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (takesValueFromWheel(p)) return p;
        if (p->isWindow()) break;
    }
    return nullptr;
}

} // namespace

bool WheelFocusGuard::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    if (event->type() == QEvent::Polish && takesValueFromWheel(widget) && widget->focusPolicy() == Qt::WheelFocus) {
        // The wheel does not give these the focus: a click or Tab does.
        widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel) return false;
    QWidget* control = valueControl(widget);
    if (!control || control->hasFocus()) return false;
    // The wheel scrolls what holds the control, as if it were not there.
    auto* wheel = static_cast<QWheelEvent*>(event);
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(p);
        if (!area) continue;
        const bool across = std::abs(wheel->angleDelta().x()) > std::abs(wheel->angleDelta().y());
        QScrollBar* bar = across ? area->horizontalScrollBar() : area->verticalScrollBar();
        if (bar && bar->maximum() > bar->minimum()) {
            QCoreApplication::sendEvent(bar, event);
            return true;
        }
    }
    return true;
}

} // namespace zt
