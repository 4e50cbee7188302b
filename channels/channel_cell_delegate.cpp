#include "channels/channel_cell_delegate.h"

#include "channels/channel_table_model.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

namespace zt {

QWidget* ChannelCellDelegate::opened(QWidget* editor, const QModelIndex& index) const {
    // The editor is said as the cell it edits.
    editor->setAccessibleName(index.data(kCellNameRole).toString());
    editor->setAccessibleDescription(index.data(Qt::AccessibleDescriptionRole).toString());
    m_open = editor;
    m_openIndex = index;
    return editor;
}

void ChannelCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (m_open == editor) m_open = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void ChannelCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const {
    // Laid exactly over the cell.
    editor->setGeometry(option.rect);
}

bool ChannelCellDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(watched);
    if (!editor) return QStyledItemDelegate::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace zt
