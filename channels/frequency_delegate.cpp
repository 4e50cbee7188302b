#include "channels/frequency_delegate.h"

#include "channels/frequency_rules.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace zt {

void FrequencyKeyFilter::attach(QLineEdit* edit) {
    edit->installEventFilter(new FrequencyKeyFilter(edit));
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    edit->setDragEnabled(false);
}

void FrequencyKeyFilter::release(QLineEdit* edit) { edit->setContextMenuPolicy(Qt::DefaultContextMenu); }

bool FrequencyKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste)) {
        key->accept();
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) return false;
    const QString text = key->text();
    if (text.isEmpty()) return false; // arrows, Home, Delete...: editing keys
    for (const QChar c : text)
        if (!frequencyKeyPasses(c.unicode())) return true;
    return false;
}

} // namespace zt
