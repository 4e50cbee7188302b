/*
 * Builds the row commands of the channel table window as QActions, with shortcuts and a context
 * menu, and runs them on the session's workspace for the group the grid shows. Most commands first
 * commit any open cell editor, then read the grid's selected rows as channel numbers (row + 1).
 * They call a channel store or planning function and record a successful change as one undo step.
 * finish and tell turn outcomes, notes and refusals into one message through the prompter. Paste
 * is tried on a copy and asks before replacing channels in use, while Set for Selection waits for
 * its dialog's answer.
 */
#include "channels/channel_row_commands_ui.h"

#include "base/prompter.h"
#include "base/text_qt.h"
#include "channels/channel_changes.h"
#include "channels/channel_csv.h"
#include "channels/channel_grid_view.h"
#include "channels/channel_store.h"
#include "channels/channel_table_model.h"
#include "channels/channel_table_window.h"
#include "channels/channel_window_captions.h"
#include "channels/csv_import_report.h"
#include "channels/move_channel_dialog.h"
#include "channels/set_selection_dialog.h"
#include "document/editor_host.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <algorithm>
#include <functional>

namespace zt {
namespace {

using Command = ChannelRowCommands::Command;
// The key, run and caption arrays are all indexed by Command, so they must list the commands in
// the enum's order.
constexpr std::size_t kCommands = static_cast<std::size_t>(Command::Count_);

// The captions of the commands and of what they say: channel_window_captions.h.
static_assert(kRowCommandCaptions.size() == kCommands);

/// Commands that change many channels: the Edit menu offers them too.
bool planning(Command c) { return c >= Command::SetForSelection && c <= Command::Compact; }
/// The commands a separator goes before, in the context menu.
bool startsSection(Command c) {
    return c == Command::SetForSelection || c == Command::InsertChannel || c == Command::SortByFrequency ||
           c == Command::Move || c == Command::Find;
}

} // namespace

ChannelRowCommands::ChannelRowCommands(ChannelTableWindow& window, ChannelGridView& grid, Session& session,
                                       Prompter& prompter)
    : m_window(window), m_grid(grid), m_session(session), m_prompter(prompter) {
    m_menu = new QMenu(&window);
    m_menu->setObjectName(QStringLiteral("rowMenu"));
    // One entry per command, in Command order (Copy, Paste, Delete, Set for Selection, Fill Down,
    // Insert, Delete and Shift Up, Sort, Compact, Move, Find). An empty list gives no shortcut.
    const std::array<QList<QKeySequence>, kCommands> keys = {{
        {QKeySequence::Copy},
        {QKeySequence::Paste},
        {QKeySequence::Delete},
        {QKeySequence(Qt::CTRL | Qt::Key_E)},
        {QKeySequence(Qt::CTRL | Qt::Key_D)},
        {},
        {},
        {},
        {},
        {},
        {QKeySequence::Find},
    }};
    const std::array<std::function<void()>, kCommands> runs = {{
        [this] { copySelection(); },
        [this] { paste(); },
        [this] { deleteSelection(); },
        [this] { askToSetForSelection(); },
        [this] { fillDown(); },
        [this] { insertChannel(); },
        [this] { deleteAndShiftUp(); },
        [this] { sortByFrequency(); },
        [this] { compact(); },
        [this] { askToMove(); },
        [this] { m_window.showFind(); },
    }};
    for (std::size_t i = 0; i < kCommands; ++i) {
        auto* a = new QAction(&window);
        a->setShortcuts(keys[i]);
        // Shortcuts fire only while the focus is in this window or one of its children.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(a, &QAction::triggered, &window,
                         [this, run = runs[i]] { runGuarded(m_prompter, "frmCommChInfo_RowCommand", run); });
        window.addAction(a);
        m_actions[i] = a;
        const auto command = static_cast<Command>(i);
        // Marks the commands that change many channels, so the Edit menu can offer them too.
        a->setProperty(kEditMenuProperty, planning(command));
        // A separator before each listed command splits the context menu into sections.
        if (startsSection(command)) m_menu->addSeparator();
        m_menu->addAction(a);
    }
    QObject::connect(&m_grid, &QWidget::customContextMenuRequested, &window, [this](const QPoint& at) {
        const QModelIndex index = m_grid.indexAt(at);
        // A right click outside the selection selects the row under it.
        if (index.isValid() && !m_grid.selectionModel()->isRowSelected(index.row(), {}))
            selectChannels({index.row() + 1});
        // The position comes in viewport coordinates, so it is mapped from the viewport to the
        // screen.
        m_menu->popup(m_grid.viewport()->mapToGlobal(at));
    });
}

