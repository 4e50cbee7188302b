#pragma once
// Creates the editor windows the main window shows as child windows.
#include "document/editor_host.h"

class QWidget;

namespace zt {

/// The editor window of `kind`, captioned in the current language.
QWidget* createEditor(EditorKind kind, EditorHost& host, QWidget* parent);

} // namespace zt
