#pragma once
// What every in-place editor of the channel grid does alike: Enter stores
// the cell and moves on like Tab, Escape leaves it as it was, and losing the
// focus to a message box or to the editor's own drop-down stores nothing (a
// click elsewhere does). The delegate knows the editor it has open.
#include <QPointer>
#include <QStyledItemDelegate>

namespace zt {

class ChannelCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /// The editor open now, or null, and the cell it edits.
    QWidget* openEditor() const { return m_open; }
    QModelIndex openIndex() const { return m_open ? QModelIndex(m_openIndex) : QModelIndex(); }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    /// Remembers `editor` as the one open on `index`; called by createEditor.
    QWidget* opened(QWidget* editor, const QModelIndex& index) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    mutable QPointer<QWidget> m_open;
    mutable QPersistentModelIndex m_openIndex;
};

} // namespace zt
