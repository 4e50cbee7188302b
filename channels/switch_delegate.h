#pragma once
// The switch and scan cells of the channel grid: a drop-down list laid over
// the cell with the model's two entries ("Disable"/"Enable", "Del"/"Add").
#include "channels/channel_cell_delegate.h"

namespace zt {

class SwitchDelegate : public ChannelCellDelegate {
    Q_OBJECT
public:
    using ChannelCellDelegate::ChannelCellDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

} // namespace zt
