#pragma once
// The channel edit window: one channel of the grid's group as a form. Its
// frequencies go through the channel store exactly as the grid's do, so a
// channel typed here appears in the grid at once.
#include "document/editor_host.h"
#include "channels/channel_store.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zt {

class ChannelEditWindow : public QWidget, public PendingEditCommitter, public ChannelObserver {
    Q_OBJECT
public:
    explicit ChannelEditWindow(EditorHost& host, QWidget* parent = nullptr);
    ~ChannelEditWindow() override;

    /// Shows the chosen channel's stored values again.
    void showChosenChannel();
    /// Re-applies the captions of the current language.
    void applyCaptions();
    /// Chooses channel `n` (1..60).
    void chooseChannel(int n);
    int chosenChannel() const;

    void commitPendingEdit() override;

    QLineEdit* receiveBox() const { return m_rx; }
    QLineEdit* transmitBox() const { return m_tx; }
    QCheckBox* scanBox() const { return m_scan; }
    QComboBox* decodeList() const { return m_decode; }
    QComboBox* speakerUnmuteList() const { return m_spUnmute; }
    QComboBox* busyLockoutList() const { return m_busyLockout; }

    // ChannelObserver
    void channelRowChanged(int g, int n) override;
    void channelRefsChanged() override {}
    void channelsReplaced() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class F> void guarded(const char* procedure, F&& f);
    void buildUi();
    void commitFrequency(QLineEdit* box);
    /// A change of field `code` of the chosen channel is one step to undo.
    void recordChange(int code);
    void rebuildDependentLists();

    EditorHost& m_host;
    Session& m_session;
    Prompter& m_prompter;
    ChannelObserverRegistration m_registration;

    QComboBox* m_channel = nullptr;
    QLineEdit* m_rx = nullptr;
    QLineEdit* m_tx = nullptr;
    QComboBox* m_decode = nullptr;
    QComboBox* m_encode = nullptr;
    QComboBox* m_optionSignalling = nullptr;
    QComboBox* m_spUnmute = nullptr;
    QComboBox* m_txPower = nullptr;
    QComboBox* m_bandwidth = nullptr;
    QComboBox* m_busyLockout = nullptr;
    QComboBox* m_pttId = nullptr;
    QComboBox* m_autodial = nullptr;
    QCheckBox* m_beatShift = nullptr;
    QCheckBox* m_scan = nullptr;
    QCheckBox* m_compander = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_help = nullptr;
    std::vector<QLabel*> m_labels;
    /// Controls this radio keeps no value for: shown, but disabled.
    std::vector<QWidget*> m_unstored;
    bool m_committing = false;
};

} // namespace zt
