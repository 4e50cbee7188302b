#include "settings/option_settings.h"

#include "base/messages.h"

namespace zt {

namespace {

using Field = std::int16_t OptionSettings::*;

enum class Entries { Fixed, Numbers, OffThenNumbers, Tenths };

struct ListDef {
    Caption caption;
    const char* unit;   ///< appended to the caption, the same in both languages
    Field field;        ///< nullptr: the backlight byte at the end of the document
    int base;
    Entries kind;
    int first = 0;      ///< Numbers/Tenths: first entry value; OffThenNumbers: value of entry 1
    int step = 1;
    int count = 0;      ///< number of numeric entries
    std::vector<Caption> fixed = {};
};

const Caption kOff{"Off", "关"};
const Caption kOffUpper{"OFF", "关"};

const std::vector<Caption> kFrequencySteps{{"10KHz", "10KHz"}, {"1KHz", "1KHz"}, {"100Hz", "100Hz"}, {"10Hz", "10Hz"}};
const std::vector<Caption> kLcdDisplay{{"OFF", "关"}, {"ON", "开"}};
const std::vector<Caption> kScanModes{{"Squelch Scan", "静噪扫描"}, {"Time Scan", "时间扫描"}};
const std::vector<Caption> kLcdInTx{{"Tx Frequency Display", "发射频率显示"},
                                     {"SWR LCD Display", "SWR驻波LCD显示"},
                                     {"Battery Voltage Display", "电池电压显示"},
                                     {"TOT Remain Time Display", "TOT剩余时间显示"}};
const std::vector<Caption> kClarifierModes{{"Fine", "细调"}, {"Rx/Tx Frequency", "接收/发射 频率"}, {"Tx Frequency", "发射频率"}};
const std::vector<Caption> kPushModes{{"Coarse", "粗调"}, {"Step Frequency", "频率步进"}, {"Tx Frequency", "发射频率"}};
const std::vector<Caption> kBacklightColors{{"Blue", "蓝"},         {"Green", "绿"},         {"Blue&Green", "蓝&绿"},
                                            {"Red", "红"},          {"Red&Blue", "红&蓝"},   {"Red&Green", "红&绿"},
                                            {"Red&Blue&Green", "红&蓝&绿"}, {"Loop", "循环"}};

// Indexed by list number.
const std::array<ListDef, kOptionListCount>& listDefs() {
    static const std::array<ListDef, kOptionListCount> defs{{
        {{"Time Out Timer(TOT)[s]", "超时定时器(TOT)[秒]"}, "", &OptionSettings::TotIndex, 0, Entries::OffThenNumbers, 30, 30, 20},
        {{"RB Frequecy", "RB 频率"}, "[Hz]", &OptionSettings::RbFrequency, 30, Entries::Numbers, 300, 10, 271},
        {{"RB Time", "RB 时间"}, "[ms]", &OptionSettings::RbTimeIndex, 0, Entries::Numbers, 50, 50, 20},
        {{"CW Side Tone", "CW 侧音"}, "[Hz]", &OptionSettings::CwSideTone, 30, Entries::Numbers, 300, 10, 271},
        {{"Frequency Step", "频率步进"}, "", &OptionSettings::FrequencyStepIndex, 0, Entries::Fixed, 0, 0, 0, kFrequencySteps},
        {{"LCD Display", "LCD 显示"}, "", &OptionSettings::LcdDisplay, 0, Entries::Fixed, 0, 0, 0, kLcdDisplay},
        {{"Scan Mode", "扫描模式"}, "", &OptionSettings::ScanMode, 0, Entries::Fixed, 0, 0, 0, kScanModes},
        {{"Scan Resume Time", "扫描恢复时间"}, "[s]", &OptionSettings::ScanResumeIndex, 0, Entries::Numbers, 1, 1, 60},
        {{"LCD Display In Tx", "发射时LCD显示"}, "", &OptionSettings::LcdDisplayInTx, 0, Entries::Fixed, 0, 0, 0, kLcdInTx},
        {{"SWR Protect value", "驻波保护值"}, "", &OptionSettings::SwrProtectValue, 12, Entries::Tenths, 12, 1, 189},
        {{"Battery Voltage Protect Value 1 -- Min", "电池电压保护值1--最低"}, "[V]", &OptionSettings::BatteryProtectMin, 90,
         Entries::Tenths, 90, 1, 81},
        {{"Battery Voltage Protect Value 2 -- Max", "电池电压保护值2--最高"}, "[V]", &OptionSettings::BatteryProtectMax, 90,
         Entries::Tenths, 90, 1, 81},
        {{"FM SQ Close Delay Time", "FM SQ关闭延时时间"}, "[ms]", &OptionSettings::FmSqCloseDelayIndex, 0, Entries::Numbers, 5, 5, 60},
        {{"AM SQ Close Delay Time", "AM SQ关闭延时时间"}, "[ms]", &OptionSettings::AmSqCloseDelayIndex, 0, Entries::Numbers, 5, 5, 60},
        {{"CW/USB/LSB SQ Close Delay Time", "CW/USB/LSB SQ关闭延时时间"}, "[ms]", &OptionSettings::SsbCwSqCloseDelayIndex, 0,
         Entries::Numbers, 5, 5, 200},
        {{"Single Tone", "单音"}, "[Hz]", &OptionSettings::SingleTone, 30, Entries::Numbers, 300, 10, 271},
        {{"Clarifier Mode", "Clarifier Mode"}, "", &OptionSettings::ClarifierMode, 0, Entries::Fixed, 0, 0, 0, kClarifierModes},
        {{"Push Mode", "Push Mode"}, "", &OptionSettings::PushMode, 0, Entries::Fixed, 0, 0, 0, kPushModes},
        {{"MIC Gain", "MIC Gain"}, "", &OptionSettings::MicGain, 0, Entries::OffThenNumbers, 1, 1, 63},
        {{"MON Gain", "MON Gain"}, "", &OptionSettings::MonGain, 0, Entries::OffThenNumbers, 1, 1, 63},
        {{"CW SIDE VOL", "CW SIDE VOL"}, "", &OptionSettings::CwSideVolume, 0, Entries::OffThenNumbers, 1, 1, 63},
        {{"BEEP VOL", "BEEP VOL"}, "", &OptionSettings::BeepVolume, 0, Entries::OffThenNumbers, 1, 1, 63},
        {{"Backlight Color", "背光灯颜色"}, "", nullptr, 1, Entries::Fixed, 0, 0, 0, kBacklightColors},
    }};
    return defs;
}

struct CheckDef {
    Caption caption;
    Field field;          ///< nullptr: no such box
    bool invalidTicked;   ///< how a value other than 0 or 1 is shown
};

// Indexed by check box number.
const std::array<CheckDef, kOptionCheckIdEnd> kChecks{{
    {{"LSB Enable", "使用LSB"}, &OptionSettings::LsbEnable, true},
    {{"USB Enable", "使用USB"}, &OptionSettings::UsbEnable, true},
    {{"FM Enable", "使用FM"}, &OptionSettings::FmEnable, true},
    {{"AM Enable", "使用AM"}, &OptionSettings::AmEnable, true},
    {{"PA Enalbe", "使用PA"}, &OptionSettings::PaEnable, true},
    {{"CW Enable", "使用CW"}, &OptionSettings::CwEnable, true},
    {{"Single Change Data", "允许独立改变信道数据"}, &OptionSettings::SingleChangeData, false},
    {{"Common Option", "信道设置公共信道"}, &OptionSettings::CommonOption, false},
    {{"Single Change RX/TX Frequency", "允许独立改变收发频率"}, &OptionSettings::SingleChangeRxTx, false},
    {{"BUSY", "BUSY"}, &OptionSettings::Busy, false},
    {{"", ""}, nullptr, false},
    {{"ECHO", "ECHO"}, &OptionSettings::Echo, true},
    {{"HI-CUT", "HI-CUT"}, &OptionSettings::HiCut, false},
    {{"+10KHz", "+10KHz"}, &OptionSettings::Plus10kHz, false},
    {{"NB/ANL", "NB/ANL"}, &OptionSettings::NbAnl, false},
    {{"RB", "RB"}, &OptionSettings::Rb, false},
    {{"SWR Protect Enabled", "驻波保护使能"}, &OptionSettings::SwrProtectEnabled, true},
    {{"DC Protect Enabled", "低电压保护使能"}, &OptionSettings::DcProtectEnabled, true},
}};

constexpr int kModeChecks[] = {kCheckLsb, kCheckUsb, kCheckFm, kCheckAm, kCheckPa, kCheckCw};

std::string tenthsText(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

int entryCount(const ListDef& d) {
    switch (d.kind) {
    case Entries::Fixed: return static_cast<int>(d.fixed.size());
    case Entries::OffThenNumbers: return d.count + 1;
    default: return d.count;
    }
}

int storedValue(int listId, const RadioDocument& doc) {
    const ListDef& d = listDefs()[listId];
    return d.field ? doc.OptionSettings.*d.field : doc.BacklightColor;
}

const Caption kOnOff[2]{{"OFF", "关"}, {"ON", "开"}};

} // namespace

const std::array<int, kOptionListCount> kOptionListDisplayOrder{
    kListMicGain,   kListMonGain,      kListTot,          kListRbFrequency, kListRbTime,        kListCwSideTone,
    kListFrequencyStep, kListLcdDisplay, kListScanMode,   kListScanResume,  kListLcdDisplayInTx, kListSwrValue,
    kListBatteryMin, kListBatteryMax,  kListFmDelay,      kListAmDelay,     kListSsbCwDelay,    kListSingleTone,
    kListClarifierMode, kListPushMode, kListCwSideVolume, kListBeepVolume,  kListBacklight};

const std::vector<int> kOptionCheckDisplayOrder{
    kCheckLsb,   kCheckUsb,      kCheckFm,   kCheckAm,       kCheckPa,    kCheckCw,         kCheckSingleChangeData,
    kCheckBusy,  kCheckEcho,     kCheckHiCut, kCheckPlus10kHz, kCheckNbAnl, kCheckRb,        kCheckSingleChangeRxTx,
    kCheckSwrProtect, kCheckDcProtect, kCheckCommonOption};

bool isOptionList(int listId) { return listId >= 0 && listId < kOptionListCount; }

bool isOptionCheck(int checkId) {
    return checkId >= 0 && checkId < kOptionCheckIdEnd && kChecks[checkId].field != nullptr;
}

std::string optionListCaption(int listId, Language language) {
    if (!isOptionList(listId)) return {};
    const ListDef& d = listDefs()[listId];
    return std::string(d.caption.pick(language)) + d.unit;
}

std::vector<std::string> optionListEntries(int listId, Language language) {
    std::vector<std::string> out;
    if (!isOptionList(listId)) return out;
    const ListDef& d = listDefs()[listId];
    switch (d.kind) {
    case Entries::Fixed:
        for (const Caption& c : d.fixed) out.emplace_back(c.pick(language));
        break;
    case Entries::OffThenNumbers:
        out.emplace_back((listId == kListTot ? kOff : kOffUpper).pick(language));
        [[fallthrough]];
    case Entries::Numbers:
        for (int i = 0; i < d.count; ++i) out.push_back(std::to_string(d.first + i * d.step));
        break;
    case Entries::Tenths:
        for (int i = 0; i < d.count; ++i) out.push_back(tenthsText(d.first + i));
        break;
    }
    return out;
}

bool isPastListEnd(int entryCount, int index) { return index > entryCount - 1; }

int shownIndex(int listId, const RadioDocument& doc) {
    if (!isOptionList(listId)) return 0;
    const ListDef& d = listDefs()[listId];
    const int position = storedValue(listId, doc) - d.base;
    if (position < 0 || isPastListEnd(entryCount(d), position)) return 0;
    return position;
}

void storeList(int listId, int position, RadioDocument& doc) {
    if (!isOptionList(listId)) return;
    const ListDef& d = listDefs()[listId];
    if (position < 0 || isPastListEnd(entryCount(d), position)) return;
    // The record is copied out, changed in one field and copied back whole.
    OptionSettings options = doc.OptionSettings;
    if (d.field)
        options.*d.field = static_cast<std::int16_t>(position + d.base);
    else
        doc.BacklightColor = static_cast<std::uint8_t>(position + d.base);
    doc.OptionSettings = options;
}

std::string optionCheckCaption(int checkId, Language language) {
    return isOptionCheck(checkId) ? kChecks[checkId].caption.pick(language) : "";
}

std::int16_t checkValue(int checkId, const RadioDocument& doc) {
    return isOptionCheck(checkId) ? doc.OptionSettings.*kChecks[checkId].field : 0;
}

bool checkShownTicked(int checkId, const RadioDocument& doc) {
    if (!isOptionCheck(checkId)) return false;
    const std::int16_t v = checkValue(checkId, doc);
    if (v == 0 || v == 1) return v == 1;
    return kChecks[checkId].invalidTicked;
}

bool showCheck(int checkId, RadioDocument& doc) {
    const bool ticked = checkShownTicked(checkId, doc);
    if (ticked) doc.OptionSettings.*kChecks[checkId].field = 1;
    return ticked;
}

bool storeCheck(int checkId, bool ticked, RadioDocument& doc) {
    if (!isOptionCheck(checkId)) return false;
    OptionSettings options = doc.OptionSettings;
    options.*kChecks[checkId].field = ticked ? 1 : 0;
    bool reticked = false;
    if (!ticked && checkId >= kCheckLsb && checkId <= kCheckCw) {
        bool anyMode = false;
        for (int mode : kModeChecks) anyMode = anyMode || options.*kChecks[mode].field != 0;
        if (!anyMode) {
            options.*kChecks[checkId].field = 1;
            reticked = true;
        }
    }
    doc.OptionSettings = options;
    return reticked;
}

std::string shownListText(int listId, const RadioDocument& doc, Language language) {
    const auto entries = optionListEntries(listId, language);
    return entries.empty() ? std::string{} : entries[shownIndex(listId, doc)];
}

std::string shownCheckText(int checkId, const RadioDocument& doc, Language language) {
    return kOnOff[checkShownTicked(checkId, doc) ? 1 : 0].pick(language);
}

std::int16_t OptionSettings::*optionListField(int listId) {
    return isOptionList(listId) ? listDefs()[listId].field : nullptr;
}

std::int16_t OptionSettings::*optionCheckField(int checkId) {
    return isOptionCheck(checkId) ? kChecks[checkId].field : nullptr;
}

std::vector<std::pair<std::string, std::string>> optionReport(const RadioDocument& doc, Language language) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int id : kOptionListDisplayOrder) out.emplace_back(optionListCaption(id, language), shownListText(id, doc, language));
    for (int id : kOptionCheckDisplayOrder) out.emplace_back(optionCheckCaption(id, language), shownCheckText(id, doc, language));
    out.emplace_back(kRxOffsetCaption, std::to_string(doc.OptionSettings.RxClarifierOffset * 10));
    out.emplace_back(kTxOffsetCaption, std::to_string(doc.OptionSettings.TxClarifierOffset * 10));
    return out;
}

} // namespace zt
