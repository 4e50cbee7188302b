#pragma once
// Data files (.dat): one document record of 14536 bytes, and the template and
// initial-settings files of the same form.
#include "base/prompter.h"
#include "base/versions.h"
#include "document/workspace.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zt {

enum class OpenOutcome {
    Opened,
    UnknownVersion,   ///< first four bytes are no version text
    Incompatible,     ///< a version this program does not support
    WrongSize,        ///< not 14536 bytes
    FileError,        ///< cannot be read, or content that cannot be used
};

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::FileError;
    std::string fileVersion;
    /// The user answered Yes to starting the program version for fileVersion.
    bool startOtherVersion = false;
};

/// Reads a whole record file: exactly 14536 bytes with usable content, or nothing.
std::optional<RadioDocument> readRecordFile(const std::filesystem::path& path);

/// Opens a data file with the version and size checks and shows their
/// messages. Only a file that passes every check replaces the document and
/// the snapshot; otherwise nothing changes. On success the band follows the
/// file and the document is named (untitled false, filePath = path).
OpenResult OpenDataFile(const std::filesystem::path& path, Workspace& ws, AppState& app,
                        const VersionTable& versions, Prompter& prompter);

/// Saves the document: ModelInfo rewritten from the application state,
/// Version "V310", written to a temporary file and renamed over `path`. Only a
/// save that succeeded refreshes the snapshot, names the document and sets
/// filePath; a failed one shows "file error." and changes nothing.
bool SaveDataFile(const std::filesystem::path& path, Workspace& ws, AppState& app, Prompter& prompter);

/// Loads a template or initial-settings file into the document and the
/// snapshot. A file that is missing, of the wrong length, without a valid
/// version or with unusable content is not loaded: false, and nothing changes.
bool LoadTemplate(const std::filesystem::path& path, Workspace& ws, AppState& app);

/// Writes a record image to `path` through a temporary file and a rename.
bool writeRecordFile(const std::filesystem::path& path, const RadioDocument& doc);

} // namespace zt
