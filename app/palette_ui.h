#pragma once
// The colours the desktop program is drawn in: the desktop's own (its theme's
// palette, the default), or the Fusion style with a light or a dark palette
// chosen with --palette. Every text stays readable on its background.
#include <QPalette>
#include <QString>

#include <optional>

class QApplication;

namespace zt {

enum class PaletteChoice { Desktop, Light, Dark };

/// "desktop", "light" or "dark"; nothing for any other text.
std::optional<PaletteChoice> paletteChoiceFromText(const QString& text);
/// Fusion with the light or dark palette; Desktop leaves the style and
/// palette the platform gave.
void applyPaletteChoice(QApplication& application, PaletteChoice choice);
/// Light text on dark grey, a blue highlight.
QPalette darkPalette();
/// How far apart two colours are for the eye (1 the same, 21 black on white).
double contrastRatio(const QColor& a, const QColor& b);
/// The red of rows that warn (a half-written radio, a failed one): deep red
/// on a light list, a light red on a dark one, readable on both of the
/// list's row colours.
QColor warningTextColour(const QPalette& palette);

} // namespace zt
