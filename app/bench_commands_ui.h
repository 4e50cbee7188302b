#pragma once
// Program > Bench…: the bench window in the document area, one at a time,
// brought to the front when open.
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

class BenchCommands {
public:
    /// `devices`: ports offered ticked beside the system's (the demo's radios);
    /// `recorded`: called after each radio the bench recorded in `history`.
    BenchCommands(EditorHost& host, EditorArea& area, FileDialogs& dialogs, DesktopHistory* history,
                  QStringList devices, std::function<void()> recorded);

    /// Program > Bench…
    void showBench();
    /// The bench window, or null.
    BenchWindow* window() const;

private:
    EditorHost& m_host;
    EditorArea& m_area;
    FileDialogs& m_dialogs;
    DesktopHistory* m_history;
    QStringList m_devices;
    std::function<void()> m_recorded;
    QPointer<QMdiSubWindow> m_frame;
};

} // namespace zt
