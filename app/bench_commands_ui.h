#pragma once
// Program > Bench…: the bench window in the document area, one at a time,
// brought to the front when open. It is no window of the document: it writes
// its own copy of the file, and a new or another document leaves it running.
// What would leave its radios half-written (a command replacing the document,
// a transfer, the end of the program) asks first.
#include "base/language.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class QMdiSubWindow;

namespace zt {

class BenchWindow;
class DesktopHistory;
class EditorArea;
class EditorHost;
class FileDialogs;
class IniStore;

class BenchCommands {
public:
    /// `devices`: ports offered ticked beside the system's (the demo's radios);
    /// `recorded`: called after each radio the bench recorded in `history`.
    /// `settings`: where the window keeps its choices between runs.
    BenchCommands(EditorHost& host, EditorArea& area, FileDialogs& dialogs, DesktopHistory* history,
                  IniStore* settings, QStringList devices, std::function<void()> recorded);

    /// Program > Bench…
    void showBench();
    /// The bench window, or null.
    BenchWindow* window() const;
    void applyCaptions(Language language);
    /// The document changed: the window's line on what Start writes follows.
    void documentChanged();

    /// The bench runs (its window is open and started).
    bool running() const;
    /// Before a command that replaces the document: while the bench writes
    /// radios, asks whether to stop it and leave them half-written (default
    /// No); Yes stops it as Stop does and waits until the radios are
    /// recorded. False when the user keeps it writing: the command does nothing.
    bool stopIfWriting();
    /// The program ends: the bench stops, asking nothing, once every radio
    /// under way is recorded.
    void stopAndWait();
    /// A station of the bench has `port` open.
    bool holdsPort(const QString& port) const;

private:
    EditorHost& m_host;
    EditorArea& m_area;
    FileDialogs& m_dialogs;
    DesktopHistory* m_history;
    IniStore* m_settings;
    QStringList m_devices;
    std::function<void()> m_recorded;
    QPointer<QMdiSubWindow> m_frame;
};

} // namespace zt
