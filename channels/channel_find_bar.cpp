#include "channels/channel_find_bar.h"

#include "base/messages.h"
#include "base/text_qt.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace zt {
namespace {

// Captions of the bar, English and Chinese.
constexpr Caption kFindLabel{"Find frequency:", "查找频率："};
constexpr Caption kFindNext{"Find &Next", "查找下一个(&N)"};
constexpr Caption kNotFound{"Not found", "未找到"};
/// Without an accelerator: Alt+C stays the window's Close button.
constexpr Caption kFindClose{"Close", "关闭"};

} // namespace

ChannelFindBar::ChannelFindBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("findBar"));
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("findBox"));
    m_box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_box));
    m_box->setMaximumWidth(120);
    m_label->setBuddy(m_box);
    m_next = new QPushButton(this);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setAutoDefault(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("findStatus"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("findClose"));
    m_close->setAutoDefault(false);
    bar->addWidget(m_label);
    bar->addWidget(m_box);
    bar->addWidget(m_next);
    bar->addWidget(m_status, 1);
    bar->addWidget(m_close);
    connect(m_box, &QLineEdit::returnPressed, this, &ChannelFindBar::findNextRequested);
    connect(m_box, &QLineEdit::textEdited, m_status, &QLabel::clear);
    connect(m_next, &QPushButton::clicked, this, &ChannelFindBar::findNextRequested);
    connect(m_close, &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QAction::triggered, m_close, &QPushButton::click);
    addAction(escape);
    hide();
}

void ChannelFindBar::applyCaptions(Language language) {
    m_label->setText(qs(kFindLabel.pick(language)));
    m_next->setText(qs(kFindNext.pick(language)));
    m_close->setText(qs(kFindClose.pick(language)));
    m_status->clear();
}

void ChannelFindBar::open() {
    show();
    m_box->setFocus(Qt::ShortcutFocusReason);
    m_box->selectAll();
}

void ChannelFindBar::showNotFound(bool notFound, Language language) {
    if (notFound) m_status->setText(qs(kNotFound.pick(language)));
    else m_status->clear();
}

} // namespace zt
