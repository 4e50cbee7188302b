#include "channels/channel_row_commands_ui.h"

#include "base/prompter.h"
#include "base/text_qt.h"
#include "channels/channel_changes.h"
#include "channels/channel_csv.h"
#include "channels/channel_grid_view.h"
#include "channels/channel_store.h"
#include "channels/channel_table_model.h"
#include "channels/channel_table_window.h"
#include "channels/csv_import_report.h"
#include "channels/move_channel_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <algorithm>
#include <functional>

namespace zt {
namespace {

using Command = ChannelRowCommands::Command;
constexpr std::size_t kCommands = static_cast<std::size_t>(Command::Count_);

// Captions of the commands and of what they say, English and Chinese.
constexpr std::array<Caption, kCommands> kCommandCaptions = {{
    {"&Copy", "复制(&C)"},
    {"&Paste", "粘贴(&P)"},
    {"&Delete", "删除(&D)"},
    {"&Move Channel…", "移动信道(&M)…"},
    {"&Find Frequency…", "查找频率(&F)…"},
}};
constexpr Caption kNoChannelList{"The clipboard holds no channel list.", "剪贴板上没有信道列表。"};
constexpr Caption kNotPasted{"Some rows were not pasted as they were:", "有些行未按原样粘贴："};

} // namespace

ChannelRowCommands::ChannelRowCommands(ChannelTableWindow& window, ChannelGridView& grid, Session& session,
                                       Prompter& prompter)
    : m_window(window), m_grid(grid), m_session(session), m_prompter(prompter) {
    m_menu = new QMenu(&window);
    m_menu->setObjectName(QStringLiteral("rowMenu"));
    const std::array<QList<QKeySequence>, kCommands> keys = {{
        {QKeySequence::Copy},
        {QKeySequence::Paste},
        {QKeySequence::Delete},
        {},
        {QKeySequence::Find},
    }};
    const std::array<std::function<void()>, kCommands> runs = {{
        [this] { copySelection(); },
        [this] { paste(); },
        [this] { deleteSelection(); },
        [this] { askToMove(); },
        [this] { m_window.showFind(); },
    }};
    for (std::size_t i = 0; i < kCommands; ++i) {
        auto* a = new QAction(&window);
        a->setShortcuts(keys[i]);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(a, &QAction::triggered, &window,
                         [this, run = runs[i]] { runGuarded(m_prompter, "frmCommChInfo_RowCommand", run); });
        window.addAction(a);
        m_actions[i] = a;
        if (static_cast<Command>(i) == Command::Move || static_cast<Command>(i) == Command::Find) m_menu->addSeparator();
        m_menu->addAction(a);
    }
    QObject::connect(&m_grid, &QWidget::customContextMenuRequested, &window, [this](const QPoint& at) {
        const QModelIndex index = m_grid.indexAt(at);
        // A right click outside the selection selects the row under it.
        if (index.isValid() && !m_grid.selectionModel()->isRowSelected(index.row(), {}))
            selectChannels({index.row() + 1});
        m_menu->popup(m_grid.viewport()->mapToGlobal(at));
    });
}

void ChannelRowCommands::applyCaptions(Language language) {
    for (std::size_t i = 0; i < kCommands; ++i) m_actions[i]->setText(qs(kCommandCaptions[i].pick(language)));
}

std::vector<int> ChannelRowCommands::selectedChannels() const {
    std::vector<int> numbers;
    for (const QModelIndex& index : m_grid.selectionModel()->selectedRows()) numbers.push_back(index.row() + 1);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void ChannelRowCommands::selectChannels(const std::vector<int>& channels) {
    if (channels.empty()) return;
    const ChannelTableModel& model = m_grid.channels();
    QItemSelection selection;
    for (int n : channels)
        if (n >= 1 && n <= kChannelsPerGroup)
            selection.select(model.index(n - 1, 0), model.index(n - 1, ChannelTableModel::kColumns - 1));
    m_grid.dropOpenEditor();
    m_grid.selectionModel()->setCurrentIndex(model.index(channels.front() - 1, kFieldChannelNumber),
                                             QItemSelectionModel::NoUpdate);
    m_grid.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ChannelRowCommands::copySelection() {
    std::vector<int> numbers = selectedChannels();
    std::erase_if(numbers, [this](int n) { return !m_grid.channels().hasChannel(n - 1); });
    if (numbers.empty()) return;
    const std::string rows = exportChannelRows(m_session.ws.doc, m_grid.channels().group(), numbers,
                                               m_session.ws.band, m_prompter, '\t');
    QApplication::clipboard()->setText(qs(rows));
}

void ChannelRowCommands::tell(const Caption& heading, const std::vector<std::string>& lines, bool failure) {
    std::string text = heading.pick(m_session.language.current);
    for (const std::string& line : lines) text += "\r\n" + line;
    m_prompter.ask(Prompt{MessageId::Custom, failure ? Icon::Warning : Icon::Information, Buttons::Ok, {},
                          Caption{text.c_str(), text.c_str()}});
}

void ChannelRowCommands::paste() {
    m_grid.commitOpenEditor();
    const std::vector<int> selected = selectedChannels();
    const int first = selected.empty() ? m_window.currentChannel() : selected.front();
    const Language l = m_session.language.current;
    const std::string text = QApplication::clipboard()->text().toStdString();
    const ChannelPasteResult r = pasteChannels(text, m_session.ws, l, first);
    if (!r.usable) {
        tell(kNoChannelList, {r.error}, true);
        return;
    }
    m_session.history.record(m_session.ws, channelsPastedChange(m_grid.channels().group(), r.pasted));
    selectChannels(r.pasted);
    const std::vector<std::string> lines = csvLineReports(r.rejected, r.adjusted, l);
    if (!lines.empty()) tell(kNotPasted, lines, !r.rejected.empty());
}

void ChannelRowCommands::deleteSelection() {
    m_grid.commitOpenEditor();
    std::vector<int> deleted;
    for (int n : selectedChannels()) {
        if (!m_grid.channels().hasChannel(n - 1)) continue;
        if (setChannelFrequency(m_session.ws, m_prompter, n, false, FrequencyEntry{}) == ChannelChange::Deleted)
            deleted.push_back(n);
    }
    if (!deleted.empty())
        m_session.history.record(m_session.ws, channelsDeletedChange(m_grid.channels().group(), deleted));
}

bool ChannelRowCommands::moveChannel(int from, int to) {
    m_grid.commitOpenEditor();
    const bool swapped = m_grid.channels().hasChannel(to - 1);
    if (zt::moveChannel(m_session.ws, from, to) != ChannelChange::Updated) return false;
    m_session.history.record(m_session.ws, channelMovedChange(m_grid.channels().group(), from, to, swapped));
    m_window.setCurrentCell(to, kFieldRxFrequency);
    return true;
}

void ChannelRowCommands::askToMove() {
    const int from = m_window.currentChannel();
    const ChannelTableModel& model = m_grid.channels();
    if (!model.hasChannel(from - 1)) return;
    QStringList shown;
    for (int row = 0; row < kChannelsPerGroup; ++row) shown << model.data(model.index(row, kFieldRxFrequency)).toString();
    MoveChannelDialog dialog(model.group(), from, shown, m_session.language.current, &m_window);
    if (dialog.exec() == QDialog::Accepted) moveChannel(from, dialog.target());
}

} // namespace zt
