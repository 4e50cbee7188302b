#include "app/editor_area_ui.h"

#include "app/editor_factory_ui.h"

#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <numeric>
#include <vector>

namespace zt {

namespace {

/// The largest size a frame can take: its window's maximum and the frame around it.
QSize largestFrameSize(const QMdiSubWindow* frame) {
    const QWidget* inner = frame->widget();
    if (!inner) return frame->maximumSize();
    const QSize around = frame->size() - inner->size();
    const QSize max = inner->maximumSize();
    return QSize(max.width() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : max.width() + around.width(),
                 max.height() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : max.height() + around.height())
        .boundedTo(frame->maximumSize());
}

/// The size a frame's window asks for now: a layout keeps the sizes its
/// parts asked for before, and a part that scrolls its content does not say
/// when that content grew (its captions set, another language).
QSize wantedFrameSize(const QMdiSubWindow* frame) {
    for (QScrollArea* part : frame->findChildren<QScrollArea*>()) part->updateGeometry();
    return frame->sizeHint();
}

QSize smallestFrameSize(const QMdiSubWindow* frame) {
    return frame->minimumSizeHint().expandedTo(frame->minimumSize());
}

/// `wanted` within `room`; cut short in height, the window is wider by a
/// scroll bar, so that its content scrolls up and down only.
QSize sizeWithin(const QMdiSubWindow* frame, QSize wanted, const QSize& room) {
    if (wanted.height() > room.height())
        wanted.rwidth() += frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, frame);
    return wanted.boundedTo(room).expandedTo(smallestFrameSize(frame));
}


} // namespace

