#include "channels/channel_table_window.h"
#include "base/qt_text.h"

#include "base/prompter.h"
#include "channels/channel_captions.h"
#include "channels/frequency_delegate.h"
#include "channels/frequency_rules.h"
#include "document/stored_frequency.h"
#include "document/band_table.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace zt {
namespace {

// Captions of this window, English and Chinese.
constexpr Caption kTitle{"Channel Information[Channel -", "信道信息[信道 -"};
constexpr Caption kGroupLabel{"Band", "组"};
constexpr Caption kBandLabel{"Select Frequency Band", "频段选择"};
constexpr Caption kCheckBand{"Check Radio &Band", "检查机器频段(&B)"};
constexpr const Caption& kEmergency = kEmergencyChannelCaption;
constexpr Caption kChannelEdit{"Channel Edit", "信道编辑"};
constexpr Caption kClose{"&Close", "关闭(&C)"};
constexpr const Caption& kDisable = kSwitchOffCaption;
constexpr const Caption& kEnable = kSwitchOnCaption;
constexpr const Caption& kDel = kScanDelCaption;
constexpr const Caption& kAdd = kScanAddCaption;
constexpr std::array<Caption, ChannelTableWindow::kColumns> kColumnCaptions = {{
    {"CH No.", "信道"},
    {"RX Frequency", "接收频率"},
    {"TX FreQuency", "发射频率"},
    {"BUSY", "BUSY"},
    {"ECHO", "ECHO"},
    {"HI-CUT", "HI-CUT"},
    {"+10KHz", "+10KHz"},
    {"NB/ANL", "NB/ANL"},
    {"RB", "RB"},
    {"Scan", "扫描"},
}};
constexpr std::array<int, ChannelTableWindow::kColumns> kColumnWidths = {52, 112, 112, 56, 56, 60, 60, 60, 56, 56};
constexpr int kFocusDelayMs = 10;
constexpr int kScrollDelayMs = 20;


bool isSwitchColumn(int col) { return col >= kFieldBusy && col <= kFieldRb; }

} // namespace

template <class F> void ChannelTableWindow::guarded(const char* procedure, F&& f) {
    runGuarded(m_prompter, procedure, std::forward<F>(f));
}

