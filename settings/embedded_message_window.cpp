#include "settings/embedded_message_window.h"
#include "base/text_qt.h"

#include "base/accessible_ui.h"
#include "base/fitting_scroll_view.h"
#include "base/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include <QVBoxLayout>

namespace zt {

namespace {

constexpr int kBoxWidth = 220;
/// Room a window manager's title bar and borders take around a window.
constexpr QSize kWindowFrame{16, 48};

// Record fields are single-byte texts from the radio: shown byte for byte.
QString bytes(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

/// A box that only shows: the window's own background instead of the
/// white of a box that takes typing (in whatever palette is in force).
void lookReadOnly(QWidget* box) {
    QPalette pal = box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, pal.color(group, QPalette::Window));
    box->setPalette(pal);
}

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
        lookReadOnly(box);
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
    // The version box has the window's background too, as every box here.
    QLineEdit* version = addBox(RmgCaptionId::Version, this);
    addRow(RmgCaptionId::Version, version);
    m_reason = new QPlainTextEdit(this);
    m_reason->setReadOnly(true);
    lookReadOnly(m_reason);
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

    // The fields scroll only where the screen is too small for them whole;
    // the Close button stays in sight.
    m_scroll = new FittingScrollView(this);
    m_fields = new QWidget(m_scroll);
    auto* v = new QVBoxLayout(m_fields);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(top);
    v->addWidget(m_dealer);
    m_scroll->setWidget(m_fields);
    auto* window = new QVBoxLayout(this);
    window->addWidget(m_scroll, 1);
    window->addLayout(buttons);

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
    // Each box is named by its caption (its label's buddy) and only shows.
    for (int i = 0; i < static_cast<int>(m_labels.size()); ++i) {
        QWidget* control = m_boxes[i];
        if (static_cast<RmgCaptionId>(i) == RmgCaptionId::RadioType) control = m_radioType;
        if (static_cast<RmgCaptionId>(i) == RmgCaptionId::Frequency) control = m_frequency;
        if (static_cast<RmgCaptionId>(i) == RmgCaptionId::MaintenanceReason) control = m_reason;
        if (!m_labels[i] || !control) continue;
        m_labels[i]->setBuddy(control);
        // The reason's caption has a second line ("Description"): the first names the box.
        control->setAccessibleName(m_labels[i]->text().section(QLatin1Char('\n'), 0, 0));
        describeControl(control, kShownOnlyDescription, l);
    }
    describeControl(m_close, kCloseViewDescription, l);
    m_dealer->setTitle(qs(rmgCaption(RmgCaptionId::DealerFrame, l)));
    m_close->setText(qs(buttonCaption(ButtonCaption::Close).pick(l)));
}

void EmbeddedMessageWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    alignColumns();
    // Its own size, within the screen it opens on.
    m_scroll->updateGeometry();
    layout()->activate();
    QSize size = sizeHint();
    if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() - kWindowFrame);
    // Cut short, it scrolls up and down only: room for the scroll bar beside the fields.
    if (size.height() < sizeHint().height()) size.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    resize(size);
}

// The dealer boxes line up under the boxes above the frame: both label
// columns are as wide as the widest caption needs, the dealer's narrower by
// the frame's inset, so that the boxes start at the same place.
void EmbeddedMessageWindow::alignColumns() {
    ensurePolished();
    m_dealer->ensurePolished();
    const int inset = m_dealer->contentsMargins().left() + m_dealer->layout()->contentsMargins().left();
    int widest = 0;
    for (int i = 0; i < static_cast<int>(m_labels.size()); ++i) {
        if (!m_labels[i]) continue;
        m_labels[i]->setMinimumWidth(0);
        const bool inFrame = m_labels[i]->parentWidget() == m_dealer;
        widest = std::max(widest, m_labels[i]->sizeHint().width() + (inFrame ? inset : 0));
    }
    for (int i = 0; i < static_cast<int>(m_labels.size()); ++i)
        if (m_labels[i]) m_labels[i]->setMinimumWidth(widest - (m_labels[i]->parentWidget() == m_dealer ? inset : 0));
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
