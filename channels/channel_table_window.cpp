#include "channels/channel_table_window.h"

#include "base/accessible_ui.h"
#include "base/prompter.h"
#include "base/text_qt.h"
#include "channels/channel_captions.h"
#include "channels/channel_changes.h"
#include "channels/channel_find.h"
#include "channels/channel_find_bar.h"
#include "channels/channel_grid_view.h"
#include "channels/channel_table_model.h"
#include "channels/channel_window_captions.h"
#include "document/band_table.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zt {
namespace {

// Captions of this window, English and Chinese.
// Its captions: channel_window_captions.h.
// What a screen reader says of the controls beyond their captions.
constexpr Caption kGroupHelp{"The channel group the grid shows, A to F.", "网格显示的信道组，A 至 F。"};
constexpr Caption kBandHelp{"The band of the document; another band clears all data for a new document.",
                            "文档的频段；选择另一频段将清空所有数据并新建文档。"};
constexpr Caption kCheckBandHelp{"Reads the band the radio is built for.", "读取对讲机的频段。"};
constexpr Caption kGridHelp{"One row per channel number 1 to 60. Type a receive frequency in MHz into an empty row "
                            "to create a channel; Enter and Tab move on.",
                            "每行一个信道号（1 至 60）。在空行输入接收频率（MHz）即新建信道；回车和 Tab 键移到下一格。"};
constexpr Caption kEmergencyHelp{"The channel of this group that the radio uses as its emergency channel.",
                                 "对讲机将本组的这个信道用作紧急信道。"};
constexpr Caption kChannelEditHelp{"Opens the Channel Edit window for the channel of the current row.",
                                   "为当前行的信道打开信道编辑窗口。"};

} // namespace

template <class F> void ChannelTableWindow::guarded(const char* procedure, F&& f) {
    runGuarded(m_prompter, procedure, std::forward<F>(f));
}

ChannelTableWindow::ChannelTableWindow(EditorHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_session(host.session()), m_prompter(host.prompter()) {
    setObjectName(QStringLiteral("frmCommChInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    guarded("frmCommChInfo_Form_Load", [&] {
        buildUi();
        m_registration.emplace(m_session.ws.views, *this);
        m_rows = std::make_unique<ChannelRowCommands>(*this, *m_grid, m_session, m_prompter);
        buildFindKeys();
        applyCaptions();
        fillEmergencyLists();
        showAllRows();
        setCurrentCell(1, 1);
    });
}

ChannelTableWindow::~ChannelTableWindow() {
    // An entry being typed reaches the document before the window goes (a
    // command that replaces the document closes the windows first).
    if (m_grid) guarded("frmCommChInfo_Form_Unload", [&] { m_grid->commitOpenEditor(); });
}

QTableView* ChannelTableWindow::grid() const { return m_grid; }

void ChannelTableWindow::buildUi() {
    // Made in the order the Tab key visits them.
    m_model = new ChannelTableModel(m_session, m_prompter, this);
    QLayout* top = buildTopRow();
    m_grid = new ChannelGridView(*m_model, this);
    // A letter typed into a frequency cell is refused as a frequency out of range would be.
    m_grid->setRefusedKeyHandler(
        [this] { m_prompter.tell(MessageId::OutOfRange, Icon::Warning, {m_session.ws.band.text}); });
    QLayout* bottom = buildBottomRow();
    m_findBar = new ChannelFindBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_findBar);
    layout->addLayout(bottom);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                guarded("frmCommChInfo_MSFlexGrid1_EnterCell", [&] { cellEntered(current.row(), current.column()); });
            });
    connect(m_findBar, &ChannelFindBar::findNextRequested, this, [this] { findNext(); });
    connect(m_findBar, &ChannelFindBar::closed, this, [this] { m_grid->setFocus(); });
}

QLayout* ChannelTableWindow::buildTopRow() {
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
    {
        const QSignalBlocker block(m_group);
        m_group->setCurrentIndex(m_model->group());
    }
    {
        const QSignalBlocker block(m_band);
        m_band->setCurrentIndex(m_session.ws.band.index());
    }
    connect(m_group, &QComboBox::currentIndexChanged, this, [this](int i) { onGroupChosen(i); });
    connect(m_band, &QComboBox::currentIndexChanged, this, [this](int i) { onBandChosen(i); });
    connect(m_checkBand, &QPushButton::clicked, this, [this] { m_host.startBandCheck(); });
    return top;
}

