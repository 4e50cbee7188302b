#pragma once
// The channel grid: a view of ChannelTableModel, one row per channel number
// 1..60. Entering a cell opens its editor (a click on the cell the cursor is
// on too); Enter and Tab store it and move to the next column, through every
// column, then to the next row (60 wraps to 1); Enter on an emptied receive
// frequency goes down a line. A transmit frequency or a switch can only be
// edited once the row has a receive frequency: the cursor goes back to the
// receive column. Rows are selected like a spreadsheet's.
#include <QTableView>

#include <functional>

namespace zt {

class ChannelCellDelegate;
class ChannelTableModel;
class FrequencyDelegate;
class SwitchDelegate;

class ChannelGridView final : public QTableView {
public:
    ChannelGridView(ChannelTableModel& model, QWidget* parent);
    using QTableView::edit;

    ChannelTableModel& channels() const { return m_model; }
    /// Stores the open editor and closes it.
    void commitOpenEditor();
    /// Closes the open editor without storing it.
    void dropOpenEditor();
    /// The editor open now (a text box or a list), or null, and its cell.
    QWidget* openEditor() const;
    QModelIndex openIndex() const;
    /// The cell the cursor goes to from `row` (0..59), `column`: the next
    /// one, or with `nextLine` the receive column of the next row.
    std::pair<int, int> nextCell(int row, int column, bool backwards, bool nextLine) const;
    /// Called when a letter (any character that is no part of a frequency)
    /// is typed into a frequency cell; the cell keeps what it holds.
    void setRefusedKeyHandler(std::function<void()> refused);
    /// Every column as wide as the longest text it shows in either language,
    /// a list column as wide as a drop-down holding its longest entry.
    void sizeColumns();

    /// Sixteen rows and every column; on a small screen (or at a large
    /// scale) down to six rows and the columns up to the transmit frequency,
    /// the rest a scroll away.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const ChannelCellDelegate* openDelegate() const;
    /// A change made elsewhere (the channel edit window) shows in the open editor too.
    void showChangeInOpenEditor(const QModelIndex& from, const QModelIndex& to);

    ChannelTableModel& m_model;
    FrequencyDelegate* m_frequencyDelegate = nullptr;
    SwitchDelegate* m_switchDelegate = nullptr;
    bool m_selecting = false;
    bool m_pressedOnCurrent = false;
    bool m_nextLine = false;
    /// Every column side by side, and the number and frequency columns alone.
    int m_allColumns = 0;
    int m_firstColumns = 0;
};

} // namespace zt
