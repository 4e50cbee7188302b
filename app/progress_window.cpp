#include "app/progress_window.h"

#include "base/accessible_ui.h"
#include "base/messages.h"
#include "link/progress_captions.h"
#include "link/transfer_types.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zt {
namespace {

// The window's title and label: link/progress_captions.h.
constexpr Caption kCancelHelp{"Stops the transfer; the radio is asked to leave programming first.",
                              "停止传输；先让对讲机退出编程状态。"};

} // namespace

ProgressWindow::ProgressWindow(ProgressKind kind, Language language, QWidget* parent)
    : QDialog(parent), m_language(language) {
    setModal(true);
    m_caption = QString::fromUtf8((kind == ProgressKind::Read ? link::kReadProgressTitle : link::kWriteProgressTitle).pick(language));
    setWindowTitle(m_caption);
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(m_caption, this);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QString::fromUtf8(link::kProgressLabel.pick(language)), this);
    m_percent = new QLabel(QStringLiteral("0%"), this);
    m_percent->setMinimumWidth(40);
    row->addStretch(1);
    row->addWidget(label);
    row->addSpacing(10);
    row->addWidget(m_percent);
    layout->addLayout(row);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(QString::fromUtf8(buttonCaption(ButtonCaption::Cancel).pick(language)), this);
    m_cancel->setAutoDefault(false);
    describeControl(m_cancel, kCancelHelp, language);
    m_bar->setAccessibleName(spokenCaption(link::kProgressLabel.pick(language)));
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::reject);
    setMinimumWidth(420);
}

void ProgressWindow::setPercent(int percent) {
    m_bar->setValue(percent);
    m_percent->setText(QString::number(percent) + QLatin1Char('%'));
}

void ProgressWindow::setSearching(bool searching) {
    const QString text = searching ? QString::fromUtf8(link::kSearchCaption.pick(m_language)) : m_caption;
    setWindowTitle(searching ? text : m_caption);
    m_title->setText(text);
}

void ProgressWindow::reject() {
    // The window stays until the radio has left programming and the port is
    // closed; a second request would change nothing.
    if (!m_cancel->isEnabled()) return;
    m_cancel->setEnabled(false);
    emit cancelRequested();
}

} // namespace zt