QLayout* ChannelTableWindow::buildBottomRow() {
    auto* bottom = new QHBoxLayout;
    m_emergencyLabel = new QLabel(this);
    bottom->addWidget(m_emergencyLabel);
    // One list per group; the current group's is shown.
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
    connect(m_channelEdit, &QPushButton::clicked, this,
            [this] { guarded("frmCommChInfo_CommandCHInfoEdit_Click", [&] { onChannelEdit(); }); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_host.closeEditor(EditorKind::ChannelTable); });
    return bottom;
}

void ChannelTableWindow::buildFindKeys() {
    // F3 and Shift+F3 find again without the menu.
    for (const bool backwards : {false, true}) {
        auto* again = new QAction(this);
        again->setShortcuts(backwards ? QKeySequence::FindPrevious : QKeySequence::FindNext);
        again->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(again, &QAction::triggered, this, [this, backwards] { findNext(backwards); });
        addAction(again);
    }
}

void ChannelTableWindow::applyCaptions() {
    const Language l = m_session.language.current;
    m_groupLabel->setText(qs(kGroupSelectorLabel.pick(l)));
    m_bandLabel->setText(qs(kBandSelectorLabel.pick(l)));
    m_checkBand->setText(qs(kCheckBandButton.pick(l)));
    m_channelEdit->setText(qs(kChannelEditButton.pick(l)));
    m_close->setText(qs(buttonCaption(ButtonCaption::Close).pick(l)));
    m_rows->applyCaptions(l);
    m_findBar->applyCaptions(l);
    m_groupLabel->setBuddy(m_group);
    m_bandLabel->setBuddy(m_band);
    describeControl(m_group, kGroupHelp, l);
    describeControl(m_band, kBandHelp, l);
    describeControl(m_checkBand, kCheckBandHelp, l);
    describeControl(m_grid, kGridHelp, l);
    for (int g = 0; g < kGroupCount; ++g) {
        const std::string name = std::string(kEmergencyChannelCaption.pick(l)) + " " + char('A' + g);
        describeControl(m_emergency[g], Caption{name.c_str(), name.c_str()}, kEmergencyHelp, l);
    }
    describeControl(m_channelEdit, kChannelEditHelp, l);
    describeControl(m_close, kCloseEditorDescription, l);
    m_grid->sizeColumns();
    showEmergencyOfCurrentGroup();
    updateCaption();
}

void ChannelTableWindow::updateCaption() {
    const QChar letter('A' + m_model->group());
    m_grid->setAccessibleName(qs(kChannelGridName.pick(m_session.language.current)) + QLatin1Char(' ') + letter);
    setWindowTitle(QStringLiteral("%1 %2]---%3").arg(qs(kChannelWindowTitle.pick(m_session.language.current))).arg(m_currentChannel).arg(letter));
}

