#include "channels/channel_table_window.h"

#include "base/prompter.h"
#include "base/text_qt.h"
#include "channels/channel_captions.h"
#include "channels/channel_changes.h"
#include "channels/channel_csv.h"
#include "channels/channel_find.h"
#include "channels/channel_table_model.h"
#include "channels/frequency_delegate.h"
#include "channels/move_channel_dialog.h"
#include "channels/switch_delegate.h"
#include "document/band_table.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace zt {
namespace {

// Captions of this window, English and Chinese.
constexpr Caption kTitle{"Channel Information[Channel -", "信道信息[信道 -"};
constexpr Caption kGroupLabel{"Band", "组"};
constexpr Caption kBandLabel{"Select Frequency Band", "频段选择"};
constexpr Caption kCheckBand{"Check Radio &Band", "检查机器频段(&B)"};
constexpr Caption kChannelEdit{"Channel Edit", "信道编辑"};
constexpr Caption kClose{"&Close", "关闭(&C)"};
constexpr std::array<Caption, static_cast<std::size_t>(ChannelTableWindow::RowCommand::Count_)> kCommandCaptions = {{
    {"&Copy", "复制(&C)"},
    {"&Paste", "粘贴(&P)"},
    {"&Delete", "删除(&D)"},
    {"&Move Channel…", "移动信道(&M)…"},
    {"&Find Frequency…", "查找频率(&F)…"},
}};
constexpr Caption kFindLabel{"Find frequency:", "查找频率："};
constexpr Caption kFindNext{"Find &Next", "查找下一个(&N)"};
constexpr Caption kNotFound{"Not found", "未找到"};
constexpr Caption kFindClose{"Close", "关闭"};
constexpr Caption kNoChannelList{"The clipboard holds no channel list.", "剪贴板上没有信道列表。"};
constexpr Caption kNotPasted{"Some rows were not pasted as they were:", "有些行未按原样粘贴："};
constexpr Caption kLine{"Line %1: %2", "第 %1 行：%2"};

constexpr int kRowHeight = 22;
constexpr int kVisibleRows = 16;
/// Room around a cell's text.
constexpr int kCellPadding = 10;

bool isListColumn(int column) { return column >= kFieldBusy && column <= kFieldScan; }

} // namespace

/// The grid: the cursor walks through every column, entering a cell opens
/// its editor, a click on the cell the cursor is on opens it too.
class ChannelGridView : public QTableView {
public:
    explicit ChannelGridView(ChannelTableWindow& window) : QTableView(&window), m_window(window) {}
    using QTableView::edit;

    /// Stores the open editor and closes it.
    void commitOpenEditor() {
        if (QWidget* editor = openEditor()) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    /// Closes the open editor without storing it.
    void dropOpenEditor() {
        if (QWidget* editor = openEditor()) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    QWidget* openEditor() const {
        const ChannelCellDelegate* d = openDelegate();
        return d ? d->openEditor() : nullptr;
    }
    /// The cell of the open editor.
    QModelIndex openIndex() const {
        const ChannelCellDelegate* d = openDelegate();
        return d ? d->openIndex() : QModelIndex();
    }
    const ChannelCellDelegate* openDelegate() const {
        if (state() != EditingState) return nullptr;
        for (const ChannelCellDelegate* d : {static_cast<ChannelCellDelegate*>(m_window.m_frequencyDelegate),
                                             static_cast<ChannelCellDelegate*>(m_window.m_switchDelegate)})
            if (QWidget* editor = d->openEditor(); editor && editor->isVisible()) return d;
        return nullptr;
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action != MoveNext && action != MovePrevious) return QTableView::moveCursor(action, modifiers);
        const QModelIndex current = currentIndex();
        const auto [row, column] = m_window.nextCell(std::max(0, current.row()), current.column(),
                                                     action == MovePrevious, m_nextLine);
        return model()->index(row, column);
    }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        if (!index.isValid() || index.column() < kFieldRxFrequency) return false;
        if (trigger == CurrentChanged && m_selecting) return false; // rows being selected
        if (index.column() >= kFieldTxFrequency && !m_window.rowHasChannel(index.row())) {
            // Transmit frequency and switches only once the channel has a receive frequency.
            if (trigger == CurrentChanged) setCurrentIndex(model()->index(index.row(), kFieldRxFrequency));
            return false;
        }
        return QTableView::edit(index, trigger, event);
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        // Enter on an emptied receive frequency goes down a line.
        const auto* text = qobject_cast<QLineEdit*>(editor);
        m_nextLine = hint == QAbstractItemDelegate::EditNextItem && text && text->text().trimmed().isEmpty() &&
                     currentIndex().column() == kFieldRxFrequency;
        QTableView::closeEditor(editor, hint);
        m_nextLine = false;
    }

    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && state() != EditingState) {
            // Enter in the grid opens the editor of the current cell.
            if (!edit(currentIndex(), EditKeyPressed, nullptr)) event->ignore();
            return;
        }
        m_selecting = event->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier);
        QTableView::keyPressEvent(event);
        m_selecting = false;
    }

    void mousePressEvent(QMouseEvent* event) override {
        m_selecting = event->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier);
        m_pressedOnCurrent = event->button() == Qt::LeftButton && !m_selecting &&
                             indexAt(event->position().toPoint()) == currentIndex();
        QTableView::mousePressEvent(event);
        m_selecting = false;
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        QTableView::mouseReleaseEvent(event);
        // A click on the cell the cursor is on opens its editor again.
        if (m_pressedOnCurrent && indexAt(event->position().toPoint()) == currentIndex() && state() != EditingState)
            edit(currentIndex(), AllEditTriggers, nullptr);
        m_pressedOnCurrent = false;
    }