ChannelTableWindow::ChannelTableWindow(EditorHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_session(host.session()), m_prompter(host.prompter()),
      m_registration(host.session().ws.views, *this) {
    setObjectName(QStringLiteral("frmCommChInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(kFocusDelayMs);
    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(kScrollDelayMs);
    connect(&m_focusTimer, &QTimer::timeout, this, [this] {
        guarded("FrmCommChInfo_TimerFocus_Timer_Error", [&] {
            QWidget* editor = m_editCol == 0 ? nullptr : m_editCol <= kFieldTxFrequency ? static_cast<QWidget*>(m_text) : m_list;
            if (editor && editor->isVisible()) editor->setFocus(Qt::OtherFocusReason);
        });
    });
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { guarded("MSFlexGrid1_Scroll Error", [&] { placeEditor(); }); });

    guarded("frmCommChInfo_Form_Load", [&] {
        buildUi();
        applyCaptions();
        fillEmergencyLists();
        showAllRows();
        m_open = true;
        setCurrentCell(1, 1);
    });
}

ChannelTableWindow::~ChannelTableWindow() {
    m_focusTimer.stop();
    m_scrollTimer.stop();
}

void ChannelTableWindow::buildUi() {
    auto* top = new QHBoxLayout;
    m_groupLabel = new QLabel(this);
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("groupList"));
    for (int g = 0; g < kGroupCount; ++g) m_group->addItem(QString(QChar('A' + g)));
    m_bandLabel = new QLabel(this);
    m_band = new QComboBox(this);
    m_band->setObjectName(QStringLiteral("bandList"));
    for (auto text : kBandTexts) m_band->addItem(qs(std::string(text)));
    m_checkBand = new QPushButton(this);
    m_checkBand->setObjectName(QStringLiteral("checkBand"));
    top->addWidget(m_groupLabel);
    top->addWidget(m_group);
    top->addSpacing(16);
    top->addWidget(m_bandLabel);
    top->addWidget(m_band);
    top->addSpacing(16);
    top->addWidget(m_checkBand);
    top->addStretch();

    m_grid = new QTableWidget(kChannelsPerGroup, kColumns, this);
    m_grid->setObjectName(QStringLiteral("channelGrid"));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    int width = 0;
    for (int c = 0; c < kColumns; ++c) {
        m_grid->setColumnWidth(c, kColumnWidths[c]);
        width += kColumnWidths[c];
    }
    const QBrush fixedBack = palette().brush(QPalette::Button);
    const QBrush fixedText = palette().brush(QPalette::ButtonText);
    for (int r = 0; r < kChannelsPerGroup; ++r) {
        // Column 0 is the fixed column: the channel number, never entered.
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::NoItemFlags);
        number->setTextAlignment(Qt::AlignCenter);
        number->setBackground(fixedBack);
        number->setForeground(fixedText);
        m_grid->setItem(r, 0, number);
        for (int c = 1; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(c <= kFieldTxFrequency ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->setMinimumWidth(width + m_grid->verticalScrollBar()->sizeHint().width() + 4);
    m_grid->setMinimumHeight(22 * 16);
    m_grid->installEventFilter(this);

    // The in-place editors float over the cell being edited.
    m_text = new QLineEdit(m_grid->viewport());
    m_text->setObjectName(QStringLiteral("gridText"));
    m_text->setFrame(false);
    m_text->setAlignment(Qt::AlignRight);
    FrequencyKeyFilter::attach(m_text);
    m_text->installEventFilter(this);
    m_list = new QComboBox(m_grid->viewport());
    m_list->setObjectName(QStringLiteral("gridList"));
    m_list->installEventFilter(this);
    hideCellEditors();

    auto* bottom = new QHBoxLayout;
    m_emergencyLabel = new QLabel(this);
    bottom->addWidget(m_emergencyLabel);
    auto* stack = new QStackedWidget(this);
    for (int g = 0; g < kGroupCount; ++g) {
        m_emergency[g] = new QComboBox(stack);
        m_emergency[g]->setObjectName(QStringLiteral("emergencyList%1").arg(g));
        stack->addWidget(m_emergency[g]);
        connect(m_emergency[g], &QComboBox::currentIndexChanged, this,
                [this, g](int index) { guarded("Combo8_Validate", [&] { onEmergencyChosen(g, index); }); });
    }
    stack->setFixedWidth(72);
    bottom->addWidget(stack);
    bottom->addStretch();
    m_channelEdit = new QPushButton(this);
    m_channelEdit->setObjectName(QStringLiteral("channelEdit"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("close"));
    bottom->addWidget(m_channelEdit);
    bottom->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    {
        const QSignalBlocker block(m_group);
        m_group->setCurrentIndex(std::clamp<int>(m_session.ws.doc.CurrentGroup, 0, kGroupCount - 1));
    }
    {
        const QSignalBlocker block(m_band);
        m_band->setCurrentIndex(m_session.ws.band.index());
    }
    connect(m_group, &QComboBox::currentIndexChanged, this, [this](int i) { onGroupChosen(i); });
    connect(m_band, &QComboBox::currentIndexChanged, this, [this](int i) { onBandChosen(i); });
    connect(m_checkBand, &QPushButton::clicked, this, [this] { m_host.startBandCheck(); });
    connect(m_channelEdit, &QPushButton::clicked, this,
            [this] { guarded("frmCommChInfo_CommandCHInfoEdit_Click", [&] { onChannelEdit(); }); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_host.closeEditor(EditorKind::ChannelTable); });
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { enterCell(row, col); });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_scrollTimer.start(); });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_scrollTimer.start(); });
}

void ChannelTableWindow::applyCaptions() {
    const Language l = m_session.language.current;
    m_groupLabel->setText(qs(kGroupLabel.pick(l)));
    m_bandLabel->setText(qs(kBandLabel.pick(l)));
    m_checkBand->setText(qs(kCheckBand.pick(l)));
    m_channelEdit->setText(qs(kChannelEdit.pick(l)));
    m_close->setText(qs(kClose.pick(l)));
    QStringList headers;
    for (const auto& c : kColumnCaptions) headers << qs(c.pick(l));
    m_grid->setHorizontalHeaderLabels(headers);
    showEmergencyOfCurrentGroup();
    updateCaption();
}

