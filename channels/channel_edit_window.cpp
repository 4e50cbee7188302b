#include "channels/channel_edit_window.h"
#include "base/text_qt.h"

#include "base/accessible_ui.h"
#include "base/fitting_scroll_view.h"
#include "base/prompter.h"
#include "channels/channel_changes.h"
#include "channels/channel_edit_lists.h"
#include "channels/frequency_delegate.h"
#include "document/stored_frequency.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace zt {
namespace {

// Captions of this window, English and Chinese, top to bottom.
constexpr Caption kTitle{"Channel Edit", "信道编辑"};
constexpr std::array<Caption, 12> kLabels = {{
    {"Channel", "信道"},
    {"Receive Frequency", "接收频率"},
    {"Transmit Frequency", "发射频率"},
    {"QT/DQT Decode", "QT/DQT 解码"},
    {"QT/DQT Encode", "QT/DQT 编码"},
    {"Option Signalling", "可选信令"},
    {"SP Unmute", "SP不静音"},
    {"TX Power", "发射功率"},
    {"Wide/Narrow", "宽带/窄带"},
    {"Busy Channel Lockout", "繁忙信道锁定"},
    {"PTT ID", "PTT ID"},
    {"Autodial Memory", "自动拨号存储器"},
}};
constexpr Caption kBeatShift{"Beat Shift", "拍频偏移"};
constexpr Caption kScan{"Scan", "扫描"};
constexpr Caption kCompander{"Compander", "压扩器"};
constexpr Caption kNotStored{"This radio does not store this setting.", "本机型不保存此设置。"};
constexpr Caption kChannelHelp{"The channel of the group shown that this window edits.", "本窗口编辑的信道（当前组）。"};
constexpr Caption kFrequencyHelp{"Type the frequency in MHz; it is stored when you leave the box or press Enter.",
                                 "输入以 MHz 为单位的频率；离开输入框或按回车即保存。"};
constexpr Caption kHelpHelp{"There is no help text for this window.", "本窗口没有帮助文本。"};


QStringList toQt(const std::vector<std::string>& items) {
    QStringList out;
    for (const auto& i : items) out << qs(i);
    return out;
}

} // namespace

template <class F> void ChannelEditWindow::guarded(const char* procedure, F&& f) {
    runGuarded(m_prompter, procedure, std::forward<F>(f));
}

