#pragma once
// The File menu's commands on the one document: New, Open, Save, Save As and
// Initial Setting, with their questions. The window that runs them supplies
// the file dialogs and the window operations.
#include "base/prompter.h"
#include "channels/ready_lists.h"
#include "document/session.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zt {

/// A ready-made list chosen, and the group it goes into.
struct ReadyListChoice {
    std::size_t list = 0; ///< index into the lists offered
    int group = 0;
};

/// The open and save dialogs; nothing when the user cancels.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<std::filesystem::path> openFile(const std::string& filter) = 0;
    virtual std::optional<std::filesystem::path> saveFile(const std::filesystem::path& proposedPath,
                                                          const std::string& filter) = 0;
    /// Which of `lists`, into which group (`group` proposed).
    virtual std::optional<ReadyListChoice> chooseReadyList(const std::vector<ReadyList>& lists, int group,
                                                           Language language) {
        (void)lists, (void)group, (void)language;
        return std::nullopt;
    }
    /// Into which group the channel list `fileName` goes (`group` proposed);
    /// `replaces(g)` says what importing into g replaces. Nothing when the
    /// user cancels.
    virtual std::optional<int> chooseImportGroup(const std::string& fileName, int group,
                                                 const std::function<std::string(int group)>& replaces,
                                                 Language language) {
        (void)fileName, (void)replaces, (void)language;
        return group;
    }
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
    /// without a group into the group chosen (the one shown proposed), after
    /// saying what that replaces; what was left out or changed is said in one
    /// message. One step to undo.
    void importChannels();
    /// File > Import Channels > Ready-made List: one of the lists shipped
    /// with the program into the group chosen, which is then shown; one
    /// step to undo.
    void importReadyList();
    /// File > Export Channels: every channel as a CSV list.
    void exportChannels();

    /// "File has been modify,save it now?" when the document is modified:
    /// true when the caller may go on (saved, or No), false on Cancel or when
    /// the save did not complete. `declined` is set when the user chose No.
    bool offerSave(bool* declined = nullptr);

private:
    /// A channel list read from `path` into the document (its rows without a
    /// group into `group`), with the one message on what was left out.
    void importList(const std::filesystem::path& path, int group);
    /// The text of a channel list, or nothing after saying why it cannot be read.
    std::optional<std::string> readList(const std::filesystem::path& path);
    /// The list's text into the document, with the one message.
    void importText(const std::string& csv, int group);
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