void ChannelTableWindow::updateCaption() {
    const RadioDocument& doc = m_session.ws.doc;
    const QChar letter('A' + std::clamp<int>(doc.CurrentGroup, 0, kGroupCount - 1));
    setWindowTitle(QStringLiteral("%1 %2]---%3").arg(qs(kTitle.pick(m_session.language.current))).arg(m_currentChannel).arg(letter));
}

void ChannelTableWindow::showEmergencyOfCurrentGroup() {
    const int g = std::clamp<int>(m_session.ws.doc.CurrentGroup, 0, kGroupCount - 1);
    m_emergencyLabel->setText(qs(kEmergency.pick(m_session.language.current)) + QStringLiteral(" ") + QChar('A' + g));
    static_cast<QStackedWidget*>(m_emergency[g]->parentWidget())->setCurrentWidget(m_emergency[g]);
}

void ChannelTableWindow::showInCurrentLanguage() {
    guarded("frmCommChInfo_ChangShowByLanguage", [&] {
        applyCaptions();
        showAllRows();
    });
}

void ChannelTableWindow::showAllRows() {
    guarded("frmCommChInfo_SetGridData", [&] {
        for (int n = 1; n <= kChannelsPerGroup; ++n) showRow(n);
        const RadioDocument& doc = m_session.ws.doc;
        for (int g = 0; g < kGroupCount; ++g) {
            const QSignalBlocker block(m_emergency[g]);
            const int i = m_emergency[g]->findText(QString::number(doc.OptionSettings.EmergencyChannel[g] + 1));
            m_emergency[g]->setCurrentIndex(i >= 0 ? i : (m_emergency[g]->count() > 0 ? 0 : -1));
        }
        showEmergencyOfCurrentGroup();
    });
}

void ChannelTableWindow::showRow(int n) {
    guarded("frmCommChInfo_reShowGrid", [&] {
        if (n < 1 || n > kChannelsPerGroup) return;
        const RadioDocument& doc = m_session.ws.doc;
        const Language l = m_session.language.current;
        const ChannelRecord* c = findChannel(doc, doc.CurrentGroup, n);
        for (int col = 1; col < kColumns; ++col) {
            QString text;
            if (c) {
                switch (col) {
                case kFieldRxFrequency:
                    text = qs(storedToFrequency(c->RxFrequency.text(), m_session.ws.band, m_prompter));
                    break;
                case kFieldTxFrequency:
                    text = qs(storedToFrequency(c->TxFrequency.text(), m_session.ws.band, m_prompter));
                    break;
                case kFieldScan:
                    text = qs((c->Scan == 0 ? kDel : kAdd).pick(l));
                    break;
                default: {
                    const std::int16_t v = col == kFieldBusy ? c->Busy : col == kFieldEcho ? c->Echo
                                         : col == kFieldHiCut ? c->HiCut : col == kFieldPlus10kHz ? c->Plus10kHz
                                         : col == kFieldNbAnl ? c->NbAnl : c->Rb;
                    text = qs((v == 0 ? kDisable : kEnable).pick(l));
                }
                }
            }
            m_grid->item(n - 1, col)->setText(text.trimmed());
        }
    });
}

void ChannelTableWindow::fillEmergencyLists() {
    const RadioDocument& doc = m_session.ws.doc;
    for (int g = 0; g < kGroupCount; ++g) {
        std::vector<int> numbers;
        for (int s = 1; s <= std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup); ++s)
            numbers.push_back(doc.slot(g, s).ChannelNumber);
        std::sort(numbers.begin(), numbers.end());
        const QSignalBlocker block(m_emergency[g]);
        m_emergency[g]->clear();
        for (int n : numbers) m_emergency[g]->addItem(QString::number(n));
        const int i = m_emergency[g]->findText(QString::number(doc.OptionSettings.EmergencyChannel[g] + 1));
        m_emergency[g]->setCurrentIndex(i >= 0 ? i : (numbers.empty() ? -1 : 0));
    }
}

