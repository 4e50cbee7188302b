#include "app/file_commands.h"

#include "app/main_captions.h"
#include "document/band_table.h"
#include "document/data_file.h"

namespace zt {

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
    const bool saved = saveDataFile(m_s.ws.filePath, m_s.ws, m_s.paths.programVersion, m_prompter).ok();
    m_host.refreshTitle();
    return saved;
}

void FileCommands::open() {
    if (!offerSave()) return;
    const auto path = m_dialogs.openFile(filter());
    if (!path) return;
    // The editors go before the file is read; the path becomes the document's
    // only once the file has been taken (a refused file leaves it as it was).
    m_host.closeAllEditors();
    const OpenResult result = openDataFile(*path, m_s.ws, m_s.versions, m_s.paths.programVersion, m_prompter);
    if (result.outcome == OpenOutcome::Opened) {
        m_host.documentReplaced();
        return;
    }
    m_host.refreshTitle();
    // The save question has been answered above, so the switch goes ahead.
    if (result.outcome == OpenOutcome::Incompatible && result.startOtherVersion)
        m_host.switchToProgramFor(result.fileVersion);
}

bool FileCommands::save() {
    if (m_s.ws.untitled) return saveAs();
    const Prompt overwrite{MessageId::OverwriteFile, Icon::Question, Buttons::OkCancel, {fileNameOf(pathText(m_s.ws.filePath))}};
    if (m_prompter.ask(overwrite) != Answer::Ok) return false;
    const bool saved = saveDataFile(m_s.ws.filePath, m_s.ws, m_s.paths.programVersion, m_prompter).ok();
    m_host.refreshTitle();
    return saved;
}

bool FileCommands::saveAs() {
    const auto path = m_dialogs.saveFile(m_s.ws.filePath, filter());
    if (!path) return false;
    const bool saved = saveDataFile(*path, m_s.ws, m_s.paths.programVersion, m_prompter).ok();
    m_host.refreshTitle();
    return saved;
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
    m_host.documentReplaced();
}

} // namespace zt
