#include "channels/ready_list_dialog.h"

#include "base/messages.h"
#include "base/text_qt.h"
#include "channels/channel_window_captions.h"
#include "document/radio_document.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zt {
namespace {

constexpr Caption kOk{"&OK", "确定(&O)"};
constexpr Caption kCancel{"&Cancel", "取消(&C)"};

} // namespace

ReadyListDialog::ReadyListDialog(const std::vector<ReadyList>& lists, int group, Language language, QWidget* parent)
    : QDialog(parent), m_lists(lists), m_language(language) {
    setObjectName(QStringLiteral("readyList"));
    setWindowTitle(qs(kReadyListTitle.pick(language)));
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("list"));
    for (const ReadyList& list : lists) m_list->addItem(qs(list.description(language)));
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("group"));
    for (int g = 0; g < kGroupCount; ++g) m_group->addItem(QString(QChar('A' + g)));
    m_group->setCurrentIndex(group >= 0 && group < kGroupCount ? group : 0);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("note"));

    auto* form = new QFormLayout;
    form->addRow(qs(kReadyListLabel.pick(language)), m_list);
    form->addRow(qs(kImportGroupLabel.pick(language)), m_group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(qs(kOk.pick(language)));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!lists.empty());
    buttons->button(QDialogButtonBox::Cancel)->setText(qs(kCancel.pick(language)));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_group, &QComboBox::currentIndexChanged, this, &ReadyListDialog::follow);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
    follow();
}

void ReadyListDialog::follow() {
    m_note->setText(qs(kListReplacesGroup.pick(m_language)).arg(QChar('A' + chosenGroup())));
}

int ReadyListDialog::chosenList() const { return m_list->currentIndex(); }

int ReadyListDialog::chosenGroup() const { return m_group->currentIndex(); }

} // namespace zt
