#pragma once
// The channel grid window: one channel group at a time in the grid
// (ChannelGridView, one row per channel number 1..60, edited in place), the
// group and band lists and the band check above it, the find bar and the
// group's emergency channel below. Every change goes through the channel
// store, and the store tells the model and this window what to redraw. The
// commands on whole rows (copy, paste, delete, move, the context menu) are
// ChannelRowCommands.
#include "channels/channel_row_commands_ui.h"
#include "channels/channel_store.h"
#include "document/editor_host.h"

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zt {

class ChannelFindBar;
class ChannelGridView;
class ChannelTableModel;

class ChannelTableWindow : public QWidget, public PendingEditCommitter, public ChannelObserver {
    Q_OBJECT
public:
    using RowCommand = ChannelRowCommands::Command;

    explicit ChannelTableWindow(EditorHost& host, QWidget* parent = nullptr);
    ~ChannelTableWindow() override;

    /// Captions for the current language, then the whole grid redrawn.
    void showInCurrentLanguage();
    /// Redraws every row of the current group and the emergency lists.
    void showAllRows();
    /// Refills the six emergency-channel lists.
    void fillEmergencyLists();
    /// Moves the cursor to channel row `n` (1..60), column `col` (1..9).
    void setCurrentCell(int n, int col);

    void commitPendingEdit() override;

    /// Ctrl+F: the find bar; F3 finds the next channel with the frequency typed.
    void showFind();
    bool findNext(bool backwards = false);

    int currentChannel() const { return m_currentChannel; }
    QTableView* grid() const;
    ChannelTableModel* model() const { return m_model; }
    ChannelRowCommands& rowCommands() { return *m_rows; }
    QAction* action(RowCommand command) const { return m_rows->action(command); }
    /// The grid's context menu (its commands).
    QMenu* contextMenu() const { return m_rows->menu(); }
    /// The in-place editor open now: the text box of a frequency cell or the
    /// list of a switch cell; null otherwise.
    QLineEdit* textEditor() const;
    QComboBox* listEditor() const;
    /// The open editor's cell (channel number, column); 0, 0 when none.
    int editingRow() const;
    int editingColumn() const;
    QLineEdit* findBox() const;
    QLabel* findStatus() const;

    // ChannelObserver
    void channelRowChanged(int g, int n) override;
    void channelRefsChanged() override;
    void channelsReplaced() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    template <class F> void guarded(const char* procedure, F&& f);
    void buildUi();
    QLayout* buildTopRow();
    QLayout* buildBottomRow();
    void buildFindKeys();
    void applyCaptions();
    void updateCaption();
    /// The cursor entered row `row` (0..59), column `column`.
    void cellEntered(int row, int column);
    void showEmergencyOfCurrentGroup();
    void onGroupChosen(int index);
    void onBandChosen(int index);
    void onEmergencyChosen(int g, int index);
    void onChannelEdit();

    EditorHost& m_host;
    Session& m_session;
    Prompter& m_prompter;
    /// After the model's own: the model has redrawn when this window is told.
    std::optional<ChannelObserverRegistration> m_registration;

    ChannelTableModel* m_model = nullptr;
    QLabel* m_groupLabel = nullptr;
    QComboBox* m_group = nullptr;
    QLabel* m_bandLabel = nullptr;
    QComboBox* m_band = nullptr;
    QPushButton* m_checkBand = nullptr;
    ChannelGridView* m_grid = nullptr;
    ChannelFindBar* m_findBar = nullptr;
    QLabel* m_emergencyLabel = nullptr;
    std::array<QComboBox*, kGroupCount> m_emergency{};
    QPushButton* m_channelEdit = nullptr;
    QPushButton* m_close = nullptr;
    std::unique_ptr<ChannelRowCommands> m_rows;

    int m_currentChannel = 1;
    bool m_entered = false;
};

} // namespace zt
