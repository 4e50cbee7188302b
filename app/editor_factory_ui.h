#pragma once
// Creates the editor windows the main window shows as child windows.
#include "document/editor_host.h"

#include <QString>

class QWidget;

namespace zt {

/// The editor window of `kind`, captioned in the current language. Windows not
/// yet available come as a plain window with the editor's title.
QWidget* createEditor(EditorKind kind, EditorHost& host, QWidget* parent);

/// The editor's title in a language (its menu item without the accelerator).
QString editorTitle(EditorKind kind, Language language);

} // namespace zt
