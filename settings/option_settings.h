#pragma once
// The radio-wide option values: the pick lists and check boxes that edit
// them, their captions in both languages, and how a stored value is shown and
// how a choice is stored. The optional features window and the print report
// both work through these rules.
#include "base/language.h"
#include "document/radio_document.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zt {

/// List numbers (the id a list stores itself under).
enum OptionListId : int {
    kListTot = 0,
    kListRbFrequency = 1,
    kListRbTime = 2,
    kListCwSideTone = 3,
    kListFrequencyStep = 4,
    kListLcdDisplay = 5,
    kListScanMode = 6,
    kListScanResume = 7,
    kListLcdDisplayInTx = 8,
    kListSwrValue = 9,
    kListBatteryMin = 10,
    kListBatteryMax = 11,
    kListFmDelay = 12,
    kListAmDelay = 13,
    kListSsbCwDelay = 14,
    kListSingleTone = 15,
    kListClarifierMode = 16,
    kListPushMode = 17,
    kListMicGain = 18,
    kListMonGain = 19,
    kListCwSideVolume = 20,
    kListBeepVolume = 21,
    kListBacklight = 22,
};
constexpr int kOptionListCount = 23;

/// Check box numbers; there is no number 10.
enum OptionCheckId : int {
    kCheckLsb = 0,
    kCheckUsb = 1,
    kCheckFm = 2,
    kCheckAm = 3,
    kCheckPa = 4,
    kCheckCw = 5,
    kCheckSingleChangeData = 6,
    kCheckCommonOption = 7,
    kCheckSingleChangeRxTx = 8,
    kCheckBusy = 9,
    kCheckEcho = 11,
    kCheckHiCut = 12,
    kCheckPlus10kHz = 13,
    kCheckNbAnl = 14,
    kCheckRb = 15,
    kCheckSwrProtect = 16,
    kCheckDcProtect = 17,
};
constexpr int kOptionCheckIdEnd = 18;

/// The lists from top to bottom as the window shows them.
extern const std::array<int, kOptionListCount> kOptionListDisplayOrder;
/// The check boxes in the order the window and the report show them.
extern const std::vector<int> kOptionCheckDisplayOrder;

bool isOptionList(int listId);
bool isOptionCheck(int checkId);

/// The list's caption with its unit appended ("RB Time[ms]").
std::string optionListCaption(int listId, Language language);
/// The list's entries in order. Numbers are decimal texts; tenths are
/// formatted "#0.0" with a point.
std::vector<std::string> optionListEntries(int listId, Language language);

/// True when `index` is past the list's last position.
bool isPastListEnd(int entryCount, int index);

/// The position a list shows for the stored value: value − base (value − 1
/// for the backlight); a position outside the list shows the first entry.
int shownIndex(int listId, const RadioDocument& doc);
/// Stores a chosen position (plus the list's base; plus one for the
/// backlight). A position outside the list stores nothing.
void storeList(int listId, int position, RadioDocument& doc);

std::string optionCheckCaption(int checkId, Language language);
/// The stored value of a check box's field.
std::int16_t checkValue(int checkId, const RadioDocument& doc);
/// Whether the box shows ticked: 0 and 1 as they are, any other value as the
/// box's own rule says (some show ticked, some unticked).
bool checkShownTicked(int checkId, const RadioDocument& doc);
/// Shows a box: a box that comes up ticked stores 1 back; one that comes up
/// unticked leaves the stored value as it is. Returns the ticked state.
bool showCheck(int checkId, RadioDocument& doc);
/// Stores a box as 0 or 1. After a mode enable (0..5) was cleared and no mode
/// is left enabled, that mode is enabled again: returns true in that case
/// (the box must be shown ticked again).
bool storeCheck(int checkId, bool ticked, RadioDocument& doc);

/// The text a list shows for the document's value.
std::string shownListText(int listId, const RadioDocument& doc, Language language);
/// "ON" or "OFF" as a check box shows the document's value.
std::string shownCheckText(int checkId, const RadioDocument& doc, Language language);

/// The OptionSettings field a list or check box edits; nullptr for the
/// backlight list (the byte at the end of the document) and for no such id.
std::int16_t OptionSettings::*optionListField(int listId);
std::int16_t OptionSettings::*optionCheckField(int checkId);

/// Captions of the two clarifier offset boxes (shown as value × 10).
inline constexpr const char* kRxOffsetCaption = "RTIX(Hz)";
inline constexpr const char* kTxOffsetCaption = "TTIX(Hz)";

/// Every option as (caption, shown text) in window order: the lists, then the
/// check boxes ("ON"/"OFF"), then the two offset boxes (value × 10).
std::vector<std::pair<std::string, std::string>> optionReport(const RadioDocument& doc, Language language);

} // namespace zt
