#pragma once
// The channel grid's commands on whole rows: copy the selected channels as a
// channel list, paste one into the group shown, delete them, set fields on
// them all, fill a column down, insert a channel or delete with the later
// ones moving up, sort the group by frequency or close its gaps, move a
// channel to another number, open the find bar. Each command is an action of
// the window (its key works anywhere in it) and an item of the grid's context
// menu, which a right click or the menu key opens; the planning commands are
// offered in the main window's Edit menu too. Every change is one step to
// undo.
//
// A new row command: its entry in `Command` and in the tables of
// channel_row_commands_ui.cpp (caption in both languages, keys, what it runs).
#include "base/language.h"
#include "channels/channel_planning.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace zt {

class ChannelGridView;
class ChannelTableWindow;
class Prompter;
struct Caption;
struct Session;

class ChannelRowCommands {
public:
    enum class Command {
        Copy, Paste, Delete,
        SetForSelection, FillDown,
        InsertChannel, DeleteAndShiftUp,
        SortByFrequency, Compact,
        Move, Find,
        Count_
    };


    ChannelRowCommands(ChannelTableWindow& window, ChannelGridView& grid, Session& session, Prompter& prompter);

    void applyCaptions(Language language);
    QAction* action(Command command) const { return m_actions[static_cast<std::size_t>(command)]; }
    /// The grid's context menu.
    QMenu* menu() const { return m_menu; }

    /// The channel numbers of the selected rows, ascending.
    std::vector<int> selectedChannels() const;
    /// Selects the rows of these channel numbers; the cursor goes to the first.
    void selectChannels(const std::vector<int>& channels);

    /// Ctrl+C: the selected channels on the clipboard as tab-separated rows
    /// with the columns (and header) of a channel list.
    void copySelection();
    /// Ctrl+V: a channel list from the clipboard into the group, from the
    /// first selected channel on; what could not be taken is said in one message.
    void paste();
    /// Delete: the selected channels go (a group keeps its last channel).
    void deleteSelection();
    /// Gives channel `from` the number `to`, or swaps the two.
    bool moveChannel(int from, int to);
    /// Ctrl+E: the Set for Selection dialog for the selected channels (the
    /// current one when none is selected); the ticked fields change on OK.
    void askToSetForSelection();
    /// Sets `settings` on the selected channels (one step); refused values in one message.
    void setForSelection(const SelectionSettings& settings);
    /// Ctrl+D: the selected cells of the current column take the first one's value.
    void fillDown();
    /// Sorts the selected channels among their numbers, or the whole group
    /// when at most one row is selected.
    void sortByFrequency();
    /// Renumbers the group 1..n without gaps.
    void compact();
    /// Makes room at the current channel: the following channels move down.
    void insertChannel();
    /// Deletes the selected rows; the following channels move up.
    void deleteAndShiftUp();

private:
    /// Move Channel…: the number to give the current channel, then the move.
    void askToMove();
    void tell(const Caption& heading, const std::vector<std::string>& lines, bool failure);
    /// The selected rows, or the current one when none is selected.
    std::vector<int> selectedOrCurrent() const;
    /// Records a planning change as one step; says why it was refused, or
    /// which values were.
    void finish(const PlanOutcome& done);

    ChannelTableWindow& m_window;
    ChannelGridView& m_grid;
    Session& m_session;
    Prompter& m_prompter;
    std::array<QAction*, static_cast<std::size_t>(Command::Count_)> m_actions{};
    QMenu* m_menu = nullptr;
};

} // namespace zt
