#pragma once
// The values of a new document.
#include "document/app_state.h"
#include "document/workspace.h"

#include <string>

namespace zt {

/// Today's date as eight digits, year, month, day (local time).
std::string todayAsSerial();

/// Fills every section with its new-document value for the band in `app`:
/// one channel in each group, the option defaults, the carried sections, an
/// empty local information and ModelInfo (`today` is the serial number).
void applyNewDocumentDefaults(RadioDocument& doc, const AppState& app, const std::string& today);
void defaultOptionSettings(OptionSettings& options);
void defaultCarriedSections(RadioDocument& doc);

/// The start-up document: defaults, then the band's template when it can be
/// read, then the snapshot; the document is untitled "new.dat".
void NewDocument(Workspace& ws, AppState& app, const InstallPaths& paths, const std::string& today);

/// LoadNewDoc's template step: the band's "_New" template becomes the
/// document and the snapshot, with `today` as its serial number (a new
/// document is made today, whatever date the template was stored with).
/// False, and nothing changes, when the template cannot be read.
bool loadNewDocumentTemplate(Workspace& ws, AppState& app, const InstallPaths& paths, const std::string& today);

} // namespace zt