private:
    ChannelTableWindow& m_window;
    bool m_selecting = false;
    bool m_pressedOnCurrent = false;
    bool m_nextLine = false;
};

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
        buildCommands();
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

    m_model = new ChannelTableModel(m_session, m_prompter, this);
    m_grid = new ChannelGridView(*this);
    m_grid->setObjectName(QStringLiteral("channelGrid"));
    m_grid->setModel(m_model);
    m_frequencyDelegate = new FrequencyDelegate(m_grid);
    m_switchDelegate = new SwitchDelegate(m_grid);
    for (int c : {kFieldRxFrequency, kFieldTxFrequency}) m_grid->setItemDelegateForColumn(c, m_frequencyDelegate);
    for (int c = kFieldBusy; c <= kFieldScan; ++c) m_grid->setItemDelegateForColumn(c, m_switchDelegate);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setTabKeyNavigation(true);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setMinimumHeight(kRowHeight * kVisibleRows);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);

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
    layout->addWidget(buildFindBar());
    layout->addLayout(bottom);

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
    connect(m_channelEdit, &QPushButton::clicked, this,
            [this] { guarded("frmCommChInfo_CommandCHInfoEdit_Click", [&] { onChannelEdit(); }); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_host.closeEditor(EditorKind::ChannelTable); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                guarded("frmCommChInfo_MSFlexGrid1_EnterCell", [&] { cellEntered(current.row(), current.column()); });
            });
    // A change made elsewhere (the channel edit window) shows in the open editor too.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        const ChannelCellDelegate* delegate = m_grid->openDelegate();
        const QModelIndex at = delegate ? delegate->openIndex() : QModelIndex();
        // Not while the editor itself is being stored: it is about to close.
        if (!at.isValid() || m_model->storing() || at.row() < from.row() || at.row() > to.row()) return;
        delegate->setEditorData(delegate->openEditor(), at);
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_grid->indexAt(at);
        // A right click outside the selection selects the row under it.
        if (index.isValid() && !m_grid->selectionModel()->isRowSelected(index.row(), {}))
            selectChannels({index.row() + 1});
        m_menu->popup(m_grid->viewport()->mapToGlobal(at));
    });
}

QWidget* ChannelTableWindow::buildFindBar() {
    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    auto* bar = new QHBoxLayout(m_findBar);
    bar->setContentsMargins(0, 0, 0, 0);
    m_findLabel = new QLabel(m_findBar);
    m_findBox = new QLineEdit(m_findBar);
    m_findBox->setObjectName(QStringLiteral("findBox"));
    m_findBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_findBox));
    m_findBox->setMaximumWidth(120);
    m_findLabel->setBuddy(m_findBox);
    m_findNext = new QPushButton(m_findBar);
    m_findNext->setObjectName(QStringLiteral("findNext"));
    m_findNext->setAutoDefault(false);
    m_findStatus = new QLabel(m_findBar);
    m_findStatus->setObjectName(QStringLiteral("findStatus"));
    m_findClose = new QPushButton(m_findBar);
    m_findClose->setObjectName(QStringLiteral("findClose"));
    m_findClose->setAutoDefault(false);
    bar->addWidget(m_findLabel);
    bar->addWidget(m_findBox);
    bar->addWidget(m_findNext);
    bar->addWidget(m_findStatus, 1);
    bar->addWidget(m_findClose);
    connect(m_findBox, &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(m_findBox, &QLineEdit::textEdited, this, [this] { m_findStatus->clear(); });
    connect(m_findNext, &QPushButton::clicked, this, [this] { findNext(); });
    connect(m_findClose, &QPushButton::clicked, this, [this] {
        m_findBar->hide();
        m_grid->setFocus();
    });
    auto* escape = new QAction(m_findBar);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QAction::triggered, m_findClose, &QPushButton::click);
    m_findBar->addAction(escape);
    m_findBar->hide();
    return m_findBar;
}