void ChannelTableWindow::hideCellEditors() {
    m_text->hide();
    m_list->hide();
}

bool ChannelTableWindow::receiveCellEmpty(int n) const { return m_grid->item(n - 1, kFieldRxFrequency)->text().isEmpty(); }

void ChannelTableWindow::setCurrentCell(int n, int col) {
    if (n < 1 || n > kChannelsPerGroup || col < 1 || col >= kColumns) return;
    if (m_grid->currentRow() == n - 1 && m_grid->currentColumn() == col) enterCell(n - 1, col);
    else m_grid->setCurrentCell(n - 1, col);
}

void ChannelTableWindow::enterCell(int row, int column) {
    guarded("frmCommChInfo_MSFlexGrid1_EnterCell", [&] {
        if (row < 0 || column < 1) return;
        const int n = row + 1;
        m_currentChannel = n;
        m_session.ws.views.setCurrentChannel(n);
        updateCaption();
        storeCellEdit();
        // Transmit frequency and switches only once the channel has a receive frequency.
        if (column >= kFieldTxFrequency && receiveCellEmpty(n)) {
            m_grid->setCurrentCell(row, kFieldRxFrequency);
            return;
        }
        if (m_grid->currentRow() == row && m_grid->currentColumn() == column) openCellEditor(n, column);
    });
}

void ChannelTableWindow::openCellEditor(int n, int col) {
    guarded("frmCommChInfo_EnterGridEdit", [&] {
        hideCellEditors();
        QTableWidgetItem* item = m_grid->item(n - 1, col);
        m_grid->scrollToItem(item);
        m_editOriginal = item->text();
        if (col <= kFieldTxFrequency) {
            m_text->setText(item->text());
            m_text->selectAll();
        } else {
            const Language l = m_session.language.current;
            const QSignalBlocker block(m_list);
            m_list->clear();
            if (col == kFieldScan) m_list->addItems({qs(kDel.pick(l)), qs(kAdd.pick(l))});
            else m_list->addItems({qs(kDisable.pick(l)), qs(kEnable.pick(l))});
            m_list->setCurrentIndex(m_list->findText(item->text()));
        }
        m_editRow = n;
        m_editCol = col;
        placeEditor();
        m_focusTimer.start();
    });
}

void ChannelTableWindow::placeEditor() {
    if (m_editRow == 0) return;
    QWidget* editor = m_editCol <= kFieldTxFrequency ? static_cast<QWidget*>(m_text) : m_list;
    const QRect cell = m_grid->visualItemRect(m_grid->item(m_editRow - 1, m_editCol));
    editor->setGeometry(cell);
    editor->setVisible(cell.isValid() && m_grid->viewport()->rect().intersects(cell));
}

void ChannelTableWindow::storeCellEdit() {
    guarded("frmCommChInfo_SaveShowGridData", [&] {
        if (m_editRow == 0) return;
        const int n = m_editRow, col = m_editCol;
        m_editRow = m_editCol = 0;
        if (col <= kFieldTxFrequency) {
            const QString text = m_text->text();
            m_text->hide();
            if (text == m_editOriginal) return;
            const FrequencyEntry entry = FrequencyEntry::parse(text.toStdString());
            if (entry.kind == FrequencyEntry::Kind::Number)
                m_grid->item(n - 1, col)->setText(qs(formatMegahertz(entry.value.roundedHertz())));
            setChannelFrequency(m_session.ws, m_prompter, n, col == kFieldTxFrequency, entry);
        } else {
            const int index = m_list->currentIndex();
            const QString text = m_list->currentText();
            m_list->hide();
            if (index < 0 || text == m_editOriginal) return;
            m_grid->item(n - 1, col)->setText(text);
            setChannelField(m_session.ws, m_prompter, n, col, index);
        }
    });
}

void ChannelTableWindow::commitPendingEdit() { storeCellEdit(); }

