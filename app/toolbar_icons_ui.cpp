#include "app/toolbar_icons_ui.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QPixmap>

namespace zt {

namespace {

/// The picture drawn in 24 x 24 units, `scale` pixels a unit; its outline in
/// the colour of the window's text, so that it shows on a light and on a
/// dark toolbar.
QPixmap drawPicture(ToolbarPicture picture, qreal scale) {
    QPixmap pixmap(QSize(24, 24) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QApplication::palette().color(QPalette::WindowText), 1.2));
    auto arrow = [&p](bool up, QColor colour) {
        QPainterPath path;
        if (up) {
            path.moveTo(18, 2); path.lineTo(23, 8); path.lineTo(20, 8); path.lineTo(20, 13);
            path.lineTo(16, 13); path.lineTo(16, 8); path.lineTo(13, 8); path.closeSubpath();
        } else {
            path.moveTo(18, 14); path.lineTo(23, 8); path.lineTo(20, 8); path.lineTo(20, 2);
            path.lineTo(16, 2); path.lineTo(16, 8); path.lineTo(13, 8); path.closeSubpath();
        }
        p.fillPath(path, colour);
    };
    auto radio = [&p] {
        p.setBrush(QColor(70, 70, 80));
        p.drawRoundedRect(QRectF(2, 10, 17, 11), 2, 2);
        p.setBrush(QColor(150, 220, 150));
        p.drawRect(QRectF(4, 12, 8, 4));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(5, 10), QPointF(5, 3));
    };
    switch (picture) {
    case ToolbarPicture::Printer:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 2, 12, 8));
        p.setBrush(QColor(120, 120, 130));
        p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 15, 12, 7));
        break;
    case ToolbarPicture::ReadRadio:
        radio();
        arrow(false, QColor(30, 110, 200));
        break;
    case ToolbarPicture::WriteRadio:
        radio();
        arrow(true, QColor(200, 70, 30));
        break;
    case ToolbarPicture::Port: {
        p.setBrush(QColor(90, 120, 160));
        QPolygonF shell({QPointF(2, 7), QPointF(22, 7), QPointF(19, 17), QPointF(5, 17)});
        p.drawPolygon(shell);
        p.setBrush(Qt::white);
        for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(6 + i * 3, 10.5), 0.9, 0.9);
        for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(7.5 + i * 3, 14), 0.9, 0.9);
        break;
    }
    }
    p.end();
    return pixmap;
}

} // namespace

QIcon toolbarIcon(ToolbarPicture picture) {
    // Sharp at a scale factor of 1, 2 and in between.
    QIcon icon;
    for (const qreal scale : {1.0, 2.0, 3.0}) icon.addPixmap(drawPicture(picture, scale));
    return icon;
}

} // namespace zt
