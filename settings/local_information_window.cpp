#include "settings/local_information_window.h"

#include "base/accessible_ui.h"
#include "base/prompter.h"
#include "settings/local_information.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zt {

namespace {

const Caption kTitle{"Local Information", "本机信息"};
const Caption kLineNames[] = {{"Local Information 1", "本机信息 1"}, {"Local Information 2", "本机信息 2"}};
const Caption kLimit{"up to 32 characters", "最多 32 个字符"};
const Caption kLineTip{"Up to 32 characters: English letters, digits, spaces and keyboard signs (ASCII).",
                       "最多 32 个字符：英文字母、数字、空格和键盘符号（ASCII）。"};
constexpr int kBoxWidth = 409;

/// The characters of `text` a line does not take.
QString refusedIn(const QString& text) {
    QString refused;
    for (QChar c : text)
        if (!isLocalLineChar(c.unicode()) && !refused.contains(c)) refused += c;
    return refused;
}

bool isTypedAscii(const QString& text) {
    for (QChar c : text)
        if (!isLocalLineChar(c.unicode())) return false;
    return true;
}

} // namespace

LocalLineEdit::LocalLineEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(static_cast<int>(kLocalLineLength));
    setContextMenuPolicy(Qt::PreventContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
}

bool LocalLineEdit::event(QEvent* event) {
    // Undo and redo are the box's own while it has typing to take back;
    // otherwise they reach the document's undo.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->matches(QKeySequence::Undo) && !isUndoAvailable()) ||
            (key->matches(QKeySequence::Redo) && !isRedoAvailable()))
            return true;
    }
    return QLineEdit::event(event);
}

void LocalLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Paste)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        focusNextChild();
        return;
    }
    // Editing keys carry control characters and go through; a key that
    // would insert anything above code 127 is refused, and said so.
    for (QChar c : event->text())
        if (c.unicode() > 127) {
            event->accept();
            emit refused(refusedIn(event->text()));
            return;
        }
    QLineEdit::keyPressEvent(event);
}

void LocalLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (isTypedAscii(event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QString kept;
    for (QChar c : event->commitString())
        if (isLocalLineChar(c.unicode())) kept += c;
    emit refused(refusedIn(event->commitString()));
    QInputMethodEvent filtered(QString(), {});
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

void LocalLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button would paste the selection clipboard.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LocalLineEdit::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
void LocalLineEdit::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void LocalLineEdit::dropEvent(QDropEvent* event) { event->ignore(); }

LocalInformationWindow::LocalInformationWindow(EditorHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName("FrmEmbMsg");
    const Language l = m_host.session().language.current;
    setWindowTitle(QString::fromUtf8(kTitle.pick(l)));

    m_line1 = new LocalLineEdit(this);
    m_line2 = new LocalLineEdit(this);
    m_line1->setObjectName("line1");
    m_line2->setObjectName("line2");
    int number = 0;
    for (LocalLineEdit* box : {m_line1, m_line2}) {
        // The limit is shown where the text goes, and said on the way in.
        box->setPlaceholderText(QString::fromUtf8(kLimit.pick(l)));
        box->setToolTip(QString::fromUtf8(kLineTip.pick(l)));
        box->setAccessibleName(QString::fromUtf8(kLineNames[number++].pick(l)));
        box->setAccessibleDescription(QString::fromUtf8(kLineTip.pick(l)));
        connect(box, &LocalLineEdit::refused, this, &LocalInformationWindow::tellRefused);
    }
    m_close = new QPushButton(QString::fromUtf8(buttonCaption(ButtonCaption::Close).pick(l)), this);
    m_close->setObjectName("closeButton");
    describeControl(m_close, kCloseEditorDescription, l);

    auto* v = new QVBoxLayout(this);
    for (LocalLineEdit* box : {m_line1, m_line2}) {
        box->setFixedWidth(kBoxWidth);
        v->addWidget(box);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    v->addSpacing(6);
    v->addLayout(buttons);
    v->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_line1, &QLineEdit::editingFinished, this, [this] { commitLine(1); });
    connect(m_line2, &QLineEdit::editingFinished, this, [this] { commitLine(2); });
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    showStoredValues();
}

// A box that still has the focus reports editingFinished while the base
// class tears the window down: its text is committed here, while the window
// is whole, and the boxes no longer talk to it.
LocalInformationWindow::~LocalInformationWindow() {
    commitPendingEdit();
    m_line1->disconnect(this);
    m_line2->disconnect(this);
}

void LocalInformationWindow::showStoredValues() {
    const LocalInformation& info = m_host.session().ws.doc.LocalInformation;
    m_line1->setText(QString::fromLatin1(shownLocalLine(info.Line1)));
    m_line2->setText(QString::fromLatin1(shownLocalLine(info.Line2)));
}

void LocalInformationWindow::commitLine(int line) {
    LocalInformation& info = m_host.session().ws.doc.LocalInformation;
    FixedText<kLocalLineLength>& stored = line == 1 ? info.Line1 : info.Line2;
    LocalLineEdit* box = line == 1 ? m_line1 : m_line2;
    const QByteArray text = box->text().toLatin1();
    const std::string typed(text.constData(), static_cast<std::size_t>(text.size()));
    // A box left as it was shown keeps the stored bytes as they are, so
    // looking at a line read from a radio never rewrites it.
    if (typed == shownLocalLine(stored)) return;
    storeLocalLine(stored, typed);
    const QString shown = QString::fromLatin1(shownLocalLine(stored));
    if (box->text() != shown) box->setText(shown);
    Session& s = m_host.session();
    const std::string number = " " + std::to_string(line);
    s.history.record(s.ws, {kTitle.en + number, kTitle.zh + number});
}

void LocalInformationWindow::tellRefused(const QString& characters) {
    if (characters.isEmpty()) return;
    // Not from inside the key or input-method event: the message box would
    // run its own loop in the middle of it.
    QMetaObject::invokeMethod(
        this,
        [this, text = characters.toStdString()] {
            m_host.prompter().tell(MessageId::LocalLineRefused, Icon::Warning, {text});
        },
        Qt::QueuedConnection);
}

void LocalInformationWindow::commitPendingEdit() {
    commitLine(1);
    commitLine(2);
}

void LocalInformationWindow::hideEvent(QHideEvent* event) {
    commitPendingEdit();
    QWidget::hideEvent(event);
}

} // namespace zt
