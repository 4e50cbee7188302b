#include "channels/channel_find_bar.h"

#include "base/accessible_ui.h"
#include "base/messages.h"
#include "base/text_qt.h"
#include "channels/channel_window_captions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

namespace zt {
namespace {

// Captions of the bar, English and Chinese.
/// The bar's own close button shows a cross, so that the window's Close
/// button stays the only one so named; this is its tooltip.
constexpr Caption kFindClose{"Close the find bar (Esc)", "关闭查找栏 (Esc)"};
// What a screen reader says of the bar's controls.
constexpr Caption kFindBoxHelp{"A frequency in MHz; Enter finds the next channel that has it.",
                               "以 MHz 为单位的频率；回车查找含该频率的下一个信道。"};
constexpr Caption kFindNextHelp{"Finds the next channel with this receive or transmit frequency.",
                                "查找下一个接收或发射频率相同的信道。"};
constexpr Caption kFindCloseHelp{"Hides the find bar; Esc does the same.", "隐藏查找栏；Esc 键亦可。"};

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
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("findClose"));
    m_close->setAutoRaise(true);
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    bar->addWidget(m_close);
    bar->addWidget(m_label);
    bar->addWidget(m_box);
    bar->addWidget(m_next);
    bar->addWidget(m_status, 1);
    connect(m_box, &QLineEdit::returnPressed, this, &ChannelFindBar::findNextRequested);
    connect(m_box, &QLineEdit::textEdited, m_status, &QLabel::clear);
    connect(m_next, &QPushButton::clicked, this, &ChannelFindBar::findNextRequested);
    connect(m_close, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QAction::triggered, m_close, &QToolButton::click);
    addAction(escape);
    hide();
}

void ChannelFindBar::applyCaptions(Language language) {
    m_label->setText(qs(kFindFrequencyLabel.pick(language)));
    m_next->setText(qs(kFindNextButton.pick(language)));
    m_close->setToolTip(qs(kFindClose.pick(language)));
    describeControl(m_box, kFindBoxHelp, language);
    describeControl(m_next, kFindNextHelp, language);
    describeControl(m_close, kFindCloseName, kFindCloseHelp, language);
    m_status->clear();
}

void ChannelFindBar::open() {
    show();
    m_box->setFocus(Qt::ShortcutFocusReason);
    m_box->selectAll();
}

void ChannelFindBar::showNotFound(bool notFound, Language language) {
    if (notFound) m_status->setText(qs(kFindNotFound.pick(language)));
    else m_status->clear();
}

} // namespace zt