void ChannelRowCommands::applyCaptions(Language language) {
    // The actions are made without text; this gives them their captions in `language` and can run
    // again when the language changes.
    for (std::size_t i = 0; i < kCommands; ++i) m_actions[i]->setText(qs(kRowCommandCaptions[i].pick(language)));
}

std::vector<int> ChannelRowCommands::selectedChannels() const {
    std::vector<int> numbers;
    // Only rows selected as a whole count. Row r is channel r + 1, and the numbers are sorted
    // ascending.
    for (const QModelIndex& index : m_grid.selectionModel()->selectedRows()) numbers.push_back(index.row() + 1);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void ChannelRowCommands::selectChannels(const std::vector<int>& channels) {
    // An empty list leaves the selection as it is.
    if (channels.empty()) return;
    const ChannelTableModel& model = m_grid.channels();
    QItemSelection selection;
    // Numbers outside 1..kChannelsPerGroup are skipped; each kept number selects its whole row.
    for (int n : channels)
        if (n >= 1 && n <= kChannelsPerGroup)
            selection.select(model.index(n - 1, 0), model.index(n - 1, ChannelTableModel::kColumns - 1));
    m_grid.dropOpenEditor();
    // The current index moves with NoUpdate, so it leaves the selection alone; ClearAndSelect then
    // replaces the selection.
    m_grid.selectionModel()->setCurrentIndex(model.index(channels.front() - 1, kFieldChannelNumber),
                                             QItemSelectionModel::NoUpdate);
    m_grid.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ChannelRowCommands::copySelection() {
    std::vector<int> numbers = selectedChannels();
    // Selected rows without a channel are not copied; when none is left, the clipboard is
    // untouched.
    std::erase_if(numbers, [this](int n) { return !m_grid.channels().hasChannel(n - 1); });
    if (numbers.empty()) return;
    // The rows are separated by tabs for the clipboard.
    const std::string rows = exportChannelRows(m_session.ws.doc, m_grid.channels().group(), numbers,
                                               m_session.ws.band, m_prompter, '\t');
    QApplication::clipboard()->setText(qs(rows));
}

void ChannelRowCommands::tell(const Caption& heading, const std::vector<std::string>& lines, bool failure) {
    // The heading and each line are joined with CRLF in the current language. The same text fills
    // both sides of the caption, which points into `text` while ask runs.
    std::string text = heading.pick(m_session.language.current);
    for (const std::string& line : lines) text += "\r\n" + line;
    m_prompter.ask(Prompt{MessageId::Custom, failure ? Icon::Warning : Icon::Information, Buttons::Ok, {},
                          Caption{text.c_str(), text.c_str()}});
}

void ChannelRowCommands::paste() {
    // Commits the open edit first, so the copy below includes it.
    m_grid.commitOpenEditor();
    const std::vector<int> selected = selectedChannels();
    // The paste starts at the first selected row, or at the current channel when nothing is
    // selected.
    const int first = selected.empty() ? m_window.currentChannel() : selected.front();
    const Language l = m_session.language.current;
    const std::string text = QApplication::clipboard()->text().toStdString();
    // Pasted on a copy first: channels in use are replaced only when the user says so.
    Workspace pasted = m_session.ws;
    const ChannelPasteResult r = pasteChannels(text, pasted, l, first);
    if (!r.usable) {
        tell(kNoChannelList, {r.error}, true);
        return;
    }
    const int group = m_grid.channels().group();
    // Asks only when channels already in use would differ; any answer but Yes leaves the document
    // as it was.
    if (const int replaced = replacedChannels(m_session.ws.doc, pasted.doc, group, r.pasted)) {
        const std::string en = replaceQuestion(replaced, Language::English);
        const std::string zh = replaceQuestion(replaced, Language::Chinese);
        if (m_prompter.ask(Prompt{MessageId::Custom, Icon::Question, Buttons::YesNo, {}, Caption{en.c_str(), zh.c_str()}}) !=
            Answer::Yes)
            return;
    }
    if (!r.pasted.empty()) {
        // The document is taken whole, the views redraw, and the paste becomes one undo step, with
        // the pasted rows selected.
        m_session.ws.doc = pasted.doc;
        m_session.ws.views.replaced();
        m_session.history.record(m_session.ws, channelsPastedChange(group, r.pasted));
        selectChannels(r.pasted);
    }
    std::vector<std::string> lines = r.notes;
    for (std::string& line : csvLineReports(r.rejected, r.adjusted, l)) lines.push_back(std::move(line));
    // Nothing pasted is a warning. Otherwise a message appears only when there are notes or
    // reports, and it warns only when rows were rejected.
    if (r.pasted.empty()) tell(kNothingPasted, lines, true);
    else if (!lines.empty()) tell(kNotPasted, lines, !r.rejected.empty());
}

void ChannelRowCommands::deleteSelection() {
    m_grid.commitOpenEditor();
    std::vector<int> deleted;
    for (int n : selectedChannels()) {
        if (!m_grid.channels().hasChannel(n - 1)) continue;
        // A channel is deleted by clearing its receive frequency; only channels the store reports
        // as Deleted count, and all of them form one undo step.
        if (setChannelFrequency(m_session.ws, m_prompter, n, false, FrequencyEntry{}) == ChannelChange::Deleted)
            deleted.push_back(n);
    }
    if (!deleted.empty())
        m_session.history.record(m_session.ws, channelsDeletedChange(m_grid.channels().group(), deleted));
}

bool ChannelRowCommands::moveChannel(int from, int to) {
    m_grid.commitOpenEditor();
    // Read before the move, since it is needed for the change's name afterwards.
    const bool swapped = m_grid.channels().hasChannel(to - 1);
    // Anything but Updated means nothing changed, so no step is recorded.
    if (zt::moveChannel(m_session.ws, from, to) != ChannelChange::Updated) return false;
    m_session.history.record(m_session.ws, channelMovedChange(m_grid.channels().group(), from, to, swapped));
    m_window.setCurrentCell(to, kFieldRxFrequency);
    return true;
}

std::vector<int> ChannelRowCommands::selectedOrCurrent() const {
    std::vector<int> rows = selectedChannels();
    // Commands that act on a row fall back to the current channel when nothing is selected.
    if (rows.empty()) rows.push_back(m_window.currentChannel());
    return rows;
}

void ChannelRowCommands::finish(const PlanOutcome& done) {
    const Language l = m_session.language.current;
    // A refused operation changed nothing, so it is only reported and never recorded.
    if (done.refusal != PlanRefusal::None) {
        const std::string text = planRefusalText(done.refusal, l);
        m_prompter.ask(Prompt{MessageId::Custom, Icon::Warning, Buttons::Ok, {}, Caption{text.c_str(), text.c_str()}});
        return;
    }
    if (done.changed) m_session.history.record(m_session.ws, done.name);
    std::vector<std::string> lines;
    for (const RefusedValue& r : done.refused) lines.push_back(refusedValueText(r, l));
    if (!lines.empty()) tell(kValuesRefused, lines, true);
}

void ChannelRowCommands::askToSetForSelection() {
    m_grid.commitOpenEditor();
    const int group = m_grid.channels().group();
    std::vector<int> rows = selectedOrCurrent();
    // Only rows holding a channel go to the dialog; when none is left, no dialog opens.
    std::erase_if(rows, [this](int n) { return !m_grid.channels().hasChannel(n - 1); });
    if (rows.empty()) return;
    // Shown without blocking: the window's commands wait for its answer.
    auto* dialog =
        new SetSelectionDialog(group, rows, m_session.ws.band, m_session.language.current, m_prompter, &m_window);
    // The dialog deletes itself after closing, and its settings are read in the accepted handler,
    // before that happens.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, &m_window, [this, dialog] {
        runGuarded(m_prompter, "frmCommChInfo_RowCommand", [&] { setForSelection(dialog->settings()); });
    });
    dialog->open();
}

