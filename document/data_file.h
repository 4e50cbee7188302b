#pragma once
// Data files (.dat): one document record of 14536 bytes, and the template and
// initial-settings files of the same form.
#include "base/file_io.h"
#include "base/prompter.h"
#include "base/versions.h"
#include "document/workspace.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    /// Why the file could not be read (FileError only).
    FileStatus status;
    /// FileError, UnknownVersion and WrongSize: the arguments of the message
    /// shown, whose second line names the file and why it was refused (too
    /// short, no data file of this program, an unknown version, its size).
    std::vector<std::string> errorArgs;
};

/// The arguments of "file error." for a record with a content fault.
std::vector<std::string> contentFaultArgs(const std::filesystem::path& path, const ContentFault& fault);

/// Reads a whole record file: exactly 14536 bytes with usable content, or nothing.
std::optional<RadioDocument> readRecordFile(const std::filesystem::path& path);

/// Opens a data file with the version and size checks (against the program
/// version `program`) and shows their messages. Only a file that passes every
/// check replaces the document and the snapshot; otherwise nothing changes.
/// On success the band follows the file and the document is named (untitled
/// false, filePath = path). `bytesRead`, when given, gets the file's bytes
/// of an open that succeeded, so that a caller who names what was read (its
/// SHA-256) does not read the file a second time.
OpenResult openDataFile(const std::filesystem::path& path, Workspace& ws, const VersionTable& versions,
                        std::string_view program, Prompter& prompter, std::string* bytesRead = nullptr);

/// Saves the document: ModelInfo rewritten from the program's model code and
/// the band, Version set to `program`, written to a temporary file and
/// renamed over `path`. Only a save that succeeded refreshes the snapshot,
/// names the document and sets filePath; a failed one shows "file error."
/// and changes nothing; the status says why.
FileStatus saveDataFile(const std::filesystem::path& path, Workspace& ws, std::string_view program,
                        Prompter& prompter);

/// Loads a template or initial-settings file into the document and the
/// snapshot; the band follows the file. A file that is missing, of the wrong
/// length, without a valid version or with unusable content is not loaded:
/// false, and nothing changes.
bool loadTemplate(const std::filesystem::path& path, Workspace& ws);

/// Writes a record image to `path`, whole or not at all.
FileStatus writeRecordFile(const std::filesystem::path& path, const RadioDocument& doc);

} // namespace zt