ChannelEditWindow::ChannelEditWindow(EditorHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_session(host.session()), m_prompter(host.prompter()),
      m_registration(host.session().ws.views, *this) {
    setObjectName(QStringLiteral("FrmCHInfoEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    guarded("FrmCHInfoEdit_Form_Load", [&] {
        buildUi();
        applyCaptions();
        chooseChannel(m_session.ws.views.currentChannel());
    });
}

ChannelEditWindow::~ChannelEditWindow() = default;

void ChannelEditWindow::buildUi() {
    auto* form = new QGridLayout;
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        m_labels.push_back(new QLabel(this));
        form->addWidget(m_labels.back(), static_cast<int>(i), 0);
    }
    auto list = [&](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(150);
        return c;
    };
    m_channel = list("channel");
    for (int n = 1; n <= kChannelsPerGroup; ++n) m_channel->addItem(QString::number(n));
    m_rx = new QLineEdit(this);
    m_rx->setObjectName(QStringLiteral("receive"));
    m_tx = new QLineEdit(this);
    m_tx->setObjectName(QStringLiteral("transmit"));
    for (QLineEdit* box : {m_rx, m_tx}) {
        // A letter is refused as a frequency out of range is, as in the grid.
        FrequencyKeyFilter::attach(
            box, [this] { m_prompter.tell(MessageId::OutOfRange, Icon::Warning, {m_session.ws.band.text}); });
        box->installEventFilter(this);
    }
    m_decode = list("decode");
    m_encode = list("encode");
    m_decode->addItems(toQt(toneList()));
    m_encode->addItems(toQt(toneList()));
    m_optionSignalling = list("optionSignalling");
    m_spUnmute = list("spUnmute");
    m_txPower = list("txPower");
    m_bandwidth = list("bandwidth");
    m_busyLockout = list("busyLockout");
    m_pttId = list("pttId");
    m_autodial = list("autodial");
    for (int i = 1; i <= 8; ++i) m_autodial->addItem(QString::number(i));
    const std::array<QWidget*, 12> controls = {m_channel, m_rx, m_tx, m_decode, m_encode, m_optionSignalling,
                                               m_spUnmute, m_txPower, m_bandwidth, m_busyLockout, m_pttId, m_autodial};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        form->addWidget(controls[i], static_cast<int>(i), 1);
        m_labels[i]->setBuddy(controls[i]);
        controls[i]->installEventFilter(this);
    }
    m_beatShift = new QCheckBox(this);
    m_scan = new QCheckBox(this);
    m_scan->setObjectName(QStringLiteral("scan"));
    m_compander = new QCheckBox(this);
    m_compander->hide();
    auto* checks = new QHBoxLayout;
    for (QCheckBox* box : {m_beatShift, m_scan, m_compander}) {
        checks->addWidget(box);
        box->installEventFilter(this);
    }
    checks->addStretch();

    m_close = new QPushButton(this);
    m_help = new QPushButton(this);
    m_help->setEnabled(false); // no help text exists for this window
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_help);

    // The fields scroll only where the screen has no room for them whole;
    // the buttons stay in sight.
    auto* scroll = new FittingScrollView(this);
    auto* fields = new QWidget(scroll);
    auto* content = new QVBoxLayout(fields);
    content->setContentsMargins(0, 0, 0, 0);
    content->addLayout(form);
    content->addLayout(checks);
    content->addStretch();
    scroll->setWidget(fields);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    // The channel record has no place for these: they are shown for
    // completeness, disabled, and say so.
    m_unstored = {m_decode, m_encode, m_optionSignalling, m_spUnmute, m_txPower,
                  m_bandwidth, m_busyLockout, m_pttId, m_autodial, m_beatShift, m_compander};
    for (QWidget* w : m_unstored) w->setEnabled(false);
    rebuildDependentLists();

    connect(m_channel, &QComboBox::currentIndexChanged, this,
            [this] { guarded("FrmCHInfoEdit_Channel_Click", [&] { showChosenChannel(); }); });
    connect(m_decode, &QComboBox::currentIndexChanged, this,
            [this] { guarded("FrmCHInfoEdit_Decode_Click", [&] { rebuildDependentLists(); }); });
    connect(m_optionSignalling, &QComboBox::currentIndexChanged, this,
            [this] { guarded("FrmCHInfoEdit_OptSig_Click", [&] { rebuildDependentLists(); }); });
    connect(m_scan, &QCheckBox::clicked, this, [this](bool on) {
        guarded("FrmCHInfoEdit_Scan_Click", [&] {
            setChannelField(m_session.ws, m_prompter, chosenChannel(), kFieldScan, on ? 1 : 0);
            recordChange(kFieldScan);
        });
    });
    connect(m_close, &QPushButton::clicked, this, [this] { m_host.closeEditor(EditorKind::ChannelEdit); });
}

void ChannelEditWindow::applyCaptions() {
    const Language l = m_session.language.current;
    setWindowTitle(qs(kTitle.pick(l)));
    for (std::size_t i = 0; i < kLabels.size(); ++i) m_labels[i]->setText(qs(kLabels[i].pick(l)));
    m_beatShift->setText(qs(kBeatShift.pick(l)));
    m_scan->setText(qs(kScan.pick(l)));
    m_compander->setText(qs(kCompander.pick(l)));
    m_close->setText(qs(buttonCaption(ButtonCaption::Close).pick(l)));
    m_help->setText(qs(buttonCaption(ButtonCaption::Help).pick(l)));
    for (QWidget* w : m_unstored) w->setToolTip(qs(kNotStored.pick(l)));
    describeControl(m_channel, kChannelHelp, l);
    describeControl(m_rx, kFrequencyHelp, l);
    describeControl(m_tx, kFrequencyHelp, l);
    describeControl(m_scan, kCheckBoxDescription, l);
    describeControl(m_close, kCloseEditorDescription, l);
    describeControl(m_help, kHelpHelp, l);
    rebuildDependentLists();
}

