#pragma once
// The values of a new document.
#include "base/install_paths.h"
#include "document/workspace.h"

#include <string>
#include <string_view>

namespace zt {

/// Today's date as eight digits, year, month, day (local time).
std::string todayAsSerial();

/// Fills every section with its new-document value for `band`: one channel in
/// each group, the option defaults, the carried sections, an empty local
/// information and ModelInfo (`today` is the serial number). The record's
/// version is `program`.
void applyNewDocumentDefaults(RadioDocument& doc, const Band& band, const std::string& today,
                              std::string_view program = kProgramVersion);
void defaultOptionSettings(OptionSettings& options);
/// The switches of a channel as it is created (in a new document, typed into
/// an empty row, read from a CSV row without the columns): Scan "Add", Echo
/// on, Busy, HiCut, +10kHz, NB/ANL and RB off.
void setNewChannelSwitches(ChannelRecord& channel);
void defaultCarriedSections(RadioDocument& doc);

/// The start-up document for the workspace's band: defaults, then the band's
/// template when it can be read, then the snapshot; the document is untitled
/// "new.dat".
void startNewDocument(Workspace& ws, const InstallPaths& paths, const std::string& today);

/// The template step of loading a new document: the workspace band's "_New" template becomes the
/// document and the snapshot, with `today` as its serial number (a new
/// document is made today, whatever date the template was stored with).
/// False, and nothing changes, when the template cannot be read.
bool loadNewDocumentTemplate(Workspace& ws, const InstallPaths& paths, const std::string& today);

} // namespace zt
