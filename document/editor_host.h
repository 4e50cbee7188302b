#pragma once
// What an editor window needs from the main window, so that editors do not
// depend on the main window's class. The main window implements it.
#include "document/session.h"

namespace zt {

class Prompter;

enum class EditorKind { ChannelTable, ChannelEdit, OptionFeatures, LocalInformation };

class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual Session& session() = 0;
    virtual Prompter& prompter() = 0;
    /// Brings the editor to the front, or opens it and cascades.
    virtual void showEditor(EditorKind kind) = 0;
    virtual void closeEditor(EditorKind kind) = 0;
    /// Loads the band's new-document template 200 ms from now,
    /// once the caller's own event has finished.
    virtual void loadNewDocDeferred() = 0;
    /// The channel window's band list chose another band: a new document of
    /// that band, loaded as loadNewDocDeferred does, which Edit > Undo names
    /// a band change.
    virtual void changeBandDeferred(const Band& band) {
        session().ws.band = band;
        loadNewDocDeferred();
    }
    /// Starts the band check of the radio (no-op while a transfer runs).
    virtual void startBandCheck() = 0;
    /// True while a radio transfer runs (radio commands are disabled).
    virtual bool transferRunning() const = 0;
    /// The title bar and status bar follow the session (band, file, port).
    virtual void refreshTitle() = 0;
};

/// An editor window's actions with this property set to true are offered in
/// the main window's Edit menu too, while the window is open.
inline constexpr const char* kEditMenuProperty = "editMenu";

/// Implemented by editor windows that hold an entry not yet stored: a write
/// to the radio first asks every open editor to commit it.
class PendingEditCommitter {
public:
    virtual ~PendingEditCommitter() = default;
    virtual void commitPendingEdit() = 0;
};

} // namespace zt