void ChannelRowCommands::setForSelection(const SelectionSettings& settings) {
    m_grid.commitOpenEditor();
    const int group = m_grid.channels().group();
    std::vector<ChannelRef> refs;
    // The rows are read again when the dialog is accepted, not taken from those it was shown; rows
    // without a channel are passed over by setForSelection.
    for (int n : selectedOrCurrent()) refs.push_back({group, n});
    finish(zt::setForSelection(m_session.ws, refs, settings, m_session.language.current));
}

void ChannelRowCommands::fillDown() {
    m_grid.commitOpenEditor();
    // The grid's column index is the field code, so columns before the receive frequency cannot be
    // filled. A fill needs at least two rows.
    const int column = m_grid.currentIndex().column();
    const std::vector<int> rows = selectedChannels();
    if (column < kFieldRxFrequency || rows.size() < 2) return;
    finish(zt::fillDown(m_session.ws, m_grid.channels().group(), column, rows));
}

void ChannelRowCommands::sortByFrequency() {
    m_grid.commitOpenEditor();
    std::vector<int> rows = selectedChannels();
    // One row or none sorts the whole group, since an empty list means every channel.
    if (rows.size() < 2) rows.clear();
    finish(zt::sortByFrequency(m_session.ws, m_grid.channels().group(), rows));
}

