#pragma once
// The working document that every window edits, its snapshot (the image last
// loaded from or saved to a file, which decides whether the document counts
// as modified), the file it belongs to, the band it is edited for and the
// windows that show its channels.
#include "document/band_table.h"
#include "document/channel_views.h"
#include "document/radio_document.h"

#include <filesystem>
#include <string>

namespace zt {

inline constexpr std::string_view kUntitledName = "new.dat";

struct Workspace {
    RadioDocument doc;
    RadioDocument snapshot;
    /// The band every frequency of the document is checked against. It
    /// follows a file that is opened and a radio that is read.
    Band band;
    std::filesystem::path filePath = kUntitledName;
    /// True until the document has been opened from or saved to a file.
    bool untitled = true;
    /// The windows showing the channels; not copied with the content.
    ChannelViews views;

    /// The document belongs to no file ("new.dat"): after New and after a
    /// read from a radio.
    void makeUntitled() {
        filePath = kUntitledName;
        untitled = true;
    }
};

/// The modified test: channels (matched by number; fine offsets ignored),
/// ModelInfo, the local information, the 47 option values and the backlight
/// colour. CurrentGroup and the carried sections do not count.
bool isUnchanged(const Workspace& ws);

/// Rewrites ModelInfo from the program's model code and the band, as before
/// every save and every write to a radio.
void packModelInfo(RadioDocument& doc, const Band& band);

/// The text after the last path separator ("\" or "/").
std::string fileNameOf(const std::string& path);

} // namespace zt
