#pragma once
// The toolbar pictures that no standard icon covers, drawn at start-up.
#include <QIcon>

namespace zt {

enum class ToolbarPicture { Printer, ReadRadio, WriteRadio, Port };

/// A 24 × 24 picture, drawn for scale factors 1, 2 and 3, its outline in
/// the colour of the window's text (light on a dark toolbar).
QIcon toolbarIcon(ToolbarPicture picture);

} // namespace zt
