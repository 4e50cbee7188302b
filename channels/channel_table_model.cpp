#include "channels/channel_table_model.h"

#include "base/text_qt.h"
#include "channels/channel_captions.h"
#include "channels/channel_changes.h"
#include "channels/channel_store.h"
#include "channels/frequency_rules.h"
#include "document/stored_frequency.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>

namespace zt {
namespace {

bool isFrequencyColumn(int column) { return column == kFieldRxFrequency || column == kFieldTxFrequency; }

// What a screen reader says of a cell: the channel, the column, the value.
constexpr Caption kCellChannel{"Channel ", "信道 "};
constexpr Caption kCellColumnSeparator{", ", "，"};
constexpr Caption kCellValueSeparator{": ", "："};
constexpr Caption kCellEmpty{"empty", "空"};
constexpr Caption kFrequencyCellHelp{
    "Type the frequency in MHz and press Enter. An empty receive frequency deletes the channel.",
    "输入以 MHz 为单位的频率并按回车。清空接收频率即删除该信道。"};
constexpr Caption kSwitchCellHelp{"Choose with the arrow keys and press Enter.", "用方向键选择并按回车。"};
constexpr Caption kNumberCellHelp{"The channel number of the row.", "该行的信道号。"};

} // namespace

ChannelTableModel::ChannelTableModel(Session& session, Prompter& prompter, QObject* parent)
    : QAbstractTableModel(parent), m_session(session), m_prompter(prompter), m_registration(session.ws.views, *this) {
    for (int row = 0; row < kChannelsPerGroup; ++row) fillRow(row);
}

ChannelTableModel::~ChannelTableModel() = default;

const Caption& ChannelTableModel::columnCaption(int column) {
    const int code = std::clamp(column, 0, kColumns - 1);
    if (code == kFieldChannelNumber) return kChannelNumberHeader;
    if (code == kFieldTxFrequency) return kTxFrequencyHeader;
    return channelFieldCaption(code);
}

int ChannelTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kChannelsPerGroup; }

int ChannelTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

int ChannelTableModel::group() const { return std::clamp<int>(m_session.ws.doc.CurrentGroup, 0, kGroupCount - 1); }

bool ChannelTableModel::hasChannel(int row) const { return row >= 0 && row < kChannelsPerGroup && m_exists[row]; }

QStringList ChannelTableModel::listEntries(int column) const {
    const Language l = m_session.language.current;
    if (column == kFieldScan) return {qs(kScanDelCaption.pick(l)), qs(kScanAddCaption.pick(l))};
    return {qs(kSwitchOffCaption.pick(l)), qs(kSwitchOnCaption.pick(l))};
}

void ChannelTableModel::fillRow(int row) {
    const int n = row + 1;
    const RadioDocument& doc = m_session.ws.doc;
    const Language l = m_session.language.current;
    auto& text = m_text[row];
    text.fill(QString());
    text[kFieldChannelNumber] = QString::number(n);
    const ChannelRecord* c = findChannel(doc, group(), n);
    m_exists[row] = c != nullptr;
    if (!c) return;
    const Band& band = m_session.ws.band;
    text[kFieldRxFrequency] = qs(storedToFrequency(c->RxFrequency.text(), band, m_prompter)).trimmed();
    text[kFieldTxFrequency] = qs(storedToFrequency(c->TxFrequency.text(), band, m_prompter)).trimmed();
    ChannelRecord switches = *c;
    for (int code = kFieldBusy; code <= kFieldRb; ++code)
        text[code] = qs((channelSwitch(switches, code) == 0 ? kSwitchOffCaption : kSwitchOnCaption).pick(l));
    text[kFieldScan] = qs((c->Scan == 0 ? kScanDelCaption : kScanAddCaption).pick(l));
}

