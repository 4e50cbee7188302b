#pragma once
// The channels of the group shown, as a table: one row per channel number
// 1..60 and one column per field code (0 the number, 1 and 2 the receive and
// transmit frequencies, 3..8 the switches, 9 Scan). A row without a channel
// is empty.
//
// Reading gives the stored values as the grid shows them ("28.500000",
// "Enable", "Add"); for the list columns the edit role gives the entry's
// index (0 or 1). Writing goes through the channel store, so every rule of
// the store applies, and a change that stored something becomes one step of
// the session's undo history. The store tells the model (a ChannelObserver
// of the workspace) which rows changed, whoever changed them.
#include "base/messages.h"
#include "document/channel_views.h"
#include "document/session.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <array>

namespace zt {

class Prompter;

/// A cell's name as a screen reader says it, without its value ("Channel
/// A-7, RX Frequency"): what an editor opened on the cell is called.
inline constexpr int kCellNameRole = Qt::UserRole + 1;

class ChannelTableModel : public QAbstractTableModel, public ChannelObserver {
    Q_OBJECT
public:
    static constexpr int kColumns = 10;

    ChannelTableModel(Session& session, Prompter& prompter, QObject* parent = nullptr);
    ~ChannelTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// A frequency column takes the typed text, a list column the entry's
    /// index. The same value again stores nothing (a receive frequency
    /// outside the band shown as it is must not be refused again).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    /// A column's header in both languages.
    static const Caption& columnCaption(int column);

    /// The group shown (the document's CurrentGroup).
    int group() const;
    /// True when the row (0..59) holds a channel.
    bool hasChannel(int row) const;
    /// The entries of a list column (3..9) in the current language.
    QStringList listEntries(int column) const;
    /// True while a value is being stored.
    bool storing() const { return m_storing; }
    /// Every row and the headers again (another group, another language).
    void refresh();
    /// "Channel A-7, RX Frequency" / "信道 A-7，接收频率"; column 0 the channel alone.
    QString cellName(int row, int column) const;

    // ChannelObserver
    void channelRowChanged(int g, int n) override;
    void channelRefsChanged() override {}
    void channelsReplaced() override;

private:
    void fillRow(int row);

    Session& m_session;
    Prompter& m_prompter;
    ChannelObserverRegistration m_registration;
    /// What each cell shows, made when its row changes: drawing never asks
    /// the user anything (a stored value that is no number is said once).
    std::array<std::array<QString, kColumns>, kChannelsPerGroup> m_text;
    std::array<bool, kChannelsPerGroup> m_exists{};
    bool m_storing = false;
};

} // namespace zt
