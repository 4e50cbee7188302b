#include "app/palette_ui.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace zt {
namespace {

/// Fusion outlines a check box or a radio button a little darker than the
/// window, which a dark window swallows: an unticked box, in a window, a
/// list or a menu, would not show at all. The box gets an outline half way
/// between the window and its text.
class DarkFusionStyle final : public QProxyStyle {
public:
    DarkFusionStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) return;
        const QColor window = option->palette.color(QPalette::Window);
        const QColor text = option->palette.color(QPalette::WindowText);
        const QColor outline((window.red() + text.red()) / 2, (window.green() + text.green()) / 2,
                             (window.blue() + text.blue()) / 2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->translate(0.5, 0.5);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        const QRect box = option->rect.adjusted(0, 0, -1, -1);
        if (element == PE_IndicatorRadioButton) painter->drawEllipse(box);
        else painter->drawRect(box);
        painter->restore();
    }
};

} // namespace

std::optional<PaletteChoice> paletteChoiceFromText(const QString& text) {
    if (text == QLatin1String("desktop")) return PaletteChoice::Desktop;
    if (text == QLatin1String("light")) return PaletteChoice::Light;
    if (text == QLatin1String("dark")) return PaletteChoice::Dark;
    return std::nullopt;
}

QPalette darkPalette() {
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor text(232, 232, 232);
    const QColor disabledText(150, 150, 150);
    const QColor highlight(42, 130, 218);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(60, 60, 60));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(255, 110, 110));
    p.setColor(QPalette::Link, QColor(110, 170, 240));
    p.setColor(QPalette::LinkVisited, QColor(180, 140, 240));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(90, 90, 90));
    p.setColor(QPalette::Midlight, QColor(70, 70, 70));
    p.setColor(QPalette::Mid, QColor(45, 45, 45));
    p.setColor(QPalette::Dark, QColor(30, 30, 30));
    p.setColor(QPalette::Shadow, QColor(15, 15, 15));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}

void applyPaletteChoice(QApplication& application, PaletteChoice choice) {
    if (choice == PaletteChoice::Desktop) return;
    if (choice == PaletteChoice::Dark) QApplication::setStyle(new DarkFusionStyle);
    else QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    application.setPalette(choice == PaletteChoice::Dark ? darkPalette() : QApplication::style()->standardPalette());
}

double contrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor warningTextColour(const QPalette& palette) {
    const QColor deep(0xC0, 0x00, 0x00);
    const QColor light(0xFF, 0x8A, 0x8A);
    for (QPalette::ColorRole row : {QPalette::Base, QPalette::AlternateBase})
        if (contrastRatio(deep, palette.color(row)) < 4.5) return light;
    return deep;
}

} // namespace zt
