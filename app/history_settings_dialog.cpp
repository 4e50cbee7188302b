#include "app/history_settings_dialog.h"

#include "base/text_qt.h"
#include "history/history_places_qt.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zt {
namespace {

constexpr Caption kTitle{"History", "历史记录"};
constexpr Caption kStore{"History store:", "历史记录存储："};
constexpr Caption kIdentify{"Identify the radio before each transfer", "每次传输前识别对讲机"};
constexpr Caption kOk{"&OK", "确定(&O)"};
constexpr Caption kCancel{"&Cancel", "取消(&C)"};
constexpr int kBoxWidth = 420;

} // namespace

HistorySettingsDialog::HistorySettingsDialog(IniStore& ini, Language language, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_ini(ini), m_language(language), m_prompter(prompter) {
    setObjectName(QStringLiteral("HistorySettingsDialog"));
    setWindowTitle(qs(kTitle.pick(language)));
    m_storeLabel = new QLabel(qs(kStore.pick(language)), this);
    m_store = new QLineEdit(this);
    m_store->setObjectName(QStringLiteral("store"));
    m_store->setMinimumWidth(kBoxWidth);
    if (const auto kept = history::storeUrlFromSettings(ini)) m_store->setText(qs(kept->text()));
    m_store->setPlaceholderText(qs(history::defaultStoreUrl().text()));
    m_hint = new QLabel(QStringLiteral("sqlite:PATH · postgresql://USER[:PASSWORD]@HOST[:PORT]/DB · off"), this);
    m_hint->setEnabled(false);
    m_identify = new QCheckBox(qs(kIdentify.pick(language)), this);
    m_identify->setObjectName(QStringLiteral("identify"));
    m_identify->setChecked(history::identifyFromSettings(ini));
    m_ok = new QPushButton(qs(kOk.pick(language)), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(qs(kCancel.pick(language)), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_storeLabel);
    layout->addWidget(m_store);
    layout->addWidget(m_hint);
    layout->addSpacing(6);
    layout->addWidget(m_identify);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &HistorySettingsDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &HistorySettingsDialog::reject);
}

void HistorySettingsDialog::accept() {
    const std::string text = m_store->text().trimmed().toStdString();
    // Empty: this user's own file, wherever their data folder is.
    const auto url = text.empty() ? std::nullopt : history::parseStoreUrl(text);
    if (!text.empty() && !url) {
        m_prompter.tell(MessageId::HistoryUrlInvalid, Icon::Warning);
        m_store->setFocus();
        return;
    }
    history::saveHistorySettings(url, m_identify->isChecked(), m_ini);
    QDialog::accept();
}

} // namespace zt
