#include "app/import_group_dialog.h"

#include "base/accessible_ui.h"
#include "base/messages.h"
#include "base/text_qt.h"
#include "channels/channel_list_import.h"
#include "channels/channel_window_captions.h"
#include "document/radio_document.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zt {
// The dialog's words are the core's, shared with the page in a browser
// (channels/channel_list_import.h, channels/channel_window_captions.h).

ImportGroupDialog::ImportGroupDialog(const std::string& fileName, int group, std::function<std::string(int)> replaces,
                                     Language language, QWidget* parent)
    : QDialog(parent), m_replaces(std::move(replaces)) {
    setObjectName(QStringLiteral("importGroup"));
    setWindowTitle(qs(kImportChannelsTitle.pick(language)));
    auto* file = new QLabel(qs(fileName), this);
    file->setTextFormat(Qt::PlainText);
    m_group = new QComboBox(this);
    for (int g = 0; g < kGroupCount; ++g) m_group->addItem(QString(QChar('A' + g)));
    m_group->setCurrentIndex(group >= 0 && group < kGroupCount ? group : 0);
    auto* groupLabel = new QLabel(qs(kImportGroupLabel.pick(language)), this);
    groupLabel->setBuddy(m_group);
    describeControl(m_group, kImportGroupHelp, language);
    m_note = new QLabel(this);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(qs(kImportFileLabel.pick(language)), file);
    form->addRow(groupLabel, m_group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(qs(buttonCaption(ButtonCaption::Ok).pick(language)));
    describeControl(m_ok, kOkDescription, language);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(qs(buttonCaption(ButtonCaption::Cancel).pick(language)));
    describeControl(cancel, kCancelDescription, language);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_group, &QComboBox::currentIndexChanged, this, &ImportGroupDialog::follow);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
    follow();
}

void ImportGroupDialog::follow() { m_note->setText(qs(m_replaces(chosenGroup()))); }

int ImportGroupDialog::chosenGroup() const { return m_group->currentIndex(); }

} // namespace zt
