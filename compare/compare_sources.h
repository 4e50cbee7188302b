#pragma once
// What the working document is compared with (File > Compare with File…,
// Program > Compare with Radio, a history entry's image), made without
// changing the session: on the desktop and in the page in a browser alike.
#include "base/prompter.h"
#include "document/session.h"
#include "image/radio_image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zt {

/// The working document as a save would write it (the band of the program).
RadioDocument documentAsSaved(const Session& session);

/// What a read of a radio holding `image` would make of the document.
RadioDocument documentFromRadioImage(const image::RadioImage& image, const Session& session);

struct ComparisonFile {
    std::optional<RadioDocument> document;
    /// The user chose to start the program version of the file (Open's offer).
    std::string startProgramFor;
};

/// A file to compare with: a raw image (8192 bytes, as every read keeps one)
/// taken as a read of a radio holding it, or a data file with the checks and
/// messages of Open. Nothing when the file is refused.
ComparisonFile loadComparisonFile(const std::filesystem::path& path, const Session& session, Prompter& prompter);

/// A raw radio image as a file dialog's filter names it: "Radio Image (*.img)".
inline constexpr Caption kRadioImageFilter{"Radio Image (*.img)", "对讲机映像 (*.img)"};

} // namespace zt