EditorArea::EditorArea(EditorHost& host, QWidget* parent) : m_host(host) {
    m_mdi = new QMdiArea(parent);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The area shrinks (the main window made smaller, its first layout on a
    // small screen): the windows stay inside it.
    m_mdi->viewport()->installEventFilter(this);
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
    // As large as it wants, as far as the area has room, once the sizes its
    // captions ask for are known.
    frame->ensurePolished();
    frame->resize(sizeWithin(frame, wantedFrameSize(frame), m_mdi->viewport()->size()));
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
    std::erase_if(m_lasting, [](const QPointer<QMdiSubWindow>& p) { return p.isNull(); });
    for (QMdiSubWindow* frame : m_mdi->subWindowList())
        if (std::find(m_lasting.begin(), m_lasting.end(), frame) == m_lasting.end()) delete frame;
}

void EditorArea::closeEveryWindow() {
    closeAll();
    for (const QPointer<QMdiSubWindow>& frame : std::vector(m_lasting))
        if (frame) frame->close();
}

QMdiSubWindow* EditorArea::showWindow(QWidget* window, const QIcon& icon, const QRect& place, bool outlivesDocument) {
    QMdiSubWindow* frame = m_mdi->addSubWindow(window);
    if (outlivesDocument) m_lasting.emplace_back(frame);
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
    m_tiledPastBottom = false;
    m_mdi->cascadeSubWindows();
    // Each window as large as it wants from where the cascade put it, as far
    // as the area has room, and never smaller than it can be.
    const QSize area = m_mdi->viewport()->size();
    for (QMdiSubWindow* frame : m_mdi->subWindowList()) {
        frame->resize(sizeWithin(frame, wantedFrameSize(frame), area));
    }
    keepInside();
}


namespace {

/// Shares `room` among parts that want `wanted` and need at least `least`:
/// each gets what it wants when there is room for all (and an equal share of
/// what is left), else its least and a share of the rest in proportion to
/// what it wants beyond that.
std::vector<int> share(int room, const std::vector<int>& least, const std::vector<int>& wanted) {
    const int leastSum = std::accumulate(least.begin(), least.end(), 0);
    const int wantedSum = std::accumulate(wanted.begin(), wanted.end(), 0);
    std::vector<int> out(least.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (wantedSum <= room) out[i] = wanted[i] + (room - wantedSum) / static_cast<int>(out.size());
        else if (leastSum >= room || wantedSum == leastSum) out[i] = least[i];
        else out[i] = least[i] + (wanted[i] - least[i]) * (room - leastSum) / (wantedSum - leastSum);
    }
    return out;
}

} // namespace

void EditorArea::tile() {
    struct Window {
        QMdiSubWindow* frame;
        QSize least;  ///< its smallest useful size
        QSize wanted; ///< its own size, as far as the area and the window allow
    };
    m_tiledPastBottom = false;
    // The whole inside of the area, whatever scroll bars show now.
    const QSize area = m_mdi->contentsRect().size();
    std::vector<Window> windows;
    for (QMdiSubWindow* frame : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!frame->isVisible() || frame->isMinimized() || retiring(frame)) continue;
        if (frame->isMaximized()) frame->showNormal();
        const QSize least = smallestFrameSize(frame);
        windows.push_back({frame, least, wantedFrameSize(frame).boundedTo(area).boundedTo(largestFrameSize(frame)).expandedTo(least)});
    }
    if (windows.empty()) return;
    // Rows of windows side by side, in the order they were opened: a window
    // goes beside the last one while the row has room for both at `width`
    // (their own width, or their smallest), else it starts the next row.
    using Rows = std::vector<std::vector<const Window*>>;
    const auto rowsOf = [&windows](int room, bool smallest) {
        Rows rows;
        int rowWidth = 0;
        for (const Window& w : windows) {
            const int width = smallest ? w.least.width() : w.wanted.width();
            if (rows.empty() || rowWidth + width > room) {
                rows.emplace_back();
                rowWidth = 0;
            }
            rows.back().push_back(&w);
            rowWidth += width;
        }
        return rows;
    };
    const auto leastHeight = [](const Rows& rows) {
        int sum = 0;
        for (const auto& row : rows) {
            int least = 0;
            for (const Window* w : row) least = std::max(least, w->least.height());
            sum += least;
        }
        return sum;
    };
    // At their own widths if the rows then fit the height, else more to a
    // row at their smallest widths; when even those do not fit, the area
    // scrolls down to the last rows (its scroll bar takes a little width).
    int width = area.width();
    Rows rows = rowsOf(width, false);
    if (leastHeight(rows) > area.height()) rows = rowsOf(width, true);
    if (leastHeight(rows) > area.height()) {
        width -= m_mdi->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_mdi);
        rows = rowsOf(width, true);
        m_tiledPastBottom = true;
    }
    // The height among the rows, each row's width among its windows.
    std::vector<int> leastHeights, wantedHeights;
    for (const auto& row : rows) {
        int least = 0, wanted = 0;
        for (const Window* w : row) {
            least = std::max(least, w->least.height());
            wanted = std::max(wanted, w->wanted.height());
        }
        leastHeights.push_back(least);
        wantedHeights.push_back(wanted);
    }
    const std::vector<int> heights = share(area.height(), leastHeights, wantedHeights);
    // Scrolled to the top, so that the first row starts at the top.
    m_mdi->verticalScrollBar()->setValue(0);
    m_mdi->horizontalScrollBar()->setValue(0);
    int y = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<int> leastWidths, wantedWidths;
        for (const Window* w : rows[r]) {
            leastWidths.push_back(w->least.width());
            wantedWidths.push_back(w->wanted.width());
        }
        const std::vector<int> widths = share(width, leastWidths, wantedWidths);
        int x = 0;
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            QMdiSubWindow* frame = rows[r][i]->frame;
            const QSize size = QSize(widths[i], heights[r]).boundedTo(largestFrameSize(frame)).expandedTo(rows[r][i]->least);
            frame->setGeometry(QRect(QPoint(x, y), size));
            x += widths[i];
        }
        y += heights[r];
    }
}

void EditorArea::keepInside() {
    // Tiled rows that go past the bottom stay where they are: the area
    // scrolls down to them.
    if (m_tiledPastBottom) return;
    // A window cascaded past the area's right or bottom edge moves back in,
    // as far as its size allows.
    const QRect area = m_mdi->viewport()->rect();
    for (QMdiSubWindow* frame : m_mdi->subWindowList()) {
        QRect r = frame->geometry();
        // Larger than the area: as small as the window can be, no smaller.
        r.setSize(r.size().boundedTo(area.size()).expandedTo(smallestFrameSize(frame)));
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
    if (watched == m_mdi->viewport()) {
        if (e->type() == QEvent::Resize) keepInside();
        return false;
    }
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
