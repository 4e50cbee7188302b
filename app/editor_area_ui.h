#pragma once
// The main window's document area and the windows inside it: at most one
// editor of each kind, opened for the main window as their host, and any
// other window shown there (the comparison). It keeps them wholly inside the
// area when it cascades, tiles them, lists them in the Window menu and closes
// them; a window that closes itself takes its frame with it.
//
// It never shows anything on its own: the main window's menus and the
// commands call it.
#include "document/editor_host.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <vector>

class QIcon;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QRect;

namespace zt {

class EditorArea final : public QObject {
public:
    /// The area is made as a child of `parent`; the editors get `host`.
    EditorArea(EditorHost& host, QWidget* parent);
    /// The windows go before the area: an editor stores its last entry on
    /// its way out and still needs its host.
    ~EditorArea() override;

    QMdiArea* widget() const { return m_mdi; }

    /// Brings the editor of `kind` to the front, or opens it and cascades.
    void showEditor(EditorKind kind);
    /// Closes the editor of `kind`, if open. It goes once the current event
    /// is over: an editor may close itself from one of its own buttons.
    void closeEditor(EditorKind kind);
    /// Closes every window of the document at once, so that an entry an
    /// editor stores on its way out reaches the document before a command
    /// replaces it. A window that outlives the document stays.
    void closeAll();
    /// Window > Close All Windows: closeAll, then the windows that outlive
    /// the document are asked to close (one may ask or wait first).
    void closeEveryWindow();
    /// Shows a window that is no editor at `place` (its size bounded by the
    /// area), in front. Its frame is returned; deleting it closes the window.
    /// `outlivesDocument`: no document's window (the bench), which a new
    /// document leaves open.
    QMdiSubWindow* showWindow(QWidget* window, const QIcon& icon, const QRect& place, bool outlivesDocument = false);
    /// Removes a window shown by showWindow at once.
    void discard(QMdiSubWindow* frame);

    /// Window > Cascade; every window then lies wholly inside the area, as
    /// far as its size allows.
    void cascade();
    /// Window > Tile.
    void tile();
    /// Adds one checkable item per open window to the Window menu, the
    /// active one checked; choosing it brings that window to the front.
    void listWindows(QMenu* menu);

    /// The open editors, oldest first.
    std::vector<EditorKind> openEditors() const;
    /// The editor window of `kind`, or null.
    QWidget* editor(EditorKind kind) const;
    /// The windows of the area, editors and others.
    QList<QWidget*> windows() const;
    /// Entries still being typed in the open windows reach the document.
    void commitPendingEdits();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The window inside `frame` closed itself, not its frame.
    static bool closedFromInside(const QMdiSubWindow* frame);
    /// Takes `frame` out of the area now and deletes it later.
    void retire(QMdiSubWindow* frame);
    bool retiring(const QMdiSubWindow* frame) const;
    void keepInside();

    EditorHost& m_host;
    QMdiArea* m_mdi = nullptr;
    std::map<EditorKind, QPointer<QMdiSubWindow>> m_editors;
    /// Frames of windows that outlive the document.
    std::vector<QPointer<QMdiSubWindow>> m_lasting;
    /// Window > Tile put rows below the area's bottom: they are scrolled
    /// to, not moved back in, until the windows are placed again.
    bool m_tiledPastBottom = false;
    /// Frames closed, deleted once the current event is over.
    std::vector<QPointer<QMdiSubWindow>> m_closing;
};

} // namespace zt
