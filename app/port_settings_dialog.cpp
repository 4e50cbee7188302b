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
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace zt {
namespace {

constexpr Caption kCableHelp{"Which control lines the port raises: many programming cables take their power from "
                             "DTR and RTS; a few misbehave when one of them is high.",
                             "端口打开时拉高哪些控制线：许多写频线由 DTR 和 RTS 供电；少数写频线在其中一根为高时工作异常。"};
constexpr Caption kFindHelp{"Finds the cable's port: unplug it, press Next, plug it in, press Next.",
                            "查找写频线所在端口：拔下写频线，按“下一步”，再插上，按“下一步”。"};
constexpr Caption kPortListHelp{"The serial port the programming cable is plugged into; the list follows adapters "
                                "plugged in and out.",
                                "编程线所接的串口；插拔适配器时列表随之更新。"};

} // namespace

PortSettingsDialog::PortSettingsDialog(Language language, int currentPort, PortEnumerator enumerate, QWidget* parent)
    : QDialog(parent), m_enumerate(std::move(enumerate)), m_language(language) {
    setWindowTitle(QString::fromStdString(mainText(MainCaption::PortWindowTitle, language)));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_list = new QComboBox(this);
    m_list->setMinimumWidth(280);
    auto* label = new QLabel(QString::fromStdString(mainText(MainCaption::PortPrefix, language)), this);
    label->setBuddy(m_list);
    form->addRow(label, m_list);
    describeControl(m_list, kPortListHelp, language);
    m_cable = new QComboBox(this);
    m_cable->setObjectName(QStringLiteral("cable"));
    for (MainCaption c : {MainCaption::CableStandard, MainCaption::CableDtrOff, MainCaption::CableRtsOff,
                          MainCaption::CableBothOff})
        m_cable->addItem(QString::fromStdString(mainText(c, language)));
    form->addRow(new QLabel(QString::fromStdString(mainText(MainCaption::CableLabel, language)), this), m_cable);
    auto* finder = new QHBoxLayout;
    m_find = new QPushButton(QString::fromStdString(mainText(MainCaption::FindCable, language)), this);
    m_find->setObjectName(QStringLiteral("findCable"));
    describeControl(m_cable, kCableHelp, language);
    describeControl(m_find, kFindHelp, language);
    m_step = new QLabel(this);
    m_step->setObjectName(QStringLiteral("findStep"));
    m_step->setWordWrap(true);
    m_next = new QPushButton(QString::fromStdString(mainText(MainCaption::FindNext, language)), this);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_step->hide();
    m_next->hide();
    m_step->setMinimumWidth(360);
    finder->addWidget(m_find);
    finder->addStretch(1);
    finder->addWidget(m_next);
    form->addRow(finder);
    form->addRow(m_step);
    connect(m_find, &QPushButton::clicked, this, [this] {
        m_findStage = 1;
        m_step->setText(QString::fromStdString(mainText(MainCaption::FindUnplug, m_language)));
        m_step->show();
        m_next->show();
        m_find->hide();
    });
    connect(m_next, &QPushButton::clicked, this, &PortSettingsDialog::findNext);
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

void PortSettingsDialog::findNext() {
    const std::vector<PortEntry> now = m_enumerate();
    if (m_findStage == 1) {
        m_before.clear();
        for (const PortEntry& p : now) m_before.push_back(p.number);
        m_findStage = 2;
        m_step->setText(QString::fromStdString(mainText(MainCaption::FindPlugIn, m_language)));
        return;
    }
    for (const PortEntry& p : now) {
        if (std::find(m_before.begin(), m_before.end(), p.number) != m_before.end()) continue;
        // The port that came with the cable: its number stands for its stable name.
        fill(now, p.number);
        m_findStage = 0;
        m_step->hide();
        m_next->hide();
        m_find->show();
        return;
    }
    m_step->setText(QString::fromStdString(mainText(MainCaption::FindNothingNew, m_language)));
}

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
