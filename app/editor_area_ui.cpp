#include "app/editor_area_ui.h"

#include "app/editor_factory_ui.h"

#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>

#include <algorithm>

namespace zt {

EditorArea::EditorArea(EditorHost& host, QWidget* parent) : m_host(host) {
    m_mdi = new QMdiArea(parent);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

EditorArea::~EditorArea() {
    // Also the windows already closed but not yet deleted.
    for (QMdiSubWindow* frame : m_mdi->findChildren<QMdiSubWindow*>())
        if (frame->widget()) frame->widget()->removeEventFilter(this);
    for (const QPointer<QMdiSubWindow>& frame : m_closing) delete frame.data();
    qDeleteAll(m_mdi->findChildren<QMdiSubWindow*>());
}

void EditorArea::showEditor(EditorKind kind) {
    QMdiSubWindow* open = m_editors[kind];
    if (open && !open->isHidden()) {
        m_mdi->setActiveSubWindow(open);
        open->raise();
        return;
    }
    QWidget* editor = createEditor(kind, m_host, nullptr);
    QMdiSubWindow* frame = m_mdi->addSubWindow(editor);
    editor->installEventFilter(this);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(m_mdi->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_editors[kind] = frame;
    frame->show();
    cascade();
}

void EditorArea::closeEditor(EditorKind kind) {
    QMdiSubWindow* open = m_editors[kind];
    m_editors.erase(kind);
    if (open) retire(open);
}

void EditorArea::closeAll() {
    m_editors.clear();
    for (QMdiSubWindow* frame : m_mdi->subWindowList()) delete frame;
}

QMdiSubWindow* EditorArea::showWindow(QWidget* window, const QIcon& icon, const QRect& place) {
    QMdiSubWindow* frame = m_mdi->addSubWindow(window);
    window->installEventFilter(this);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(icon);
    frame->resize(place.size().boundedTo(m_mdi->viewport()->size()));
    frame->move(place.topLeft());
    frame->show();
    m_mdi->setActiveSubWindow(frame);
    return frame;
}

void EditorArea::discard(QMdiSubWindow* frame) {
    if (!frame) return;
    m_mdi->removeSubWindow(frame);
    delete frame;
}

void EditorArea::cascade() {
    m_mdi->cascadeSubWindows();
    keepInside();
}

void EditorArea::tile() { m_mdi->tileSubWindows(); }

void EditorArea::keepInside() {
    // A window cascaded past the area's right or bottom edge moves back in,
    // as far as its size allows.
    const QRect area = m_mdi->viewport()->rect();
    for (QMdiSubWindow* frame : m_mdi->subWindowList()) {
        QRect r = frame->geometry();
        if (r.right() > area.right()) r.moveRight(area.right());
        if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
        r.moveTopLeft(QPoint(std::max(r.left(), 0), std::max(r.top(), 0)));
        if (r != frame->geometry()) frame->setGeometry(r);
    }
}

void EditorArea::listWindows(QMenu* menu) {
    // The windows open now (not those closed and still on their way out).
    QList<QMdiSubWindow*> open;
    for (QMdiSubWindow* frame : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (frame->isVisible() && frame->widget() && !closedFromInside(frame) && !retiring(frame)) open << frame;
    for (int i = 0; i < open.size(); ++i) {
        QMdiSubWindow* frame = open[i];
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(frame->windowTitle()));
        a->setCheckable(true);
        a->setChecked(frame == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(frame)] {
            if (frame) m_mdi->setActiveSubWindow(frame);
        });
    }
}

std::vector<EditorKind> EditorArea::openEditors() const {
    std::vector<EditorKind> kinds;
    for (QMdiSubWindow* frame : m_mdi->subWindowList(QMdiArea::CreationOrder))
        for (const auto& [kind, open] : m_editors)
            if (open == frame) kinds.push_back(kind);
    return kinds;
}

QWidget* EditorArea::editor(EditorKind kind) const {
    const auto it = m_editors.find(kind);
    return it != m_editors.end() && it->second ? it->second->widget() : nullptr;
}

QList<QWidget*> EditorArea::windows() const {
    QList<QWidget*> out;
    for (QMdiSubWindow* frame : m_mdi->subWindowList())
        if (frame->widget()) out << frame->widget();
    return out;
}

void EditorArea::commitPendingEdits() {
    for (QWidget* window : windows())
        if (auto* pending = dynamic_cast<PendingEditCommitter*>(window)) pending->commitPendingEdit();
}

bool EditorArea::eventFilter(QObject* watched, QEvent* e) {
    // A window inside a frame that closes itself (not its frame) takes its
    // frame with it, so no empty frame stays behind nor in the Window menu.
    auto* inner = qobject_cast<QWidget*>(watched);
    if (e->type() == QEvent::Hide && inner && inner->isHidden()) {
        auto* frame = qobject_cast<QMdiSubWindow*>(inner->parentWidget());
        if (frame && frame->widget() == inner && closedFromInside(frame) && !retiring(frame)) {
            for (const auto& [kind, open] : m_editors)
                if (open == frame) {
                    closeEditor(kind);
                    return false;
                }
            retire(frame);
        }
    }
    return QObject::eventFilter(watched, e);
}

bool EditorArea::closedFromInside(const QMdiSubWindow* frame) {
    // A frame minimized or rolled up hides its window too, and keeps it.
    return frame->widget() && frame->widget()->isHidden() && !frame->isMinimized() && !frame->isShaded();
}

void EditorArea::retire(QMdiSubWindow* frame) {
    std::erase_if(m_closing, [](const QPointer<QMdiSubWindow>& p) { return p.isNull(); });
    m_closing.emplace_back(frame);
    m_mdi->removeSubWindow(frame);
    frame->hide();
    frame->deleteLater();
}

bool EditorArea::retiring(const QMdiSubWindow* frame) const {
    return std::any_of(m_closing.begin(), m_closing.end(),
                       [frame](const QPointer<QMdiSubWindow>& p) { return p.data() == frame; });
}

} // namespace zt