void ChannelTableWindow::buildCommands() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("rowMenu"));
    const std::array<QList<QKeySequence>, static_cast<std::size_t>(RowCommand::Count_)> keys = {{
        {QKeySequence::Copy},
        {QKeySequence::Paste},
        {QKeySequence::Delete},
        {},
        {QKeySequence::Find},
    }};
    const std::array<std::function<void()>, static_cast<std::size_t>(RowCommand::Count_)> runs = {{
        [this] { copySelection(); },
        [this] { paste(); },
        [this] { deleteSelection(); },
        [this] { askToMove(); },
        [this] { showFind(); },
    }};
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        auto* a = new QAction(this);
        a->setShortcuts(keys[i]);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, run = runs[i]] { guarded("frmCommChInfo_RowCommand", run); });
        addAction(a);
        m_actions[i] = a;
        if (static_cast<RowCommand>(i) == RowCommand::Move || static_cast<RowCommand>(i) == RowCommand::Find)
            m_menu->addSeparator();
        m_menu->addAction(a);
    }
    // F3 and Shift+F3 find again without the menu.
    auto* again = new QAction(this);
    again->setShortcuts(QKeySequence::FindNext);
    again->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(again, &QAction::triggered, this, [this] { findNext(); });
    addAction(again);
    auto* back = new QAction(this);
    back->setShortcuts(QKeySequence::FindPrevious);
    back->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QAction::triggered, this, [this] { findNext(true); });
    addAction(back);
}

void ChannelTableWindow::applyCaptions() {
    const Language l = m_session.language.current;
    m_groupLabel->setText(qs(kGroupLabel.pick(l)));
    m_bandLabel->setText(qs(kBandLabel.pick(l)));
    m_checkBand->setText(qs(kCheckBand.pick(l)));
    m_channelEdit->setText(qs(kChannelEdit.pick(l)));
    m_close->setText(qs(kClose.pick(l)));
    for (std::size_t i = 0; i < m_actions.size(); ++i) m_actions[i]->setText(qs(kCommandCaptions[i].pick(l)));
    m_findLabel->setText(qs(kFindLabel.pick(l)));
    m_findNext->setText(qs(kFindNext.pick(l)));
    m_findClose->setText(qs(kFindClose.pick(l)));
    m_findStatus->clear();
    sizeColumns();
    showEmergencyOfCurrentGroup();
    updateCaption();
}

// Every column is as wide as the longest text it can show in either
// language, a list column as wide as a drop-down holding its longest entry.
void ChannelTableWindow::sizeColumns() {
    const QFontMetrics cells(m_grid->font());
    const QFontMetrics header(m_grid->horizontalHeader()->font());
    auto widest = [](const QFontMetrics& fm, std::initializer_list<QString> texts) {
        int w = 0;
        for (const QString& t : texts) w = std::max(w, fm.horizontalAdvance(t));
        return w;
    };
    auto captionWidth = [&](const QFontMetrics& fm, const Caption& c) {
        return widest(fm, {qs(c.en), qs(c.zh)});
    };
    auto dropDownWidth = [&](int textWidth) {
        QStyleOptionComboBox option;
        option.initFrom(m_grid);
        return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(textWidth, cells.height()), m_grid).width();
    };
    int total = 0;
    for (int c = 0; c < kColumns; ++c) {
        int w = captionWidth(header, ChannelTableModel::columnCaption(c)) + kCellPadding;
        if (c == kFieldChannelNumber) w = std::max(w, cells.horizontalAdvance(QStringLiteral("60")) + kCellPadding);
        else if (c <= kFieldTxFrequency) w = std::max(w, cells.horizontalAdvance(QStringLiteral("00.000000")) + kCellPadding);
        else if (c == kFieldScan)
            w = std::max(w, dropDownWidth(std::max(captionWidth(cells, kScanDelCaption), captionWidth(cells, kScanAddCaption))));
        else
            w = std::max(w, dropDownWidth(std::max(captionWidth(cells, kSwitchOffCaption), captionWidth(cells, kSwitchOnCaption))));
        m_grid->setColumnWidth(c, w);
        total += w;
    }
    const int frame = 2 * m_grid->frameWidth();
    m_grid->setMinimumWidth(total + m_grid->verticalScrollBar()->sizeHint().width() + frame);
}

