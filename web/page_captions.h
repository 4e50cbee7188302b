#pragma once
// The page's own captions in both languages: its menus and commands in the
// desktop's words (with the desktop's mnemonic marks, which the page drops),
// the answers of its questions, and the few texts only a browser needs.
#include "base/messages.h"
#include "base/prompter.h"
#include "document/undo_history.h"
#include "history/history_entry.h"

#include <string>

namespace zt::web {

enum class PageCaption {
    // the desktop's menus and commands
    MenuFile, New, Open, Save, SaveAs, CompareWithFile,
    MenuBand, CheckRadioBand,
    MenuEdit, ChannelInformation, OptionFeatures, LocalInformation, EmbeddedMessage, Undo, Redo,
    MenuProgram, ReadFromRadio, WriteToRadio, VerifyAfterWrite,
    MenuSetup, CommunicationPort, LanguageSetup,
    FileNameLabel, Modified, ModifiedTip,
    CableLabel, CableStandard, CableDtrOff, CableRtsOff, CableBothOff,
    // the status bar after a radio command the user cancelled
    ReadCancelled, WriteCancelled, BandCheckCancelled, InformationCancelled,
    // File > Import Channels and Export Channels
    ImportChannels, ExportChannels, NotAList, Imported, GroupKept,
    // Program > History… and its window (the serial first, then the desktop's entry columns)
    History, HistoryTitle, NotIdentified, SerialColumn, TimeColumn, OperationColumn, ResultColumn, ProgressColumn,
    PortColumn, FileColumn, MessageColumn, OpenAsDocument, CompareWithDocument, WriteToRadioAction, ExportImage,
    ExportHistory,
    OperationRead, OperationWrite, OperationVerify, OperationInfo, OperationBand, OperationBench,
    ResultCompleted, ResultFailed, ResultCancelled,
    // the progress window
    ReadProgress, WriteProgress, ProgressLabel,
    // the answers of a question beside OK and Cancel
    Yes, No, Retry, Close,
    // only in a browser
    StopBitsLabel, Group, NoWebSerial, ChoosePort, ForgetPort, PortChosen, NoPortChosen, FileRefused,
    LeaveDuringWrite, Language, CellChannel, CellSeparator, LocalLine1, LocalLine2, LocalLineLimit,
    OptionFeaturesTitle, CompareWithFileTitle,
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

/// "Read", "Write", ... as the history names an operation; "Completed", ... a result.
std::string operationCaption(history::Operation op, Language language);
std::string resultCaption(history::Result result, Language language);

/// A caption without its mnemonic mark ("&Save" -> "Save", "保存(&S)" -> "保存").
std::string withoutMnemonic(const std::string& caption);

} // namespace zt::web
