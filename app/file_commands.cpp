#include "app/file_commands.h"

#include "app/main_captions.h"
#include "base/file_io.h"
#include "channels/channel_changes.h"
#include "channels/channel_csv.h"
#include "channels/channel_list_import.h"
#include "document/band_table.h"
#include "document/data_file.h"

#include <algorithm>
#include <cerrno>

namespace zt {
namespace {

constexpr Caption kCsvFilter{"Channel List (*.csv)", "信道列表 (*.csv)"};
/// Far more than 360 channels take; a larger file is no channel list.
constexpr std::size_t kLargestCsv = 16 * 1024 * 1024;

} // namespace

std::string FileCommands::filter() const { return dataFileFilter(m_s.language.current); }

void FileCommands::newFromMenu() {
    if (m_prompter.ask(Prompt{MessageId::ClearAllData, Icon::Warning, Buttons::OkCancel}) != Answer::Ok) return;
    m_host.loadNewDoc();
}

bool FileCommands::offerSave(bool* declined) {
    if (declined) *declined = false;
    if (isUnchanged(m_s.ws)) return true;
    switch (m_prompter.ask(Prompt{MessageId::SavePrompt, Icon::Warning, Buttons::YesNoCancel})) {
    case Answer::Yes:
        return saveForPrompt();
    case Answer::No:
        if (declined) *declined = true;
        return true;
    default:
        return false;
    }
}

bool FileCommands::saveForPrompt() {
    if (m_s.ws.untitled) return saveAs();
    return saveTo(m_s.ws.filePath);
}

bool FileCommands::saveTo(const std::string& path) {
    const bool saved = saveDataFile(path, m_s.ws, m_s.paths.programVersion, m_prompter).ok();
    // What a save writes into the document (model data, version) is no step
    // of its own; undo and redo keep finding the saved state.
    if (saved) m_s.history.absorb(m_s.ws);
    m_host.refreshTitle();
    return saved;
}

void FileCommands::open() {
    if (!offerSave()) return;
    const auto path = m_dialogs.openFile(filter());
    if (path) openPath(*path);
}

void FileCommands::openPath(const std::filesystem::path& path) {
    // The file is read beside the document: a refused file leaves the
    // document, its path and the open windows as they were.
    Workspace opened;
    opened.band = m_s.ws.band;
    const OpenResult result = openDataFile(path, opened, m_s.versions, m_s.paths.programVersion, m_prompter);
    if (result.outcome == OpenOutcome::Opened) {
        // The editors go before the document is replaced: what they store on
        // their way out belongs to the document being left.
        m_host.closeAllEditors();
        m_s.ws.doc = opened.doc;
        m_s.ws.snapshot = opened.snapshot;
        m_s.ws.band = opened.band;
        m_s.ws.filePath = opened.filePath;
        m_s.ws.untitled = opened.untitled;
        // Another file: its history starts here.
        m_s.history.reset(m_s.ws);
        m_host.documentReplaced();
        return;
    }
    // The save question has been answered above, so the switch goes ahead.
    if (result.outcome == OpenOutcome::Incompatible && result.startOtherVersion)
        m_host.switchToProgramFor(result.fileVersion);
}

bool FileCommands::save() {
    if (m_s.ws.untitled) return saveAs();
    const Prompt overwrite{MessageId::OverwriteFile, Icon::Question, Buttons::OkCancel, {fileNameOf(pathText(m_s.ws.filePath))}};
    if (m_prompter.ask(overwrite) != Answer::Ok) return false;
    return saveTo(m_s.ws.filePath);
}

bool FileCommands::saveAs() {
    const auto path = m_dialogs.saveFile(m_s.ws.filePath, filter());
    if (!path) return false;
    return saveTo(*path);
}

void FileCommands::initialSetting() {
    const auto path = m_s.paths.initialSettingsFile(m_s.ws.band.index());
    if (!readRecordFile(path)) {
        // An unreadable initial-settings file leaves everything as it was.
        m_prompter.tell(MessageId::FileError);
        return;
    }
    m_host.closeAllEditors();
    loadTemplate(path, m_s.ws);
    m_s.history.record(m_s.ws, commandChangeName(MainCaption::InitialSetting), ChangeScope::WholeDocument);
    m_host.documentReplaced();
}

void FileCommands::importChannels() {
    const Language l = m_s.language.current;
    const auto path = m_dialogs.openFile(kCsvFilter.pick(l));
    if (!path) return;
    const auto csv = readList(*path);
    if (!csv) return;
    // What each group would lose, tried on a copy of the document.
    const auto replaces = [&](int group) { return importReplaces(*csv, m_s.ws, group, l); };
    // A file that is no channel list says so without asking for a group.
    if (!isChannelList(*csv, m_s.ws, l)) return importText(*csv, m_s.ws.doc.CurrentGroup);
    const auto group = m_dialogs.chooseImportGroup(fileNameOf(pathText(*path)), m_s.ws.doc.CurrentGroup, replaces, l);
    if (!group || *group < 0 || *group >= kGroupCount) return;
    importText(*csv, *group);
}

void FileCommands::importReadyList() {
    const std::filesystem::path folder = m_s.paths.readyListsDir();
    const std::vector<ReadyList> lists = findReadyLists(folder);
    if (lists.empty()) {
        m_prompter.tell(MessageId::FileError, Icon::None,
                        fileErrorArgs(FileAction::Read, folder, FileStatus{FileProblem::NoSuchFolder, ENOENT}));
        return;
    }
    const auto choice = m_dialogs.chooseReadyList(lists, m_s.ws.doc.CurrentGroup, m_s.language.current);
    if (!choice || choice->list >= lists.size() || choice->group < 0 || choice->group >= kGroupCount) return;
    importList(lists[choice->list].path, choice->group);
}

void FileCommands::importList(const std::filesystem::path& path, int group) {
    if (const auto csv = readList(path)) importText(*csv, group);
}

std::optional<std::string> FileCommands::readList(const std::filesystem::path& path) {
    FileRead file = readRegularFile(path, kLargestCsv + 1);
    if (!file.status || file.bytes.size() > kLargestCsv) {
        const FileStatus why = file.status ? FileStatus{FileProblem::Other, EFBIG} : file.status;
        m_prompter.tell(MessageId::FileError, Icon::None, fileErrorArgs(FileAction::Read, path, why));
        return std::nullopt;
    }
    return std::move(file.bytes);
}

void FileCommands::importText(const std::string& csv, int group) {
    importChannelList(csv, m_s.ws, m_s.history, group, m_s.language.current, m_prompter);
}

void FileCommands::exportChannels() {
    const Language l = m_s.language.current;
    std::string proposed = m_s.ws.filePath;
    if (const auto dot = proposed.find_last_of('.'); dot != std::string::npos && dot > proposed.find_last_of("\\/") + 1)
        proposed.erase(dot);
    const auto path = m_dialogs.saveFile(proposed + ".csv", kCsvFilter.pick(l));
    if (!path) return;
    const std::string csv = exportChannelsCsv(m_s.ws.doc, m_s.ws.band, m_prompter);
    if (const FileStatus written = writeFileAtomically(*path, csv); !written)
        m_prompter.tell(MessageId::FileError, Icon::None, fileErrorArgs(FileAction::Write, *path, written));
}

} // namespace zt
