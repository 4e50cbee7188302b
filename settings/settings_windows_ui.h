#pragma once
// How the main window opens the settings windows.
#include "document/editor_host.h"
#include "settings/embedded_message.h"

class QWidget;

namespace zt {

/// The optional features window (also a PendingEditCommitter).
QWidget* createOptionFeaturesWindow(EditorHost& host, QWidget* parent);
/// The local information window (also a PendingEditCommitter).
QWidget* createLocalInformationWindow(EditorHost& host, QWidget* parent);
/// Shows the document's values again in a window made by either factory
/// (after an undo); other widgets are ignored.
void reshowSettingsWindow(QWidget* window);
/// Shows the embedded message view for a record, modally, and returns when
/// it is closed.
void showEmbeddedMessage(const RmgRecord& record, const std::string& bandText, Language language, QWidget* parent);

} // namespace zt
