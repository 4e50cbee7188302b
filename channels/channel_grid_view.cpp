#include "channels/channel_grid_view.h"

#include "base/text_qt.h"
#include "channels/channel_captions.h"
#include "channels/channel_store.h"
#include "channels/channel_table_model.h"
#include "channels/frequency_delegate.h"
#include "channels/switch_delegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace zt {
namespace {

constexpr int kRowHeight = 22;
constexpr int kVisibleRows = 16;
/// Where the screen has no room for more.
constexpr int kFewestRows = 6;
/// Room around a cell's text.
constexpr int kCellPadding = 10;

} // namespace

ChannelGridView::ChannelGridView(ChannelTableModel& model, QWidget* parent) : QTableView(parent), m_model(model) {
    setObjectName(QStringLiteral("channelGrid"));
    setModel(&m_model);
    m_frequencyDelegate = new FrequencyDelegate(this);
    m_switchDelegate = new SwitchDelegate(this);
    for (int c : {kFieldRxFrequency, kFieldTxFrequency}) setItemDelegateForColumn(c, m_frequencyDelegate);
    for (int c = kFieldBusy; c <= kFieldScan; ++c) setItemDelegateForColumn(c, m_switchDelegate);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { showChangeInOpenEditor(from, to); });
}

QSize ChannelGridView::sizeHint() const {
    // The header and fifteen rows whole, the sixteenth begun.
    return {m_allColumns, kRowHeight * kVisibleRows};
}

QSize ChannelGridView::minimumSizeHint() const {
    return {m_firstColumns, horizontalHeader()->sizeHint().height() + kRowHeight * kFewestRows + 2 * frameWidth() +
                                horizontalScrollBar()->sizeHint().height()};
}

void ChannelGridView::setRefusedKeyHandler(std::function<void()> refused) {
    m_frequencyDelegate->setRefusedKeyHandler(std::move(refused));
}