QVariant ChannelTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= kChannelsPerGroup || index.column() >= kColumns) return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return m_text[row][column];
    case Qt::EditRole:
        if (column >= kFieldBusy && column <= kFieldScan) {
            if (!m_exists[row]) return -1;
            return listEntries(column).indexOf(m_text[row][column]);
        }
        return m_text[row][column];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(isFrequencyColumn(column) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    case Qt::BackgroundRole:
        // The number column looks like the header it stands beside.
        if (column == kFieldChannelNumber) return QApplication::palette().brush(QPalette::Button);
        return {};
    case Qt::ForegroundRole:
        if (column == kFieldChannelNumber) return QApplication::palette().brush(QPalette::ButtonText);
        return {};
    case Qt::AccessibleTextRole: {
        const Language l = m_session.language.current;
        if (column == kFieldChannelNumber) return cellName(row, column);
        const QString& value = m_text[row][column];
        return cellName(row, column) + qs(kCellValueSeparator.pick(l)) + (value.isEmpty() ? qs(kCellEmpty.pick(l)) : value);
    }
    case Qt::AccessibleDescriptionRole: {
        const Caption& help = column == kFieldChannelNumber ? kNumberCellHelp
                              : isFrequencyColumn(column)   ? kFrequencyCellHelp
                                                            : kSwitchCellHelp;
        return qs(help.pick(m_session.language.current));
    }
    case kCellNameRole:
        return cellName(row, column);
    default:
        return {};
    }
}

QString ChannelTableModel::cellName(int row, int column) const {
    const Language l = m_session.language.current;
    const QString channel = qs(kCellChannel.pick(l)) + qs(channelPlace(group(), row + 1));
    if (column <= kFieldChannelNumber || column >= kColumns) return channel;
    return channel + qs(kCellColumnSeparator.pick(l)) + qs(channelFieldCaption(column).pick(l));
}

QVariant ChannelTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A column is said by its field's name ("TX Frequency"), whatever its header's spelling.
    if (role == Qt::AccessibleTextRole && orientation == Qt::Horizontal && section > kFieldChannelNumber &&
        section < kColumns)
        return qs(channelFieldCaption(section).pick(m_session.language.current));
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= kColumns) return {};
    return qs(columnCaption(section).pick(m_session.language.current));
}

Qt::ItemFlags ChannelTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == kFieldChannelNumber) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ChannelTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() == kFieldChannelNumber) return false;
    // A message box of the store may make an editor give up its focus, which
    // commits it again: one store at a time.
    if (m_storing) return false;
    const int n = index.row() + 1;
    const int column = index.column();
    const int g = group();
    Workspace& ws = m_session.ws;
    const RadioDocument before = ws.doc;
    m_storing = true;
    if (isFrequencyColumn(column)) {
        const QString typed = value.toString().trimmed();
        if (typed != m_text[index.row()][column])
            setChannelFrequency(ws, m_prompter, n, column == kFieldTxFrequency, FrequencyEntry::parse(typed.toStdString()));
    } else {
        const int entry = value.toInt();
        if (entry >= 0 && entry != data(index, Qt::EditRole).toInt()) setChannelField(ws, m_prompter, n, column, entry);
    }
    // The store told the views; the row shows the stored value either way.
    fillRow(index.row());
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumns - 1));
    m_storing = false;
    // An entry that stored nothing is no step, even where a command changed
    // the document meanwhile (that command names its own step).
    return !(ws.doc == before) && m_session.history.record(ws, channelFieldChange(g, n, column));
}

void ChannelTableModel::refresh() {
    for (int row = 0; row < kChannelsPerGroup; ++row) fillRow(row);
    emit dataChanged(index(0, 0), index(kChannelsPerGroup - 1, kColumns - 1));
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void ChannelTableModel::channelRowChanged(int g, int n) {
    if (g != group() || n < 1 || n > kChannelsPerGroup) return;
    fillRow(n - 1);
    emit dataChanged(index(n - 1, 0), index(n - 1, kColumns - 1));
}

void ChannelTableModel::channelsReplaced() { refresh(); }

} // namespace zt
