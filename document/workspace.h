#pragma once
// The working document that every window edits, and its snapshot: the image
// last loaded from or saved to a file. The snapshot decides whether the
// document counts as modified.
#include "document/app_state.h"
#include "base/install_paths.h"
#include "document/radio_document.h"

#include <filesystem>
#include <string>

namespace zt {

struct Workspace {
    RadioDocument doc;
    RadioDocument snapshot;
};

/// The modified test: channels (matched by number; fine offsets ignored),
/// ModelInfo, the local information, the 47 option values and the backlight
/// colour. CurrentGroup and the carried sections do not count.
bool IsUnchanged(const Workspace& ws);

/// Takes the document's ModelInfo into the application state: the band (and
/// its limits) follows the document. The model code stays the program's own.
void unpackModelInfo(const RadioDocument& doc, AppState& app);
/// Rewrites ModelInfo from the application state, as before every save.
void packModelInfo(RadioDocument& doc, const AppState& app);

} // namespace zt
