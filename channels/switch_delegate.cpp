#include "channels/switch_delegate.h"

#include "channels/channel_table_model.h"

#include <QComboBox>

namespace zt {

QWidget* SwitchDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("gridList"));
    if (const auto* model = qobject_cast<const ChannelTableModel*>(index.model()))
        list->addItems(model->listEntries(index.column()));
    return opened(list, index);
}

void SwitchDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(Qt::EditRole).toInt());
}

void SwitchDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentIndex(), Qt::EditRole);
}

void SwitchDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex&) const {
    // Over the cell, and never narrower than its longest entry needs.
    QRect r = option.rect;
    r.setWidth(std::max(r.width(), editor->sizeHint().width()));
    editor->setGeometry(r);
}

} // namespace zt