void ChannelTableWindow::updateCaption() {
    const QChar letter('A' + m_model->group());
    setWindowTitle(QStringLiteral("%1 %2]---%3").arg(qs(kTitle.pick(m_session.language.current))).arg(m_currentChannel).arg(letter));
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

void ChannelTableWindow::showRow(int n) {
    guarded("frmCommChInfo_reShowGrid", [&] { m_model->channelRowChanged(m_model->group(), n); });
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

bool ChannelTableWindow::rowHasChannel(int row) const { return m_model->hasChannel(row); }

QLineEdit* ChannelTableWindow::textEditor() const { return qobject_cast<QLineEdit*>(m_grid->openEditor()); }

QComboBox* ChannelTableWindow::listEditor() const { return qobject_cast<QComboBox*>(m_grid->openEditor()); }

int ChannelTableWindow::editingRow() const { return m_grid->openIndex().row() + 1; }

int ChannelTableWindow::editingColumn() const { return std::max(0, m_grid->openIndex().column()); }

void ChannelTableWindow::setCurrentCell(int n, int col) {
    if (n < 1 || n > kChannelsPerGroup || col < 1 || col >= kColumns) return;
    const QModelIndex target = m_model->index(n - 1, col);
    if (m_grid->currentIndex() != target) {
        m_grid->setCurrentIndex(target);
    } else if (!m_grid->openEditor()) {
        // The cursor is there already: the cell is entered again.
        cellEntered(n - 1, col);
        if (col >= kFieldTxFrequency && !rowHasChannel(n - 1)) m_grid->setCurrentIndex(m_model->index(n - 1, kFieldRxFrequency));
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

std::pair<int, int> ChannelTableWindow::nextCell(int row, int column, bool backwards, bool nextLine) const {
    const int below = row + 1 >= kChannelsPerGroup ? 0 : row + 1;
    const int above = row == 0 ? kChannelsPerGroup - 1 : row - 1;
    if (backwards) {
        if (column <= kFieldRxFrequency) return {above, kFieldScan};
        return {row, column - 1};
    }
    // A row without a channel has nothing but its receive frequency.
    if (nextLine || column >= kFieldScan || (column <= kFieldRxFrequency && !rowHasChannel(row)))
        return {below, kFieldRxFrequency};
    return {row, std::max(column + 1, static_cast<int>(kFieldRxFrequency))};
}

void ChannelTableWindow::commitPendingEdit() {
    guarded("frmCommChInfo_SaveShowGridData", [&] { m_grid->commitOpenEditor(); });
}

void ChannelTableWindow::moveToNextRow() {
    guarded("frmCommChInfo_GridNextLine", [&] {
        const QModelIndex at = m_grid->currentIndex();
        const int n = at.row() + 1;
        setCurrentCell(n >= kChannelsPerGroup || n < 1 ? 1 : n + 1, std::max(1, at.column()));
    });
}

void ChannelTableWindow::moveToNextColumn() {
    guarded("rmCommChInfo_GridNextCol", [&] {
        const QModelIndex at = m_grid->currentIndex();
        const auto [row, column] = nextCell(std::max(0, at.row()), at.column(), false, false);
        setCurrentCell(row + 1, column);
    });
}

// --- rows -------------------------------------------------------------------------

std::vector<int> ChannelTableWindow::selectedChannels() const {
    std::vector<int> numbers;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows()) numbers.push_back(index.row() + 1);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void ChannelTableWindow::selectChannels(const std::vector<int>& channels) {
    if (channels.empty()) return;
    QItemSelection selection;
    for (int n : channels)
        if (n >= 1 && n <= kChannelsPerGroup)
            selection.select(m_model->index(n - 1, 0), m_model->index(n - 1, kColumns - 1));
    m_grid->dropOpenEditor();
    m_grid->selectionModel()->setCurrentIndex(m_model->index(channels.front() - 1, kFieldChannelNumber),
                                              QItemSelectionModel::NoUpdate);
    m_grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ChannelTableWindow::copySelection() {
    std::vector<int> numbers = selectedChannels();
    std::erase_if(numbers, [this](int n) { return !rowHasChannel(n - 1); });
    if (numbers.empty()) return;
    const std::string rows =
        exportChannelRows(m_session.ws.doc, m_model->group(), numbers, m_session.ws.band, m_prompter, '\t');
    QApplication::clipboard()->setText(qs(rows));
}

void ChannelTableWindow::tellRows(const char* en, const char* zh, const std::vector<std::string>& lines, bool failure) {
    const Language l = m_session.language.current;
    std::string text = l == Language::Chinese ? zh : en;
    for (const std::string& line : lines) text += "\r\n" + line;
    m_prompter.ask(Prompt{MessageId::Custom, failure ? Icon::Warning : Icon::Information, Buttons::Ok, {},
                          Caption{text.c_str(), text.c_str()}});
}

void ChannelTableWindow::paste() {
    m_grid->commitOpenEditor();
    const std::vector<int> selected = selectedChannels();
    const int first = selected.empty() ? m_currentChannel : selected.front();
    const Language l = m_session.language.current;
    const std::string text = QApplication::clipboard()->text().toStdString();
    const ChannelPasteResult r = pasteChannels(text, m_session.ws, l, first);
    if (!r.usable) {
        tellRows(kNoChannelList.en, kNoChannelList.zh, {r.error}, true);
        return;
    }
    m_session.history.record(m_session.ws, channelsPastedChange(m_model->group(), r.pasted));
    selectChannels(r.pasted);
    std::vector<std::string> lines;
    std::vector<CsvLineReport> reports = r.rejected;
    reports.insert(reports.end(), r.adjusted.begin(), r.adjusted.end());
    std::stable_sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
    for (const CsvLineReport& report : reports)
        lines.push_back(qs(kLine.pick(l)).arg(QString::number(report.line), qs(report.text)).toStdString());
    if (!lines.empty()) tellRows(kNotPasted.en, kNotPasted.zh, lines, !r.rejected.empty());
}

void ChannelTableWindow::deleteSelection() {
    m_grid->commitOpenEditor();
    std::vector<int> deleted;
    for (int n : selectedChannels()) {
        if (!rowHasChannel(n - 1)) continue;
        if (setChannelFrequency(m_session.ws, m_prompter, n, false, FrequencyEntry{}) == ChannelChange::Deleted)
            deleted.push_back(n);
    }
    if (!deleted.empty()) m_session.history.record(m_session.ws, channelsDeletedChange(m_model->group(), deleted));
}

bool ChannelTableWindow::moveChannel(int from, int to) {
    m_grid->commitOpenEditor();
    const bool swapped = rowHasChannel(to - 1);
    if (zt::moveChannel(m_session.ws, from, to) != ChannelChange::Updated) return false;
    m_session.history.record(m_session.ws, channelMovedChange(m_model->group(), from, to, swapped));
    setCurrentCell(to, kFieldRxFrequency);
    return true;
}

void ChannelTableWindow::askToMove() {
    const int from = m_currentChannel;
    if (!rowHasChannel(from - 1)) return;
    QStringList shown;
    for (int row = 0; row < kChannelsPerGroup; ++row)
        shown << m_model->data(m_model->index(row, kFieldRxFrequency)).toString();
    MoveChannelDialog dialog(m_model->group(), from, shown, m_session.language.current, this);
    if (dialog.exec() == QDialog::Accepted) moveChannel(from, dialog.target());
}

void ChannelTableWindow::showFind() {
    m_findBar->show();
    m_findBox->setFocus(Qt::ShortcutFocusReason);
    m_findBox->selectAll();
}

bool ChannelTableWindow::findNext(bool backwards) {
    if (m_findBar->isHidden()) {
        showFind();
        if (m_findBox->text().isEmpty()) return false;
    }
    const QModelIndex at = m_grid->currentIndex();
    const ChannelPlace after{m_model->group(), m_currentChannel, std::max(1, at.column())};
    const auto found = findFrequency(m_session.ws.doc, m_findBox->text().toStdString(), after, backwards);
    const Language l = m_session.language.current;
    if (!found) {
        m_findStatus->setText(qs(kNotFound.pick(l)));
        return false;
    }
    m_findStatus->clear();
    const bool typing = m_findBox->hasFocus();
    if (found->group != m_model->group()) m_group->setCurrentIndex(found->group);
    setCurrentCell(found->channel, found->column);
    // Enter in the find box finds the next one: the box keeps the focus.
    if (typing) m_findBox->setFocus(Qt::OtherFocusReason);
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
    if (m_grid->openEditor() && at.column() >= kFieldTxFrequency && !rowHasChannel(at.row())) {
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
