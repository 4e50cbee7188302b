#include "settings/option_features_window.h"
#include "base/text_qt.h"

#include "base/accessible_ui.h"
#include "base/fitting_scroll_view.h"
#include "base/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zt {

namespace {

const Caption kTitle{"Optional Features", "可选功能"};
const Caption kModeFrame{"Mode Option", "Mode Option"};
const Caption kRxOffsetLabel{"RTIX(Hz)", "RTIX(Hz)"};
const Caption kTxOffsetLabel{"TTIX(Hz)", "TTIX(Hz)"};

constexpr int kPanelMargin = 4;
constexpr int kRowSpacing = 1;
constexpr int kCheckIdBase = 100;


} // namespace

OptionFeaturesWindow::OptionFeaturesWindow(EditorHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName("FrmOptFeatures");
    // The content scrolls only where the screen has no room for it whole.
    auto* scroll = new FittingScrollView(this);
    auto* content = new QWidget(scroll);
    m_listPanel = new QWidget(content);
    buildLists(m_listPanel);

    auto* root = new QHBoxLayout(content);
    root->addWidget(m_listPanel, 0, Qt::AlignTop);
    root->addWidget(buildRightColumn(), 1);
    scroll->setWidget(content);
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(scroll);
    // Close stays in sight below what scrolls.
    m_close = new QPushButton(this);
    m_close->setObjectName("closeButton");
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, kPanelMargin, kPanelMargin);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    window->addLayout(buttons);

    // Opening: fill the lists, caption, then show the document's values.
    fillLists();
    applyCaptions();
    showValues();
}

RadioDocument& OptionFeaturesWindow::doc() { return m_host.session().ws.doc; }

Language OptionFeaturesWindow::language() const { return m_host.session().language.current; }

void OptionFeaturesWindow::buildLists(QWidget* panel) {
    for (int id = 0; id < kOptionListCount; ++id) {
        auto* box = new QComboBox(panel);
        box->setObjectName(QStringLiteral("list%1").arg(id));
        box->setMaxVisibleItems(16);
        auto* label = new QLabel(panel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        m_lists[id] = box;
        m_labels[id] = label;
        connect(box, &QComboBox::currentIndexChanged, this, [this, id] {
            if (!m_showing) storeValue(id);
        });
    }
    // Tab order follows the rows from top to bottom.
    for (std::size_t i = 1; i < kOptionListDisplayOrder.size(); ++i)
        setTabOrder(m_lists[kOptionListDisplayOrder[i - 1]], m_lists[kOptionListDisplayOrder[i]]);
}

QWidget* OptionFeaturesWindow::buildRightColumn() {
    auto* column = new QWidget(this);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);

    auto makeCheck = [this](int id, QWidget* parent) {
        auto* c = new QCheckBox(parent);
        c->setObjectName(QStringLiteral("check%1").arg(id));
        m_checks[id] = c;
        connect(c, &QCheckBox::clicked, this, [this, id] {
            if (!m_showing) storeValue(kCheckIdBase + id);
        });
        return c;
    };

    m_modeFrame = new QGroupBox(column);
    auto* modes = new QGridLayout(m_modeFrame);
    const int modeIds[] = {kCheckLsb, kCheckUsb, kCheckFm, kCheckAm, kCheckPa, kCheckCw};
    for (int i = 0; i < 6; ++i) modes->addWidget(makeCheck(modeIds[i], m_modeFrame), i / 2, i % 2);
    v->addWidget(m_modeFrame);

    auto* receive = new QGroupBox(column);
    auto* rv = new QVBoxLayout(receive);
    rv->addWidget(makeCheck(kCheckSingleChangeData, receive));
    auto* options = new QGridLayout;
    options->setContentsMargins(20, 0, 0, 0);
    const int receiveIds[] = {kCheckBusy, kCheckEcho, kCheckHiCut, kCheckPlus10kHz, kCheckNbAnl, kCheckRb};
    for (int i = 0; i < 6; ++i) options->addWidget(makeCheck(receiveIds[i], receive), i / 2, i % 2);
    rv->addLayout(options);
    v->addWidget(receive);

    auto* other = new QGroupBox(column);
    auto* ov = new QVBoxLayout(other);
    ov->addWidget(makeCheck(kCheckSingleChangeRxTx, other));
    ov->addWidget(makeCheck(kCheckSwrProtect, other));
    ov->addWidget(makeCheck(kCheckDcProtect, other));
    auto* offsets = new QGridLayout;
    m_rxOffsetLabel = new QLabel(other);
    m_txOffsetLabel = new QLabel(other);
    m_rxOffset = new QLineEdit(other);
    m_txOffset = new QLineEdit(other);
    for (QLineEdit* e : {m_rxOffset, m_txOffset}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
    }
    offsets->addWidget(m_rxOffsetLabel, 0, 0, Qt::AlignRight);
    offsets->addWidget(m_rxOffset, 0, 1);
    offsets->addWidget(m_txOffsetLabel, 1, 0, Qt::AlignRight);
    offsets->addWidget(m_txOffset, 1, 1);
    offsets->setColumnStretch(2, 1);
    ov->addLayout(offsets);
    ov->addWidget(makeCheck(kCheckCommonOption, other));
    v->addWidget(other);

    // Shown for information only: the user cannot change these here.
    for (QWidget* w : std::initializer_list<QWidget*>{m_checks[kCheckSingleChangeData], m_checks[kCheckSingleChangeRxTx],
                                                      m_checks[kCheckCommonOption], m_rxOffset, m_txOffset,
                                                      m_rxOffsetLabel, m_txOffsetLabel})
        w->setEnabled(false);

    v->addStretch(1);
    return column;
}

