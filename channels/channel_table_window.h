#pragma once
// The channel grid window: one channel group at a time, one row per channel
// number 1..60, frequencies and switches edited in place, rows selected,
// copied, pasted, moved and deleted like a spreadsheet's. The grid is a view
// of ChannelTableModel; every change goes through the channel store, and
// the store tells the model and this window what to redraw.
//
// Entering a cell opens its editor (a click on the cell the cursor is on
// too); Enter and Tab store it and move to the next column, through every
// column, then to the next row (60 wraps to 1). A frequency of the transmit
// column or a switch can only be edited once the row has a receive
// frequency: the cursor goes back to the receive column.
#include "channels/channel_store.h"
#include "document/editor_host.h"

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace zt {

class ChannelGridView;
class ChannelTableModel;
class FrequencyDelegate;
class SwitchDelegate;

class ChannelTableWindow : public QWidget, public PendingEditCommitter, public ChannelObserver {
    Q_OBJECT
public:
    static constexpr int kColumns = 10;

    /// The commands on rows, in the context menu and on their keys.
    enum class RowCommand { Copy, Paste, Delete, Move, Find, Count_ };

    explicit ChannelTableWindow(EditorHost& host, QWidget* parent = nullptr);
    ~ChannelTableWindow() override;

    /// Captions for the current language, then the whole grid redrawn.
    void showInCurrentLanguage();
    /// Redraws every row of the current group and the emergency lists.
    void showAllRows();
    /// Redraws the row of channel number `n`.
    void showRow(int n);
    /// Refills the six emergency-channel lists.
    void fillEmergencyLists();
    /// Next row (60 wraps to 1), same column.
    void moveToNextRow();
    /// Next column; past the last column the cursor goes to column 1 of the
    /// next row.
    void moveToNextColumn();
    /// Moves the cursor to channel row `n` (1..60), column `col` (1..9).
    void setCurrentCell(int n, int col);

    void commitPendingEdit() override;

    /// Ctrl+C: the selected channels on the clipboard as tab-separated rows
    /// with the columns (and header) of a channel list.
    void copySelection();
    /// Ctrl+V: a channel list from the clipboard into the group, from the
    /// first selected channel on; what could not be taken is said in one message.
    void paste();
    /// Delete: the selected channels go (a group keeps its last channel).
    void deleteSelection();
    /// Gives channel `from` the number `to`, or swaps the two (one step to undo).
    bool moveChannel(int from, int to);
    /// Ctrl+F: the find bar; F3 finds the next channel with the frequency typed.
    void showFind();
    bool findNext(bool backwards = false);

    /// The channel numbers of the selected rows, ascending.
    std::vector<int> selectedChannels() const;
    /// Selects the rows of these channel numbers; the cursor goes to the first.
    void selectChannels(const std::vector<int>& channels);

    int currentChannel() const { return m_currentChannel; }
    QTableView* grid() const;
    ChannelTableModel* model() const { return m_model; }
    QAction* action(RowCommand command) const { return m_actions[static_cast<std::size_t>(command)]; }
    /// The grid's context menu (its commands).
    QMenu* contextMenu() const { return m_menu; }
    /// The in-place editor open now: the text box of a frequency cell or the
    /// list of a switch cell; null otherwise.
    QLineEdit* textEditor() const;
    QComboBox* listEditor() const;
    /// The open editor's cell (channel number, column); 0, 0 when none.
    int editingRow() const;
    int editingColumn() const;
    QLineEdit* findBox() const { return m_findBox; }
    QLabel* findStatus() const { return m_findStatus; }

    // ChannelObserver
    void channelRowChanged(int g, int n) override;
    void channelRefsChanged() override;
    void channelsReplaced() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class ChannelGridView;
    template <class F> void guarded(const char* procedure, F&& f);
    void buildUi();
    QWidget* buildFindBar();
    void buildCommands();
    void applyCaptions();
    void sizeColumns();
    void updateCaption();
    /// The cursor entered row `row` (0..59), column `column`.
    void cellEntered(int row, int column);
    /// The cell the cursor would go to from row, column (0-based rows).
    std::pair<int, int> nextCell(int row, int column, bool backwards, bool nextLine) const;
    bool rowHasChannel(int row) const;
    void showEmergencyOfCurrentGroup();
    void onGroupChosen(int index);
    void onBandChosen(int index);
    void onEmergencyChosen(int g, int index);
    void onChannelEdit();
    void askToMove();
    void tellRows(const char* en, const char* zh, const std::vector<std::string>& lines, bool failure);

    EditorHost& m_host;
    Session& m_session;
    Prompter& m_prompter;
    /// After the model's own: the model has redrawn when this window is told.
    std::optional<ChannelObserverRegistration> m_registration;

    ChannelTableModel* m_model = nullptr;
    FrequencyDelegate* m_frequencyDelegate = nullptr;
    SwitchDelegate* m_switchDelegate = nullptr;
    QLabel* m_groupLabel = nullptr;
    QComboBox* m_group = nullptr;
    QLabel* m_bandLabel = nullptr;
    QComboBox* m_band = nullptr;
    QPushButton* m_checkBand = nullptr;
    ChannelGridView* m_grid = nullptr;
    QWidget* m_findBar = nullptr;
    QLabel* m_findLabel = nullptr;
    QLineEdit* m_findBox = nullptr;
    QPushButton* m_findNext = nullptr;
    QLabel* m_findStatus = nullptr;
    QPushButton* m_findClose = nullptr;
    QLabel* m_emergencyLabel = nullptr;
    std::array<QComboBox*, kGroupCount> m_emergency{};
    QPushButton* m_channelEdit = nullptr;
    QPushButton* m_close = nullptr;
    std::array<QAction*, static_cast<std::size_t>(RowCommand::Count_)> m_actions{};
    QMenu* m_menu = nullptr;

    int m_currentChannel = 1;
    bool m_entered = false;
};

} // namespace zt
