#pragma once
// Undo and redo of the changes made to the working document.
//
// A step keeps a whole copy of what it changed: the record is 14536 bytes on
// file, so a copy per step costs less than any scheme of inverse operations
// and cannot drift from the rules that made the change. The history holds
// the state after its last step (the present); recording a change compares
// the workspace with it, so a change that stored nothing makes no step.
//
//   Workspace& ws = session.ws;
//   setChannelField(ws, prompter, 7, kFieldRxFrequency, "28.5");
//   session.history.record(ws, name);   // one step
//   session.history.undo(ws);           // the document as before, band included
//
// Undo swaps the workspace with the step, so what undo replaced is what redo
// brings back, including what happened outside the history (the model data a
// save writes). A document that an undo returns to its saved content counts
// as unmodified again: the modified test compares content with the snapshot.
#include "base/language.h"
#include "document/workspace.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace zt {

/// What a step changed, as the Edit menu names it after "Undo" and "Redo":
/// "Channel A-7 RX Frequency" / "信道 A-7 接收频率".
struct ChangeName {
    std::string en;
    std::string zh;
    const std::string& pick(Language l) const { return l == Language::Chinese ? zh : en; }
    bool operator==(const ChangeName&) const = default;
};

enum class ChangeScope {
    /// The document's content and the band (edits, imports, repairs, the band taken over from a radio).
    Content,
    /// Also the file the document belongs to and its saved state: the
    /// document was replaced (New, Read from Radio, Initial Setting).
    WholeDocument,
};

class UndoHistory {
public:
    /// Steps kept in each direction; the oldest go first.
    static constexpr std::size_t kDefaultLimit = 200;

    explicit UndoHistory(std::size_t limit = kDefaultLimit) : m_limit(limit == 0 ? 1 : limit) {}
    /// A copy of a session (a scratch copy for a comparison) starts without
    /// history and without the callback; an assigned session keeps its own.
    UndoHistory(const UndoHistory& other) : m_limit(other.m_limit) {}
    UndoHistory& operator=(const UndoHistory&) { return *this; }

    /// Forgets every step: the history starts from the workspace as it is (a
    /// file opened, the program started).
    void reset(const Workspace& ws);
    /// Takes a change that is no step of its own into the present (a save, the
    /// group shown), so that no later step undoes it.
    void absorb(const Workspace& ws);
    /// Makes everything changed since the present one step named `name`, and
    /// forgets what could be redone. Nothing is recorded (false) when nothing
    /// of the scope changed.
    bool record(const Workspace& ws, ChangeName name, ChangeScope scope = ChangeScope::Content);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    /// The name of the step undo or redo would take back; null when none.
    const ChangeName* undoName() const { return m_undo.empty() ? nullptr : &m_undo.back().name; }
    const ChangeName* redoName() const { return m_redo.empty() ? nullptr : &m_redo.back().name; }
    std::size_t undoCount() const { return m_undo.size(); }
    std::size_t redoCount() const { return m_redo.size(); }

    /// Puts the workspace back as it was before the last step; false when
    /// there is none. The views of the workspace are not told: the caller
    /// redraws its windows.
    bool undo(Workspace& ws);
    bool redo(Workspace& ws);

    /// Called after every record, undo, redo and reset (the Edit menu follows).
    void setChangedCallback(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    /// What a step restores: the content and band, and for a whole-document
    /// step the file and its saved state as well.
    struct State {
        RadioDocument doc;
        Band band;
        struct File {
            RadioDocument snapshot;
            std::string path;
            bool untitled = true;
        };
        std::optional<File> file;
    };
    struct Step {
        ChangeName name;
        ChangeScope scope = ChangeScope::Content;
        State state;
    };

    static State capture(const Workspace& ws, ChangeScope scope);
    static void restore(Workspace& ws, const State& state);
    static bool sameAs(const Workspace& ws, const State& state);
    bool move(Workspace& ws, std::deque<Step>& from, std::deque<Step>& to);
    void push(std::deque<Step>& steps, Step step);
    void notify() const;

    std::size_t m_limit;
    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
    /// The workspace as the last step, undo, redo or reset left it.
    State m_present{};
    std::function<void()> m_changed;
};

} // namespace zt
