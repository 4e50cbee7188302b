#pragma once
// The File menu's commands on the one document: New, Open, Save, Save As and
// Initial Setting, with their questions. The window that runs them supplies
// the file dialogs and the window operations.
#include "base/prompter.h"
#include "document/session.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zt {

/// The open and save dialogs; nothing when the user cancels.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<std::filesystem::path> openFile(const std::string& filter) = 0;
    virtual std::optional<std::filesystem::path> saveFile(const std::filesystem::path& proposedPath,
                                                          const std::string& filter) = 0;
};

/// What the commands need from the main window.
class FileCommandHost {
public:
    virtual ~FileCommandHost() = default;
    virtual void closeAllEditors() = 0;
    /// The band's new-document template, then the channel window.
    virtual void loadNewDoc() = 0;
    /// A file or the initial settings replaced the document: reopen the
    /// channel window, recaption, set the title bar, cascade.
    virtual void documentReplaced() = 0;
    virtual void refreshTitle() = 0;
    /// Starts the program version for `version` once the save question has
    /// been dealt with; true when it started (this program then ends).
    virtual bool switchToProgramFor(const std::string& version) = 0;
};

class FileCommands {
public:
    FileCommands(Session& session, Prompter& prompter, FileDialogs& dialogs, FileCommandHost& host)
        : m_s(session), m_prompter(prompter), m_dialogs(dialogs), m_host(host) {}

    /// Menu New: "All data will be cleared." (OK/Cancel), then loadNewDoc.
    void newFromMenu();
    void open();
    /// Open without the save question and the dialog: a file named on the
    /// command line. A refused file says why and changes nothing.
    void openPath(const std::filesystem::path& path);
    /// Save: Save As when untitled, else the overwrite question. True once written.
    bool save();
    bool saveAs();
    void initialSetting();
    /// File > Import Channels: a channel list (CSV) into the document, rows
    /// without a group into the group shown; what was left out or changed is
    /// said in one message. One step to undo.
    void importChannels();
    /// File > Export Channels: every channel as a CSV list.
    void exportChannels();

    /// "File has been modify,save it now?" when the document is modified:
    /// true when the caller may go on (saved, or No), false on Cancel or when
    /// the save did not complete. `declined` is set when the user chose No.
    bool offerSave(bool* declined = nullptr);

private:
    /// Save without the overwrite question, as the save prompt's Yes does.
    bool saveForPrompt();
    bool saveTo(const std::string& path);
    std::string filter() const;

    Session& m_s;
    Prompter& m_prompter;
    FileDialogs& m_dialogs;
    FileCommandHost& m_host;
};

} // namespace zt