void ChannelEditWindow::rebuildDependentLists() {
    const bool decode = m_decode->currentIndex() > 0; // entry 0 is "OFF"
    const bool optSig = m_optionSignalling->currentIndex() > 0;
    const Language l = m_session.language.current;
    m_spUnmute->clear();
    m_spUnmute->addItems(toQt(zt::speakerUnmuteList(l, decode, optSig)));
    m_busyLockout->clear();
    m_busyLockout->addItems(toQt(zt::busyLockoutList(l, decode, optSig)));
}

int ChannelEditWindow::chosenChannel() const { return m_channel->currentIndex() + 1; }

void ChannelEditWindow::chooseChannel(int n) {
    if (n < 1 || n > kChannelsPerGroup) return;
    if (m_channel->currentIndex() == n - 1) showChosenChannel();
    else m_channel->setCurrentIndex(n - 1);
}

void ChannelEditWindow::showChosenChannel() {
    guarded("FrmCHInfoEdit_SetGridEditData", [&] {
        const RadioDocument& doc = m_session.ws.doc;
        const ChannelRecord* c = findChannel(doc, doc.CurrentGroup, chosenChannel());
        m_rx->setText(c ? qs(storedToFrequency(c->RxFrequency.text(), m_session.ws.band, m_prompter)).trimmed() : QString());
        m_tx->setText(c ? qs(storedToFrequency(c->TxFrequency.text(), m_session.ws.band, m_prompter)).trimmed() : QString());
        m_scan->setChecked(c && c->Scan != 0);
        m_scan->setEnabled(c != nullptr);
    });
}

void ChannelEditWindow::commitFrequency(QLineEdit* box) {
    guarded("FrmCHInfoEdit_Text_Validate", [&] {
        if (m_committing || !box->isModified()) return;
        box->setModified(false);
        m_committing = true;
        const int code = box == m_rx ? kFieldRxFrequency : kFieldTxFrequency;
        setChannelField(m_session.ws, m_prompter, chosenChannel(), code, box->text().toStdString());
        recordChange(code);
        m_committing = false;
        showChosenChannel();
    });
    m_committing = false;
}

void ChannelEditWindow::recordChange(int code) {
    const int g = m_session.ws.doc.CurrentGroup;
    m_session.history.record(m_session.ws, channelFieldChange(g, chosenChannel(), code));
}

void ChannelEditWindow::commitPendingEdit() {
    commitFrequency(m_rx);
    commitFrequency(m_tx);
}

void ChannelEditWindow::channelRowChanged(int g, int n) {
    if (!m_committing && g == m_session.ws.doc.CurrentGroup && n == chosenChannel()) showChosenChannel();
}

void ChannelEditWindow::channelsReplaced() {
    if (!m_committing) showChosenChannel();
}

void ChannelEditWindow::closeEvent(QCloseEvent* event) {
    commitPendingEdit();
    FrequencyKeyFilter::release(m_rx);
    FrequencyKeyFilter::release(m_tx);
    event->accept();
}

bool ChannelEditWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* box = watched == m_rx ? m_rx : watched == m_tx ? m_tx : nullptr;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) break;
        if (box) commitFrequency(box);
        focusNextChild();
        return true;
    }
    case QEvent::FocusIn:
        if (box) {
            if (box == m_tx && m_tx->text().isEmpty() && !m_rx->text().isEmpty()) {
                m_tx->setText(m_rx->text());
                m_tx->setModified(true);
            }
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
        break;
    case QEvent::FocusOut:
        if (box && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) commitFrequency(box);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zt
