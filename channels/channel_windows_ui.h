#pragma once
// What the main window needs to host the channel windows in its document
// area, without knowing their classes.
class QWidget;

namespace zt {

class EditorHost;

/// The channel grid window (EditorKind::ChannelTable). It deletes itself when
/// closed and implements PendingEditCommitter.
QWidget* createChannelTableWindow(EditorHost& host, QWidget* parent = nullptr);
/// The channel edit window (EditorKind::ChannelEdit); likewise.
QWidget* createChannelEditWindow(EditorHost& host, QWidget* parent = nullptr);

/// showInCurrentLanguage: re-captions a window made by either factory in
/// the current language and redraws its data. Other widgets are ignored.
void reshowChannelWindow(QWidget* window);

/// Puts a window made by either factory on channel `n` (1..60) of the
/// current group: the grid's cursor on its receive frequency, or the edit
/// window's choice. Other widgets are ignored.
void goToChannel(QWidget* window, int n);

} // namespace zt
