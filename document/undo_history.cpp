/*
 * Keeps two bounded stacks of whole workspace copies and the present, which is the state after the
 * last record, undo, redo, reset or absorb. record compares the workspace with the present and
 * pushes the present as the step to undo. undo and redo pop a step, restore it, and push the
 * workspace they replaced onto the other stack.
 */
#include "document/undo_history.h"

namespace zt {

UndoHistory::State UndoHistory::capture(const Workspace& ws, ChangeScope scope) {
    State state{ws.doc, ws.band, std::nullopt};
    // Only a whole-document step keeps the snapshot, path and untitled flag, so restoring a
    // content step leaves the file and its saved state as they are.
    if (scope == ChangeScope::WholeDocument) state.file = State::File{ws.snapshot, ws.filePath, ws.untitled};
    return state;
}

void UndoHistory::restore(Workspace& ws, const State& state) {
    ws.doc = state.doc;
    ws.band = state.band;
    if (state.file) {
        ws.snapshot = state.file->snapshot;
        ws.filePath = state.file->path;
        ws.untitled = state.file->untitled;
    }
}

bool UndoHistory::sameAs(const Workspace& ws, const State& state) {
    if (!(ws.doc == state.doc && ws.band == state.band)) return false;
    return !state.file || (ws.snapshot == state.file->snapshot && ws.filePath == state.file->path &&
                           ws.untitled == state.file->untitled);
}

// Drops the oldest steps once the stack passes the limit; the constructor keeps the limit at 1 or
// more.
void UndoHistory::push(std::deque<Step>& steps, Step step) {
    steps.push_back(std::move(step));
    while (steps.size() > m_limit) steps.pop_front();
}

void UndoHistory::notify() const {
    if (m_changed) m_changed();
}

void UndoHistory::reset(const Workspace& ws) {
    m_undo.clear();
    m_redo.clear();
    m_present = capture(ws, ChangeScope::WholeDocument);
    notify();
}

void UndoHistory::absorb(const Workspace& ws) { m_present = capture(ws, ChangeScope::WholeDocument); }

bool UndoHistory::record(const Workspace& ws, ChangeName name, ChangeScope scope) {
    State before = m_present;
    // A content step compares and restores only content and band, so a save since the present
    // makes no step, and a later undo leaves the saved state alone.
    if (scope == ChangeScope::Content) before.file.reset();
    if (sameAs(ws, before)) return false;
    push(m_undo, Step{std::move(name), scope, std::move(before)});
    m_redo.clear();
    m_present = capture(ws, ChangeScope::WholeDocument);
    notify();
    return true;
}

bool UndoHistory::move(Workspace& ws, std::deque<Step>& from, std::deque<Step>& to) {
    if (from.empty()) return false;
    Step step = std::move(from.back());
    from.pop_back();
    // The step going the other way holds the workspace as it is now, shown
    // on the group where the change was made.
    State now = capture(ws, step.scope);
    // Without this, the group that was shown when undo ran would come back on redo in place of the
    // group where the change was made.
    if (step.scope == ChangeScope::Content) now.doc.CurrentGroup = step.state.doc.CurrentGroup;
    restore(ws, step.state);
    step.state = std::move(now);
    push(to, std::move(step));
    m_present = capture(ws, ChangeScope::WholeDocument);
    notify();
    return true;
}

bool UndoHistory::undo(Workspace& ws) { return move(ws, m_undo, m_redo); }

bool UndoHistory::redo(Workspace& ws) { return move(ws, m_redo, m_undo); }

} // namespace zt