void ChannelRowCommands::compact() {
    m_grid.commitOpenEditor();
    finish(compactGroup(m_session.ws, m_grid.channels().group()));
}

void ChannelRowCommands::insertChannel() {
    m_grid.commitOpenEditor();
    // The selection is sorted, so this is the lowest selected row.
    const int n = selectedOrCurrent().front();
    finish(zt::insertChannel(m_session.ws, m_grid.channels().group(), n));
    // The current cell moves to that row even when the insert was refused.
    m_window.setCurrentCell(n, kFieldRxFrequency);
}

void ChannelRowCommands::deleteAndShiftUp() {
    m_grid.commitOpenEditor();
    const std::vector<int> rows = selectedOrCurrent();
    finish(zt::deleteAndShiftUp(m_session.ws, m_grid.channels().group(), rows));
    // The current cell moves to the lowest deleted row, where the next channel now sits.
    m_window.setCurrentCell(rows.front(), kFieldRxFrequency);
}

void ChannelRowCommands::askToMove() {
    const int from = m_window.currentChannel();
    const ChannelTableModel& model = m_grid.channels();
    if (!model.hasChannel(from - 1)) return;
    QStringList shown;
    // The dialog is given each row's receive frequency as the grid shows it.
    for (int row = 0; row < kChannelsPerGroup; ++row) shown << model.data(model.index(row, kFieldRxFrequency)).toString();
    MoveChannelDialog dialog(model.group(), from, shown, m_session.language.current, &m_window);
    // Modal: only an accepted dialog moves, and moveChannel records the undo step.
    if (dialog.exec() == QDialog::Accepted) moveChannel(from, dialog.target());
}

} // namespace zt