void ChannelTableWindow::showEmergencyOfCurrentGroup() {
    const int g = m_model->group();
    m_emergencyLabel->setText(qs(kEmergencyChannelCaption.pick(m_session.language.current)) + QStringLiteral(" ") +
                              QChar('A' + g));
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
        m_model->refresh();
        const RadioDocument& doc = m_session.ws.doc;
        for (int g = 0; g < kGroupCount; ++g) {
            const QSignalBlocker block(m_emergency[g]);
            const int i = m_emergency[g]->findText(QString::number(doc.OptionSettings.EmergencyChannel[g] + 1));
            m_emergency[g]->setCurrentIndex(i >= 0 ? i : (m_emergency[g]->count() > 0 ? 0 : -1));
        }
        showEmergencyOfCurrentGroup();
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


QLineEdit* ChannelTableWindow::textEditor() const { return qobject_cast<QLineEdit*>(m_grid->openEditor()); }

QComboBox* ChannelTableWindow::listEditor() const { return qobject_cast<QComboBox*>(m_grid->openEditor()); }

int ChannelTableWindow::editingRow() const { return m_grid->openIndex().row() + 1; }

int ChannelTableWindow::editingColumn() const { return std::max(0, m_grid->openIndex().column()); }

void ChannelTableWindow::setCurrentCell(int n, int col) {
    if (n < 1 || n > kChannelsPerGroup || col < 1 || col >= ChannelTableModel::kColumns) return;
    const QModelIndex target = m_model->index(n - 1, col);
    if (m_grid->currentIndex() != target) {
        m_grid->setCurrentIndex(target);
    } else if (!m_grid->openEditor()) {
        // The cursor is there already: the cell is entered again.
        cellEntered(n - 1, col);
        if (col >= kFieldTxFrequency && !m_model->hasChannel(n - 1)) m_grid->setCurrentIndex(m_model->index(n - 1, kFieldRxFrequency));
        else m_grid->edit(target);
    }
    m_grid->scrollTo(m_grid->currentIndex());
}

void ChannelTableWindow::cellEntered(int row, int column) {
    if (row < 0 || column < 0) return;
    m_currentChannel = row + 1;
    m_session.ws.views.setCurrentChannel(m_currentChannel);
    updateCaption();
}

void ChannelTableWindow::commitPendingEdit() {
    guarded("frmCommChInfo_SaveShowGridData", [&] { m_grid->commitOpenEditor(); });
}

QLineEdit* ChannelTableWindow::findBox() const { return m_findBar->box(); }

QLabel* ChannelTableWindow::findStatus() const { return m_findBar->status(); }

void ChannelTableWindow::showFind() {
    m_findBar->open();
    // In the main window the frame grows to hold the bar, so that it covers
    // no row of the grid.
    if (QWidget* frame = parentWidget()) {
        const int missing = sizeHint().height() - height();
        if (missing > 0) frame->resize(frame->width(), frame->height() + missing);
    }
}

bool ChannelTableWindow::findNext(bool backwards) {
    if (m_findBar->isHidden()) {
        showFind();
        if (findBox()->text().isEmpty()) return false;
    }
    const QModelIndex at = m_grid->currentIndex();
    const ChannelPlace after{m_model->group(), m_currentChannel, std::max(1, at.column())};
    const auto found = findFrequency(m_session.ws.doc, findBox()->text().toStdString(), after, backwards);
    m_findBar->showNotFound(!found, m_session.language.current);
    if (!found) return false;
    const bool typing = findBox()->hasFocus();
    if (found->group != m_model->group()) m_group->setCurrentIndex(found->group);
    setCurrentCell(found->channel, found->column);
    // Enter in the find box finds the next one: the box keeps the focus.
    if (typing) findBox()->setFocus(Qt::OtherFocusReason);
    return true;
}

// --- group, band, emergency channel ---------------------------------------------------

void ChannelTableWindow::onGroupChosen(int index) {
    guarded("ShowChIfoData", [&] {
        if (index < 0 || index >= kGroupCount) return;
        m_grid->commitOpenEditor();
        {
            const QSignalBlocker block(m_grid->selectionModel());
            m_grid->selectionModel()->clear();
        }
        m_session.ws.doc.CurrentGroup = static_cast<std::int16_t>(index);
        // The group shown is no change of its own to undo.
        m_session.history.absorb(m_session.ws);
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
            m_host.changeBandDeferred(bandFromText(text));
            return;
        }
        const QSignalBlocker block(m_band);
        m_band->setCurrentIndex(m_session.ws.band.index());
    });
}

void ChannelTableWindow::onEmergencyChosen(int g, int index) {
    if (index < 0) return;
    setEmergencyChannel(m_session.ws.doc, g, m_emergency[g]->itemText(index).toInt());
    m_session.history.record(m_session.ws, emergencyChannelChange(g));
}

void ChannelTableWindow::onChannelEdit() {
    m_grid->commitOpenEditor();
    m_host.showEditor(EditorKind::ChannelEdit);
}

// --- the store's news -----------------------------------------------------------------

void ChannelTableWindow::channelRowChanged(int, int) {}

void ChannelTableWindow::channelRefsChanged() { fillEmergencyLists(); }

void ChannelTableWindow::channelsReplaced() {
    // The whole document may have changed (an undo, a paste): the editor
    // open shows the value stored now, or closes where no channel is left.
    {
        const QSignalBlocker block(m_group);
        m_group->setCurrentIndex(m_model->group());
    }
    {
        const QSignalBlocker block(m_band);
        m_band->setCurrentIndex(m_session.ws.band.index());
    }
    fillEmergencyLists();
    showEmergencyOfCurrentGroup();
    updateCaption();
    const QModelIndex at = m_grid->currentIndex();
    if (m_grid->openEditor() && at.column() >= kFieldTxFrequency && !m_model->hasChannel(at.row())) {
        m_grid->dropOpenEditor();
        m_grid->setCurrentIndex(m_model->index(at.row(), kFieldRxFrequency));
    }
}

void ChannelTableWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The cell under the cursor is entered once the window is first shown.
    if (m_entered) return;
    m_entered = true;
    const QModelIndex at = m_grid->currentIndex();
    if (at.isValid()) setCurrentCell(at.row() + 1, at.column());
}

void ChannelTableWindow::closeEvent(QCloseEvent* event) {
    guarded("frmCommChInfo_Form_Unload", [&] { m_grid->commitOpenEditor(); });
    event->accept();
}

} // namespace zt
