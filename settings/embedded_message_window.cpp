#include "settings/embedded_message_window.h"
#include "base/text_qt.h"

#include "base/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zt {

namespace {

constexpr int kBoxWidth = 220;

// Record fields are single-byte texts from the radio: shown byte for byte.
QString bytes(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

EmbeddedMessageWindow::EmbeddedMessageWindow(const std::string& bandText, Language language, QWidget* parent)
    : QDialog(parent), m_language(language) {
    setObjectName("FrmEMG");
    setModal(true);

    auto addLabel = [this](RmgCaptionId id, QWidget* parent) {
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_labels[static_cast<int>(id)] = label;
        return label;
    };
    auto addBox = [this](RmgCaptionId id, QWidget* parent) {
        auto* box = new QLineEdit(parent);
        box->setReadOnly(true);
        box->setFixedWidth(kBoxWidth);
        m_boxes[static_cast<int>(id)] = box;
        return box;
    };

    auto* top = new QGridLayout;
    top->setHorizontalSpacing(7);
    int row = 0;
    auto addRow = [&](RmgCaptionId id, QWidget* control) {
        top->addWidget(addLabel(id, this), row, 0);
        top->addWidget(control, row, 1, Qt::AlignLeft);
        ++row;
    };
    addRow(RmgCaptionId::AreaCode, addBox(RmgCaptionId::AreaCode, this));
    addRow(RmgCaptionId::ManufactureCode, addBox(RmgCaptionId::ManufactureCode, this));
    addRow(RmgCaptionId::UserCode, addBox(RmgCaptionId::UserCode, this));
    m_radioType = new QComboBox(this);
    m_radioType->setFixedWidth(kBoxWidth);
    addRow(RmgCaptionId::RadioType, m_radioType);
    m_frequency = new QComboBox(this);
    m_frequency->setFixedWidth(kBoxWidth);
    addRow(RmgCaptionId::Frequency, m_frequency);
    addRow(RmgCaptionId::SerialNumber, addBox(RmgCaptionId::SerialNumber, this));
    addRow(RmgCaptionId::ProductionDate, addBox(RmgCaptionId::ProductionDate, this));
    addRow(RmgCaptionId::MaintenanceDate, addBox(RmgCaptionId::MaintenanceDate, this));
    QLineEdit* version = addBox(RmgCaptionId::Version, this);
    QPalette pal = version->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    version->setPalette(pal);
    addRow(RmgCaptionId::Version, version);
    m_reason = new QPlainTextEdit(this);
    m_reason->setReadOnly(true);
    m_reason->setFixedSize(kBoxWidth, 64);
    QLabel* reasonLabel = addLabel(RmgCaptionId::MaintenanceReason, this);
    reasonLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    top->addWidget(reasonLabel, row, 0);
    top->addWidget(m_reason, row, 1, Qt::AlignLeft);

    m_dealer = new QGroupBox(this);
    auto* dealer = new QGridLayout(m_dealer);
    dealer->setHorizontalSpacing(7);
    const RmgCaptionId dealerIds[] = {RmgCaptionId::DealerCode, RmgCaptionId::StockDate, RmgCaptionId::SellDate,
                                      RmgCaptionId::Seller};
    int r = 0;
    for (RmgCaptionId id : dealerIds) {
        dealer->addWidget(addLabel(id, m_dealer), r, 0);
        dealer->addWidget(addBox(id, m_dealer), r, 1, Qt::AlignLeft);
        ++r;
    }
    dealer->setColumnStretch(2, 1);
    top->setColumnStretch(2, 1);

    m_close = new QPushButton(this);
    m_close->setObjectName("closeButton");
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(m_dealer);
    v->addLayout(buttons);
    v->setSizeConstraint(QLayout::SetFixedSize);

    // Opening: the band as the only frequency entry, captions, then the record.
    m_frequency->addItem(qs(bandText));
    m_frequency->setCurrentIndex(0);
    applyCaptions();
}

void EmbeddedMessageWindow::applyCaptions() {
    const Language l = m_language;
    setWindowTitle(qs(rmgCaption(RmgCaptionId::Title, l)));
    for (int i = 0; i < static_cast<int>(m_labels.size()); ++i)
        if (m_labels[i]) m_labels[i]->setText(qs(rmgCaption(static_cast<RmgCaptionId>(i), l)));
    m_dealer->setTitle(qs(rmgCaption(RmgCaptionId::DealerFrame, l)));
    m_close->setText(qs(buttonCaption(ButtonCaption::Close).pick(l)));
}

void EmbeddedMessageWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    alignColumns();
}

// The dealer boxes line up under the boxes above the frame: whichever label
// column is narrower is widened by the difference (positions are known once
// the view is laid out for showing).
void EmbeddedMessageWindow::alignColumns() {
    QLabel* topLabel = m_labels[static_cast<int>(RmgCaptionId::AreaCode)];
    QLabel* dealerLabel = m_labels[static_cast<int>(RmgCaptionId::DealerCode)];
    topLabel->setMinimumWidth(0);
    dealerLabel->setMinimumWidth(0);
    layout()->activate();
    const int dx = box(RmgCaptionId::AreaCode)->mapTo(this, QPoint()).x() -
                   box(RmgCaptionId::DealerCode)->mapTo(this, QPoint()).x();
    if (dx > 0)
        dealerLabel->setMinimumWidth(dealerLabel->width() + dx);
    else if (dx < 0)
        topLabel->setMinimumWidth(topLabel->width() - dx);
    layout()->activate();
}

void EmbeddedMessageWindow::showRecord(const RmgRecord& record) {
    auto set = [this](RmgCaptionId id, const std::string& text) { m_boxes[static_cast<int>(id)]->setText(bytes(text)); };
    set(RmgCaptionId::AreaCode, shownAreaCode(record));
    set(RmgCaptionId::ManufactureCode, shownRmgText(record.ManufactureCode));
    set(RmgCaptionId::UserCode, shownRmgText(record.UserCode));
    set(RmgCaptionId::SerialNumber, shownRmgText(record.SerialNumber));
    set(RmgCaptionId::ProductionDate, shownRmgText(record.ProductionDate));
    set(RmgCaptionId::MaintenanceDate, shownRmgText(record.MaintenanceDate));
    set(RmgCaptionId::Version, record.FirmwareVersion);
    set(RmgCaptionId::DealerCode, shownRmgText(record.DealerCode));
    set(RmgCaptionId::StockDate, shownRmgText(record.StockDate));
    set(RmgCaptionId::SellDate, shownRmgText(record.SellDate));
    set(RmgCaptionId::Seller, shownRmgText(record.Seller));
    m_reason->setPlainText(bytes(shownRmgText(record.MaintenanceReason)));
    m_radioType->clear();
    m_radioType->addItem(bytes(record.RadioType));
    m_radioType->setCurrentIndex(0);
}

} // namespace zt
