#pragma once
// The channel grid window: one channel group at a time, one row per channel
// number 1..60, frequencies and switches edited in place. Every change goes
// through the channel store; the store tells the window which rows to redraw.
#include "document/editor_host.h"
#include "channels/channel_store.h"

#include <QTimer>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zt {

class ChannelTableWindow : public QWidget, public PendingEditCommitter, public ChannelObserver {
    Q_OBJECT
public:
    static constexpr int kColumns = 10;

    explicit ChannelTableWindow(EditorHost& host, QWidget* parent = nullptr);
    ~ChannelTableWindow() override;

    /// Captions for the current language, then the whole grid redrawn.
    void showInCurrentLanguage();
    /// Redraws every row of the current group.
    void showAllRows();
    /// Redraws the row of channel number `n`.
    void showRow(int n);
    /// Refills the six emergency-channel lists.
    void fillEmergencyLists();
    /// Hides the in-place editors without storing anything.
    void hideCellEditors();
    /// Next row (60 wraps to 1), same column.
    void moveToNextRow();
    /// Next column; the switch columns 3..8 are skipped, and past the last
    /// column the cursor goes to column 1 of the next row.
    void moveToNextColumn();
    /// Moves the cursor to channel row `n` (1..60), column `col` (1..9).
    void setCurrentCell(int n, int col);

    void commitPendingEdit() override;

    int currentChannel() const { return m_currentChannel; }
    QTableWidget* grid() const { return m_grid; }
    QLineEdit* textEditor() const { return m_text; }
    QComboBox* listEditor() const { return m_list; }
    /// The open editor's cell (channel number, column); 0, 0 when none.
    int editingRow() const { return m_editRow; }
    int editingColumn() const { return m_editCol; }

    // ChannelObserver
    void channelRowChanged(int g, int n) override;
    void channelRefsChanged() override;
    void channelsReplaced() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class F> void guarded(const char* procedure, F&& f);
    void buildUi();
    void applyCaptions();
    void updateCaption();
    void enterCell(int row, int column);
    void openCellEditor(int n, int col);
    void storeCellEdit();
    bool receiveCellEmpty(int n) const;
    void placeEditor();
    void showEmergencyOfCurrentGroup();
    void onGroupChosen(int index);
    void onBandChosen(int index);
    void onEmergencyChosen(int g, int index);
    void onChannelEdit();

    EditorHost& m_host;
    Session& m_session;
    Prompter& m_prompter;
    ChannelObserverRegistration m_registration;

    QLabel* m_groupLabel = nullptr;
    QComboBox* m_group = nullptr;
    QLabel* m_bandLabel = nullptr;
    QComboBox* m_band = nullptr;
    QPushButton* m_checkBand = nullptr;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_text = nullptr;
    QComboBox* m_list = nullptr;
    QLabel* m_emergencyLabel = nullptr;
    std::array<QComboBox*, kGroupCount> m_emergency{};
    QPushButton* m_channelEdit = nullptr;
    QPushButton* m_close = nullptr;

    int m_editRow = 0;
    int m_editCol = 0;
    QString m_editOriginal;
    int m_currentChannel = 1;
    bool m_open = false;
    QTimer m_focusTimer;
    QTimer m_scrollTimer;
};

} // namespace zt