void OptionFeaturesWindow::fillLists() {
    const bool wasShowing = m_showing;
    m_showing = true;
    for (int id = 0; id < kOptionListCount; ++id) {
        QComboBox* box = m_lists[id];
        box->clear();
        for (const auto& entry : optionListEntries(id, language())) box->addItem(qs(entry));
    }
    m_showing = wasShowing;
}

void OptionFeaturesWindow::applyCaptions() {
    const Language l = language();
    setWindowTitle(qs(kTitle.pick(l)));
    for (int id = 0; id < kOptionListCount; ++id) m_labels[id]->setText(qs(optionListCaption(id, l)));
    for (int id = 0; id < kOptionCheckIdEnd; ++id)
        if (m_checks[id]) m_checks[id]->setText(qs(optionCheckCaption(id, l)));
    m_modeFrame->setTitle(qs(kModeFrame.pick(l)));
    m_rxOffsetLabel->setText(qs(kRxOffsetLabel.pick(l)));
    m_txOffsetLabel->setText(qs(kTxOffsetLabel.pick(l)));
    m_close->setText(qs(buttonCaption(ButtonCaption::Close).pick(l)));
    // A screen reader names each control by its caption; these say what it does.
    for (QComboBox* list : m_lists) describeControl(list, kPickListDescription, l);
    for (QCheckBox* check : m_checks)
        if (check) describeControl(check, check->isEnabled() ? kCheckBoxDescription : kShownOnlyDescription, l);
    m_rxOffsetLabel->setBuddy(m_rxOffset);
    m_txOffsetLabel->setBuddy(m_txOffset);
    describeControl(m_rxOffset, kShownOnlyDescription, l);
    describeControl(m_txOffset, kShownOnlyDescription, l);
    describeControl(m_close, kCloseEditorDescription, l);
    alignLabels();
}

// Each label ends kLabelGap pixels left of its list; the lists share one
// column placed right of the widest caption, so the panel follows the
// caption widths of the language.
void OptionFeaturesWindow::alignLabels() {
    int labelWidth = 0;
    int listWidth = 0;
    int rowHeight = 0;
    for (int id = 0; id < kOptionListCount; ++id) {
        m_labels[id]->adjustSize();
        labelWidth = std::max(labelWidth, m_labels[id]->width());
        listWidth = std::max(listWidth, m_lists[id]->sizeHint().width());
        rowHeight = std::max(rowHeight, m_lists[id]->sizeHint().height());
    }
    const int listLeft = kPanelMargin + labelWidth + kLabelGap;
    int y = kPanelMargin;
    for (int id : kOptionListDisplayOrder) {
        QComboBox* box = m_lists[id];
        QLabel* label = m_labels[id];
        box->setGeometry(listLeft, y, listWidth, rowHeight);
        label->setGeometry(listLeft - label->width() - kLabelGap, y, label->width(), rowHeight);
        y += rowHeight + kRowSpacing;
    }
    m_listPanel->setFixedSize(listLeft + listWidth + kPanelMargin, y - kRowSpacing + kPanelMargin);
}

void OptionFeaturesWindow::showValues() {
    m_showing = true;
    RadioDocument& d = doc();
    for (int id = 0; id < kOptionListCount; ++id) m_lists[id]->setCurrentIndex(shownIndex(id, d));
    for (int id = 0; id < kOptionCheckIdEnd; ++id)
        if (m_checks[id]) m_checks[id]->setChecked(showCheck(id, d));
    m_rxOffset->setText(QString::number(d.OptionSettings.RxClarifierOffset * 10));
    m_txOffset->setText(QString::number(d.OptionSettings.TxClarifierOffset * 10));
    m_showing = false;
}

void OptionFeaturesWindow::showStoredValues() {
    fillLists();
    showValues();
}

void OptionFeaturesWindow::storeValue(int id) {
    RadioDocument& d = doc();
    Session& s = m_host.session();
    if (isOptionList(id)) {
        storeList(id, m_lists[id]->currentIndex(), d);
        // One step to undo, named by the list's caption.
        s.history.record(s.ws, {optionListCaption(id, Language::English), optionListCaption(id, Language::Chinese)});
        return;
    }
    const int checkId = id - kCheckIdBase;
    if (!isOptionCheck(checkId)) return;
    if (storeCheck(checkId, m_checks[checkId]->isChecked(), d)) {
        m_showing = true;
        m_checks[checkId]->setChecked(true);
        m_showing = false;
    }
    s.history.record(s.ws, {optionCheckCaption(checkId, Language::English), optionCheckCaption(checkId, Language::Chinese)});
}

} // namespace zt