void ChannelGridView::commitOpenEditor() {
    if (QWidget* editor = openEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ChannelGridView::dropOpenEditor() {
    if (QWidget* editor = openEditor()) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

QWidget* ChannelGridView::openEditor() const {
    const ChannelCellDelegate* d = openDelegate();
    return d ? d->openEditor() : nullptr;
}

QModelIndex ChannelGridView::openIndex() const {
    const ChannelCellDelegate* d = openDelegate();
    return d ? d->openIndex() : QModelIndex();
}

const ChannelCellDelegate* ChannelGridView::openDelegate() const {
    if (state() != EditingState) return nullptr;
    for (const ChannelCellDelegate* d : {static_cast<ChannelCellDelegate*>(m_frequencyDelegate),
                                         static_cast<ChannelCellDelegate*>(m_switchDelegate)})
        if (QWidget* editor = d->openEditor(); editor && editor->isVisible()) return d;
    return nullptr;
}

void ChannelGridView::showChangeInOpenEditor(const QModelIndex& from, const QModelIndex& to) {
    const ChannelCellDelegate* delegate = openDelegate();
    const QModelIndex at = delegate ? delegate->openIndex() : QModelIndex();
    // Not while the editor itself is being stored: it is about to close.
    if (!at.isValid() || m_model.storing() || at.row() < from.row() || at.row() > to.row()) return;
    delegate->setEditorData(delegate->openEditor(), at);
}

std::pair<int, int> ChannelGridView::nextCell(int row, int column, bool backwards, bool nextLine) const {
    const int below = row + 1 >= kChannelsPerGroup ? 0 : row + 1;
    const int above = row == 0 ? kChannelsPerGroup - 1 : row - 1;
    if (backwards) {
        if (column <= kFieldRxFrequency) return {above, kFieldScan};
        return {row, column - 1};
    }
    // A row without a channel has nothing but its receive frequency.
    if (nextLine || column >= kFieldScan || (column <= kFieldRxFrequency && !m_model.hasChannel(row)))
        return {below, kFieldRxFrequency};
    return {row, std::max(column + 1, static_cast<int>(kFieldRxFrequency))};
}

void ChannelGridView::sizeColumns() {
    const QFontMetrics cells(font());
    const QFontMetrics header(horizontalHeader()->font());
    auto widest = [](const QFontMetrics& fm, std::initializer_list<QString> texts) {
        int w = 0;
        for (const QString& t : texts) w = std::max(w, fm.horizontalAdvance(t));
        return w;
    };
    auto captionWidth = [&](const QFontMetrics& fm, const Caption& c) { return widest(fm, {qs(c.en), qs(c.zh)}); };
    auto dropDownWidth = [&](int textWidth) {
        QStyleOptionComboBox option;
        option.initFrom(this);
        return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(textWidth, cells.height()), this).width();
    };
    int total = 0;
    int first = 0;
    for (int c = 0; c < ChannelTableModel::kColumns; ++c) {
        int w = captionWidth(header, ChannelTableModel::columnCaption(c)) + kCellPadding;
        if (c == kFieldChannelNumber) w = std::max(w, cells.horizontalAdvance(QStringLiteral("60")) + kCellPadding);
        else if (c <= kFieldTxFrequency) w = std::max(w, cells.horizontalAdvance(QStringLiteral("00.000000")) + kCellPadding);
        else if (c == kFieldScan)
            w = std::max(w, dropDownWidth(std::max(captionWidth(cells, kScanDelCaption), captionWidth(cells, kScanAddCaption))));
        else
            w = std::max(w, dropDownWidth(std::max(captionWidth(cells, kSwitchOffCaption), captionWidth(cells, kSwitchOnCaption))));
        setColumnWidth(c, w);
        total += w;
        if (c <= kFieldTxFrequency) first += w;
    }
    const int around = verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    m_allColumns = total + around;
    m_firstColumns = first + around;
    updateGeometry();
}

QModelIndex ChannelGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action != MoveNext && action != MovePrevious) return QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    const auto [row, column] = nextCell(std::max(0, current.row()), current.column(), action == MovePrevious, m_nextLine);
    return model()->index(row, column);
}

bool ChannelGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!index.isValid() || index.column() < kFieldRxFrequency) return false;
    if (trigger == CurrentChanged && m_selecting) return false; // rows being selected
    if (index.column() >= kFieldTxFrequency && !m_model.hasChannel(index.row())) {
        // Transmit frequency and switches only once the channel has a receive frequency.
        if (trigger == CurrentChanged) setCurrentIndex(model()->index(index.row(), kFieldRxFrequency));
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

void ChannelGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Enter on an emptied receive frequency goes down a line.
    const auto* text = qobject_cast<QLineEdit*>(editor);
    m_nextLine = hint == QAbstractItemDelegate::EditNextItem && text && text->text().trimmed().isEmpty() &&
                 currentIndex().column() == kFieldRxFrequency;
    QTableView::closeEditor(editor, hint);
    m_nextLine = false;
}

void ChannelGridView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != EditingState) {
        // Enter in the grid opens the editor of the current cell.
        if (!edit(currentIndex(), EditKeyPressed, nullptr)) event->ignore();
        return;
    }
    m_selecting = event->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier);
    QTableView::keyPressEvent(event);
    m_selecting = false;
}

void ChannelGridView::mousePressEvent(QMouseEvent* event) {
    m_selecting = event->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier);
    m_pressedOnCurrent = event->button() == Qt::LeftButton && !m_selecting &&
                         indexAt(event->position().toPoint()) == currentIndex();
    QTableView::mousePressEvent(event);
    m_selecting = false;
}

void ChannelGridView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    // A click on the cell the cursor is on opens its editor again.
    if (m_pressedOnCurrent && indexAt(event->position().toPoint()) == currentIndex() && state() != EditingState)
        edit(currentIndex(), AllEditTriggers, nullptr);
    m_pressedOnCurrent = false;
}

} // namespace zt
