#include "channels/frequency_delegate.h"

#include "channels/frequency_rules.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace zt {

void FrequencyKeyFilter::attach(QLineEdit* edit, std::function<void()> refused) {
    auto* filter = new FrequencyKeyFilter(edit);
    filter->m_refused = std::move(refused);
    edit->installEventFilter(filter);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    edit->setDragEnabled(false);
}

void FrequencyKeyFilter::release(QLineEdit* edit) { edit->setContextMenuPolicy(Qt::DefaultContextMenu); }

bool FrequencyKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool clipboardKey =
        key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste);
    if (event->type() == QEvent::ShortcutOverride) {
        // The box never claims the clipboard keys, nor undo and redo while it
        // has nothing of its own to take back: the window's commands (rows
        // to the clipboard, the document's undo) get them.
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const bool ownUndo = edit && ((key->matches(QKeySequence::Undo) && edit->isUndoAvailable()) ||
                                      (key->matches(QKeySequence::Redo) && edit->isRedoAvailable()));
        const bool documentUndo = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
        // Nor the window's Ctrl+letter commands (Ctrl+E, Ctrl+D), which some
        // systems bind to moving and deleting in a text box.
        const bool windowCommand = key->modifiers() == Qt::ControlModifier && key->key() >= Qt::Key_A &&
                                   key->key() <= Qt::Key_Z && !key->matches(QKeySequence::SelectAll) && !documentUndo;
        return clipboardKey || windowCommand || (documentUndo && !ownUndo);
    }
    if (clipboardKey) return true;
    const QString text = key->text();
    if (text.isEmpty()) return false; // arrows, Home, Delete...: editing keys
    for (const QChar c : text) {
        if (frequencyKeyPasses(c.unicode())) continue;
        // A printable character (a letter) is refused aloud; the box keeps what it holds.
        if (m_refused && c.unicode() >= 32 && c.unicode() != 127) m_refused();
        return true;
    }
    return false;
}

QWidget* FrequencyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("gridText"));
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FrequencyKeyFilter::attach(edit, m_refused);
    return opened(edit, index);
}

void FrequencyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = static_cast<QLineEdit*>(editor);
    edit->setText(index.data(Qt::EditRole).toString());
    edit->selectAll();
}

void FrequencyDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

} // namespace zt
