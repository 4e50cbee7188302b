#pragma once
// Frequencies in the channel grid are typed into a text box laid over the
// cell. Every frequency text box (the grid's, the channel edit window's)
// takes keys through the same filter: only digits, the point and control
// keys pass; copy, cut and paste never reach the box, and while the owning
// window is open there is no context menu and no dropping of text, so that
// nothing but typed digits can reach it.
#include "channels/channel_cell_delegate.h"

#include <QObject>

#include <functional>

class QLineEdit;

namespace zt {

class FrequencyKeyFilter : public QObject {
public:
    explicit FrequencyKeyFilter(QObject* parent = nullptr) : QObject(parent) {}
    /// Installs the filter on `edit` and suppresses its context menu. A
    /// character that cannot be part of a frequency (a letter) is dropped;
    /// with `refused` given, that is called to say so.
    static void attach(QLineEdit* edit, std::function<void()> refused = {});
    /// Gives `edit` its standard context menu back (when its window closes).
    static void release(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_refused;
};

/// The receive and transmit cells: the display text to edit, the typed text
/// to store (the model applies the frequency rules).
class FrequencyDelegate : public ChannelCellDelegate {
    Q_OBJECT
public:
    using ChannelCellDelegate::ChannelCellDelegate;

    /// Called when a character that is no part of a frequency is typed into the cell.
    void setRefusedKeyHandler(std::function<void()> refused) { m_refused = std::move(refused); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<void()> m_refused;
};

} // namespace zt