void ChannelTableWindow::moveToNextRow() {
    guarded("frmCommChInfo_GridNextLine", [&] {
        const int n = m_grid->currentRow() + 1;
        const int col = std::max(1, m_grid->currentColumn());
        setCurrentCell(n >= kChannelsPerGroup || n < 1 ? 1 : n + 1, col);
    });
}

void ChannelTableWindow::moveToNextColumn() {
    guarded("rmCommChInfo_GridNextCol", [&] {
        const int n = std::max(1, m_grid->currentRow() + 1);
        const int col = m_grid->currentColumn();
        if (col >= kFieldScan) {
            setCurrentCell(n >= kChannelsPerGroup ? 1 : n + 1, kFieldRxFrequency);
            return;
        }
        // The switch columns are reached by pointing only.
        int next = col + 1;
        if (isSwitchColumn(next)) next = kFieldScan;
        setCurrentCell(n, std::max(next, 1));
    });
}

void ChannelTableWindow::onGroupChosen(int index) {
    guarded("ShowChIfoData", [&] {
        if (index < 0 || index >= kGroupCount) return;
        storeCellEdit();
        hideCellEditors();
        {
            const QSignalBlocker block(m_grid);
            m_grid->setCurrentCell(-1, -1);
        }
        m_session.ws.doc.CurrentGroup = static_cast<std::int16_t>(index);
        m_session.ws.views.replaced();
        updateCaption();
    });
}

void ChannelTableWindow::onBandChosen(int index) {
    guarded("frmCommChInfo_BandList_Click", [&] {
        const std::string text = m_band->itemText(index).toStdString();
        if (index < 0 || text == m_session.ws.band.text) return;
        const Answer a = m_prompter.ask(Prompt{MessageId::ClearAllData, Icon::Warning, Buttons::OkCancel});
        if (a == Answer::Ok) {
            m_session.ws.band = bandFromText(text);
            m_host.loadNewDocDeferred();
            return;
        }
        const QSignalBlocker block(m_band);
        m_band->setCurrentIndex(m_session.ws.band.index());
    });
}

void ChannelTableWindow::onEmergencyChosen(int g, int index) {
    if (index < 0) return;
    setEmergencyChannel(m_session.ws.doc, g, m_emergency[g]->itemText(index).toInt());
}

void ChannelTableWindow::onChannelEdit() {
    storeCellEdit();
    m_host.showEditor(EditorKind::ChannelEdit);
}

void ChannelTableWindow::channelRowChanged(int g, int n) {
    if (g == m_session.ws.doc.CurrentGroup) showRow(n);
}

void ChannelTableWindow::channelRefsChanged() { fillEmergencyLists(); }

void ChannelTableWindow::channelsReplaced() {
    fillEmergencyLists();
    showAllRows();
}

void ChannelTableWindow::closeEvent(QCloseEvent* event) {
    guarded("frmCommChInfo_Form_Unload", [&] {
        storeCellEdit();
        m_focusTimer.stop();
        m_scrollTimer.stop();
        FrequencyKeyFilter::release(m_text);
        m_open = false;
    });
    event->accept();
}

bool ChannelTableWindow::eventFilter(QObject* watched, QEvent* event) {
    bool handled = false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == m_grid) {
            guarded("frmCommChInfo_EnterGridEdit", [&] {
                if (m_grid->currentRow() >= 0 && m_grid->currentColumn() >= 1)
                    enterCell(m_grid->currentRow(), m_grid->currentColumn());
            });
            handled = true;
        } else if (enter && watched == m_text) {
            guarded("FrmCommChInfo_Text1_KeyPress_Error", [&] {
                if (m_editCol == kFieldRxFrequency && m_text->text().isEmpty()) moveToNextRow();
                else moveToNextColumn();
            });
            handled = true;
        } else if (enter && watched == m_list) {
            guarded("Combo8_KeyPress", [&] { moveToNextColumn(); });
            handled = true;
        }
    } else if (event->type() == QEvent::FocusOut && (watched == m_text || watched == m_list)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A list's own drop-down and a message box are no reason to store.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) storeCellEdit();
    }
    return handled || QWidget::eventFilter(watched, event);
}

} // namespace zt
