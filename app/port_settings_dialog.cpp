#include "app/port_settings_dialog.h"

#include "base/accessible_ui.h"
#include "app/main_captions.h"
#include "base/messages.h"
#include "base/startup_settings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zt {
namespace {

constexpr Caption kPortListHelp{"The serial port the programming cable is plugged into; the list follows adapters "
                                "plugged in and out.",
                                "编程线所接的串口；插拔适配器时列表随之更新。"};

} // namespace

PortSettingsDialog::PortSettingsDialog(Language language, int currentPort, PortEnumerator enumerate, QWidget* parent)
    : QDialog(parent), m_enumerate(std::move(enumerate)) {
    setWindowTitle(QString::fromStdString(mainText(MainCaption::PortWindowTitle, language)));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_list = new QComboBox(this);
    m_list->setMinimumWidth(280);
    auto* label = new QLabel(QString::fromStdString(mainText(MainCaption::PortPrefix, language)), this);
    label->setBuddy(m_list);
    form->addRow(label, m_list);
    describeControl(m_list, kPortListHelp, language);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(buttonCaption(ButtonCaption::Ok).pick(language)));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QString::fromUtf8(buttonCaption(ButtonCaption::Cancel).pick(language)));
    describeControl(buttons->button(QDialogButtonBox::Ok), kOkDescription, language);
    describeControl(buttons->button(QDialogButtonBox::Cancel), kCancelDescription, language);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QComboBox::activated, this, [this](int index) {
        m_selectedPort = index < 0 ? 0 : m_list->itemData(index).toInt();
    });
    connect(this, &QDialog::finished, &m_timer, &QTimer::stop);

    fill(m_enumerate(), currentPort);
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &PortSettingsDialog::refresh);
    m_timer.start();
}

void PortSettingsDialog::refresh() { fill(m_enumerate(), m_selectedPort); }

void PortSettingsDialog::fill(const std::vector<PortEntry>& ports, int keep) {
    m_list->clear();
    int select = -1;
    for (const PortEntry& p : ports) {
        // The port's own name, the same in both languages.
        QString text = QStringLiteral("COM") + QString::number(p.number);
        if (!p.name.isEmpty()) text += QStringLiteral("  (") + p.name + QLatin1Char(')');
        // The cable as the user knows it: maker and serial number.
        if (!p.adapter.isEmpty()) text += QStringLiteral("  ") + p.adapter;
        m_list->addItem(text, p.number);
        m_list->setItemData(m_list->count() - 1, text, Qt::ToolTipRole);
        if (p.number == keep) select = m_list->count() - 1;
    }
    if (m_list->count() == 0) {
        m_selectedPort = 0;
        return;
    }
    if (select < 0) select = 0;
    m_list->setCurrentIndex(select);
    m_selectedPort = m_list->itemData(select).toInt();
}

} // namespace zt

namespace zt {

void PortSettingsDialog::applyTo(PortSettings& port, IniStore& settings) const {
    if (m_list->count() == 0 || m_list->currentIndex() < 0) {
        port.portNumber = 0;
        return;
    }
    port.portNumber = static_cast<std::int16_t>(m_selectedPort);
    settings.write(kSettingsSection, "comPort", std::to_string(m_selectedPort));
}

} // namespace zt
