#include "app/port_settings_dialog.h"

#include "app/main_captions.h"
#include "base/messages.h"
#include "base/startup_settings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zt {

PortSettingsDialog::PortSettingsDialog(Language language, int currentPort, PortEnumerator enumerate, QWidget* parent)
    : QDialog(parent), m_enumerate(std::move(enumerate)) {
    setWindowTitle(QString::fromStdString(mainText(MainCaption::PortWindowTitle, language)));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_list = new QComboBox(this);
    m_list->setMinimumWidth(280);
    form->addRow(new QLabel(QString::fromStdString(mainText(MainCaption::PortPrefix, language)), this), m_list);
    m_cable = new QComboBox(this);
    m_cable->setObjectName(QStringLiteral("cable"));
    for (MainCaption c : {MainCaption::CableStandard, MainCaption::CableDtrOff, MainCaption::CableRtsOff,
                          MainCaption::CableBothOff})
        m_cable->addItem(QString::fromStdString(mainText(c, language)));
    form->addRow(new QLabel(QString::fromStdString(mainText(MainCaption::CableLabel, language)), this), m_cable);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(buttonCaption(ButtonCaption::Ok).pick(language)));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QString::fromUtf8(buttonCaption(ButtonCaption::Cancel).pick(language)));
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

void PortSettingsDialog::setCable(int cable) {
    m_cable->setCurrentIndex(cable >= 0 && cable < kCableChoices ? cable : 0);
}

void PortSettingsDialog::applyTo(PortSettings& port, IniStore& settings) const {
    port.cable = static_cast<std::int16_t>(std::max(0, m_cable->currentIndex()));
    settings.write(kSettingsSection, "Cable", std::to_string(port.cable));
    if (m_list->count() == 0 || m_list->currentIndex() < 0) {
        port.portNumber = 0;
        return;
    }
    port.portNumber = static_cast<std::int16_t>(m_selectedPort);
    settings.write(kSettingsSection, "comPort", std::to_string(m_selectedPort));
}

} // namespace zt
