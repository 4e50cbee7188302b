#include "channels/set_selection_dialog.h"

#include "base/messages.h"
#include "base/prompter.h"
#include "base/text_qt.h"
#include "channels/channel_captions.h"
#include "channels/channel_changes.h"
#include "channels/channel_store.h"
#include "channels/channel_window_captions.h"
#include "channels/frequency_delegate.h"
#include "channels/frequency_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zt {
namespace {

constexpr Caption kOk{"&OK", "确定(&O)"};
constexpr Caption kCancel{"&Cancel", "取消(&C)"};

} // namespace

SetSelectionDialog::SetSelectionDialog(int group, const std::vector<int>& channels, const Band& band, Language language,
                                       Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_band(band), m_language(language), m_prompter(prompter) {
    setObjectName(QStringLiteral("setSelection"));
    setWindowTitle(qs(kSetSelectionTitle.pick(language)));
    const QString text = channels.size() == 1
                             ? qs(kSetSelectionHeadingOne.pick(language)).arg(qs(channelPlace(group, channels.front())))
                             : qs(kSetSelectionHeading.pick(language)).arg(channels.size()).arg(QChar('A' + group));
    auto* heading = new QLabel(text, this);
    heading->setWordWrap(true);

    auto* fields = new QGridLayout;
    int row = 0;
    for (int code = kFieldBusy; code <= kFieldScan; ++code, ++row) {
        const std::size_t i = static_cast<std::size_t>(code - kFieldBusy);
        m_boxes[i] = new QCheckBox(qs(channelFieldCaption(code).pick(language)), this);
        m_boxes[i]->setObjectName(QStringLiteral("field%1").arg(code));
        m_values[i] = new QComboBox(this);
        m_values[i]->setObjectName(QStringLiteral("value%1").arg(code));
        const bool scan = code == kFieldScan;
        m_values[i]->addItem(qs((scan ? kScanDelCaption : kSwitchOffCaption).pick(language)));
        m_values[i]->addItem(qs((scan ? kScanAddCaption : kSwitchOnCaption).pick(language)));
        m_values[i]->setCurrentIndex(1);
        fields->addWidget(m_boxes[i], row, 0);
        fields->addWidget(m_values[i], row, 1, 1, 2);
        connect(m_boxes[i], &QCheckBox::toggled, this, &SetSelectionDialog::follow);
    }
    m_transmitBox = new QCheckBox(qs(channelFieldCaption(kFieldTxFrequency).pick(language)), this);
    m_transmitBox->setObjectName(QStringLiteral("transmit"));
    m_transmit = new QComboBox(this);
    m_transmit->setObjectName(QStringLiteral("transmitChoice"));
    for (const Caption& choice : kTransmitChoiceCaptions) m_transmit->addItem(qs(choice.pick(language)));
    m_transmitText = new QLineEdit(QStringLiteral("0.100000"), this);
    m_transmitText->setObjectName(QStringLiteral("transmitText"));
    m_transmitText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FrequencyKeyFilter::attach(m_transmitText);
    fields->addWidget(m_transmitBox, row, 0);
    fields->addWidget(m_transmit, row, 1);
    fields->addWidget(m_transmitText, row, 2);
    connect(m_transmitBox, &QCheckBox::toggled, this, &SetSelectionDialog::follow);
    connect(m_transmit, &QComboBox::currentIndexChanged, this, &SetSelectionDialog::follow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(qs(kOk.pick(language)));
    buttons->button(QDialogButtonBox::Cancel)->setText(qs(kCancel.pick(language)));
    connect(buttons, &QDialogButtonBox::accepted, this, &SetSelectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    follow();
}

void SetSelectionDialog::follow() {
    bool any = m_transmitBox->isChecked();
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_values[i]->setEnabled(m_boxes[i]->isChecked());
        any = any || m_boxes[i]->isChecked();
    }
    m_transmit->setEnabled(m_transmitBox->isChecked());
    m_transmitText->setEnabled(m_transmitBox->isChecked() &&
                               m_transmit->currentIndex() != static_cast<int>(TransmitChoice::SameAsReceive));
    m_ok->setEnabled(any);
}

SelectionSettings SetSelectionDialog::settings() const {
    SelectionSettings s;
    for (int code = kFieldBusy; code <= kFieldScan; ++code) {
        const std::size_t i = static_cast<std::size_t>(code - kFieldBusy);
        if (m_boxes[i]->isChecked()) s.switchOf(code) = m_values[i]->currentIndex();
    }
    if (m_transmitBox->isChecked()) s.transmit = m_transmitSetting.value_or(TransmitSetting{});
    return s;
}

void SetSelectionDialog::accept() {
    m_transmitSetting.reset();
    if (m_transmitBox->isChecked()) {
        // A fixed frequency must lie in the band; an offset must be a number.
        m_transmitSetting = transmitSetting(static_cast<TransmitChoice>(m_transmit->currentIndex()),
                                            m_transmitText->text().toStdString(), m_band, m_prompter);
        if (!m_transmitSetting) {
            m_transmitText->setFocus();
            m_transmitText->selectAll();
            return;
        }
    }
    QDialog::accept();
}

} // namespace zt
