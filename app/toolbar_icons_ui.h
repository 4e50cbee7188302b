#pragma once
// The toolbar pictures that no standard icon covers, drawn at start-up.
#include <QIcon>

namespace zt {

enum class ToolbarPicture { Printer, ReadRadio, WriteRadio, Port };

/// A 24 × 24 picture.
QIcon toolbarIcon(ToolbarPicture picture);

} // namespace zt
