#include "channels/move_channel_dialog.h"

#include "base/accessible_ui.h"
#include "base/messages.h"
#include "base/text_qt.h"
#include "channels/channel_changes.h"
#include "document/radio_document.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zt {
namespace {

constexpr Caption kTitle{"Move Channel", "移动信道"};
constexpr Caption kMoveTo{"Move channel %1 to:", "将信道 %1 移动到："};
constexpr Caption kSwapNote{"A number that holds a channel swaps with it.", "已有信道的号码与之交换。"};

} // namespace

MoveChannelDialog::MoveChannelDialog(int group, int from, const QStringList& shown, Language language, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("moveChannel"));
    setWindowTitle(qs(kTitle.pick(language)));
    auto* label = new QLabel(qs(kMoveTo.pick(language)).arg(qs(channelPlace(group, from))), this);
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("target"));
    for (int n = 1; n <= kChannelsPerGroup; ++n) {
        if (n == from) continue;
        const QString frequency = n - 1 < shown.size() ? shown[n - 1] : QString();
        m_target->addItem(frequency.isEmpty() ? QString::number(n) : QStringLiteral("%1  (%2)").arg(n).arg(frequency), n);
    }
    // The first free number is what a move is mostly for; a swap is chosen on purpose.
    for (int i = 0; i < m_target->count(); ++i) {
        const int n = m_target->itemData(i).toInt();
        if (n - 1 >= shown.size() || shown[n - 1].isEmpty()) {
            m_target->setCurrentIndex(i);
            break;
        }
    }
    label->setBuddy(m_target);
    describeControl(m_target, kSwapNote, language);
    auto* note = new QLabel(qs(kSwapNote.pick(language)), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(qs(buttonCaption(ButtonCaption::Ok).pick(language)));
    buttons->button(QDialogButtonBox::Cancel)->setText(qs(buttonCaption(ButtonCaption::Cancel).pick(language)));
    describeControl(buttons->button(QDialogButtonBox::Ok), kOkDescription, language);
    describeControl(buttons->button(QDialogButtonBox::Cancel), kCancelDescription, language);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_target);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

int MoveChannelDialog::target() const { return m_target->currentData().toInt(); }

} // namespace zt
