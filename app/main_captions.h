#pragma once
// Caption tables of the main window, the windows it opens (language, about,
// print selection) and the printed report, in both languages. The texts of the
// title bar and status bar are built here too, so that they can be checked
// without a window.
#include "base/language.h"
#include "document/undo_history.h"
#include "document/workspace.h"
#include "base/messages.h"

#include <optional>
#include <string>
#include <vector>

namespace zt {

/// The application title: the caption of every message box, the about
/// window's heading, the name of the per-user placement store.
inline constexpr const char* kApplicationTitle = "ZT_640HN";

enum class MainCaption {
    // menus and their items
    MenuFile, New, Open, Save, SaveAs, CompareWithFile, Exit,
    MenuBand, CheckRadioBand, CheckAllChannelFrequency,
    MenuEdit, ChannelInformation, OptionFeatures, LocalInformation, EmbeddedMessage,
    MenuProgram, ReadFromRadio, WriteToRadio, CompareWithRadio,
    MenuSetup, CommunicationPort, LanguageSetup, InitialSetting,
    MenuView, TreeView, Toolbar, StatusBar,
    MenuWindow, Cascade, CloseAllWindows,
    MenuHelp, About,
    // items beyond the original menus
    Undo, Redo, Print, Tile, ImportChannels, ExportChannels, VerifyAfterWrite,
    // File > Import Channels: a CSV file, a ready-made list
    ImportChannelsFile, ImportReadyList,
    // shared captions (the buttons every window shares: buttonCaption, base/messages.h)
    PortWindowTitle, PortPrefix, LanguageModeLabel, LanguageWindowTitle, FileNameLabel,
    // toolbar tooltip of the print button (no menu item leads there)
    PrintTooltip,
    // about windows
    AboutTitleEnglish, AboutTitleChinese, VersionWordEnglish, VersionWordChinese, SystemInfoButton, HistoryStoreLabel,
    // the status bar's modified panel, with its tooltip
    ModifiedPanel, ModifiedTip,
    // the status bar after a radio command the user cancelled
    ReadCancelled, CompareCancelled, WriteCancelled, BandCheckCancelled, InformationCancelled,
    // the undo step of the channel window's band list
    BandChange,
    // the history of transfers: Program > History…, Setup > History…, and the undo step of an entry opened
    History, HistorySetup, OpenHistoryEntry,
    // Program > Bench…
    Bench,
    // when the radio does not answer: Setup > Serial Trace, Setup > Check
    // Connection..., Help > Save Diagnostic Report..., the report's file filter
    SerialTrace, CheckConnection, SaveDiagnosticReport, TextFileFilter,
    // the port window's Cable choice, in the order of Cable (base/port_settings.h)
    CableLabel, CableStandard, CableDtrOff, CableRtsOff, CableBothOff,
    // the port window's port finder
    FindCable, FindUnplug, FindPlugIn, FindNext, FindNothingNew,
    // beside Retry and Cancel when the radio does not answer
    Diagnose,
    // Program > Write Only What Changed
    WriteChangedOnly,
    Count_
};

enum class ReportCaption {
    Title, Off, On, FileNameLabel, SelectAll, ClearAll, PrinterSetup,
    ChannelSection, OptionsSection, LocalInfoSection, EmbeddedSection, ChannelRange, NothingSelected,
    WindowTitle, BadRange,
    // column headers of the channel rows
    ChannelNumber, RxFrequency, TxFrequency, Scan, Busy, Echo, HiCut, Plus10kHz, NbAnl, Rb,
    // field labels of the local information and the embedded message
    Line1, Line2,
    AreaCode, SerialNumber, ProductionDate, MaintenanceDate, MaintenanceReason, FirmwareVersion,
    ManufactureCode, UserCode, DealerCode, StockDate, SellDate, Seller, RadioType,
    Count_
};

const Caption& mainCaption(MainCaption id);
const Caption& reportCaption(ReportCaption id);
std::string mainText(MainCaption id, Language language);
std::string reportText(ReportCaption id, Language language);

/// A menu caption without its accelerator marker: "Save &As" -> "Save As",
/// "保存(&S)" -> "保存", "文件&F" -> "文件F".
std::string withoutAccelerator(const std::string& caption);

/// Edit > Undo and Redo naming the step they take back: "&Undo Channel A-7
/// RX Frequency" / "撤销 信道 A-7 接收频率(&U)"; without a step, the plain item.
std::string undoItemText(const ChangeName* step, bool redo, Language language);
/// A command's menu item as the name of the step it makes: "New", "新建".
ChangeName commandChangeName(MainCaption command);
/// The step of a band chosen in the channel window: "Band Change".
ChangeName bandChangeName();

/// "ZT-640HN[28.000000 - 29.700000 MHz][File Name:new.dat]"
std::string titleBarText(const Workspace& ws, Language language);
/// Status bar panel 2: model and band.
std::string statusModelText(const Band& band);
/// Status bar panel 3: "COM1" / "通信口1".
std::string statusPortText(int portNumber, Language language);
/// The open and save dialogs' filter: "Data File (*.dat)".
std::string dataFileFilter(Language language);

/// The language window's list: both languages on every system, each in its
/// own name ("English", "中文"), English first.
std::vector<std::string> languageChoices();
/// A language in its own name.
std::string languageName(Language language);
/// The language a chosen or typed name stands for: its own name or its name
/// in the other language ("Chinese", "英语"); nothing for any other text.
std::optional<Language> languageFromName(const std::string& name);

} // namespace zt
