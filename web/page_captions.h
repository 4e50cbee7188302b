#pragma once
// The page's own captions in both languages: its menus and commands in the
// desktop's words (with the desktop's mnemonic marks, which the page drops),
// and the few texts only a browser needs. What the desktop's windows show
// beyond the main window comes from the core's own tables (channels/,
// compare/, history/, link/) through the bridge.
#include "base/messages.h"
#include "base/prompter.h"
#include "document/undo_history.h"

#include <string>

namespace zt::web {

enum class PageCaption {
    // the desktop's menus and commands
    MenuFile, New, Open, Save, SaveAs, CompareWithFile,
    MenuBand, CheckRadioBand,
    MenuEdit, ChannelInformation, OptionFeatures, LocalInformation, EmbeddedMessage, Undo, Redo,
    MenuProgram, ReadFromRadio, WriteToRadio, CompareWithRadio, VerifyAfterWrite,
    MenuSetup, CommunicationPort, LanguageSetup,
    FileNameLabel, Modified, ModifiedTip,
    CableLabel, CableStandard, CableDtrOff, CableRtsOff, CableBothOff,
    // the status bar after a radio command the user cancelled
    ReadCancelled, CompareCancelled, WriteCancelled, BandCheckCancelled, InformationCancelled,
    // File > Import Channels (a CSV file, a ready-made list) and Export Channels
    ImportChannels, ImportFromFile, ImportReadyList, ExportChannels,
    // undo steps named as the desktop names them
    BandChange, OpenHistoryEntry,
    // Program > History…
    History,
    // only in a browser
    ExportHistory, ImportHistory, HistoryImported, NotAHistory, AllEntries,
    StopBitsLabel, Group, NoWebSerial, ChoosePort, ForgetPort, PortChosen, NoPortChosen, FileRefused,
    LeaveDuringWrite, Language, CellChannel, CellSeparator, LocalLine1, LocalLine2, LocalLineLimit,
    OptionFeaturesTitle, RowCommands,
    Count_
};

const Caption& pageCaption(PageCaption id);
/// The caption in `language` without its mnemonic mark: "Save &As" -> "Save
/// As", "保存(&S)" -> "保存".
std::string pageText(PageCaption id, Language language);
/// A command as the name of the undo step it makes: "New", "新建".
ChangeName pageChangeName(PageCaption id);
/// The caption of the button that gives `answer`.
std::string answerCaption(Answer answer, Language language);

/// A caption without its mnemonic mark ("&Save" -> "Save", "保存(&S)" -> "保存").
std::string withoutMnemonic(const std::string& caption);

} // namespace zt::web
