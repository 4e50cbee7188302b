// The option lists and check boxes: entries, captions, how stored values are
// shown and how choices are stored.
#include "document/document_defaults.h"
#include "settings/option_settings.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// Each case holds one option list's id, its number of entries, its first and last entry, and its
// English caption.
struct ListCase {
    int id;
    std::size_t count;
    const char* first;
    const char* last;
    const char* captionEn;
};

TEST(OptionLists, EntriesAndCaptions) {
    const ListCase cases[] = {
        {kListTot, 21, "Off", "600", "Time Out Timer(TOT)[s]"},
        {kListRbFrequency, 271, "300", "3000", "RB Frequecy[Hz]"},
        {kListRbTime, 20, "50", "1000", "RB Time[ms]"},
        {kListCwSideTone, 271, "300", "3000", "CW Side Tone[Hz]"},
        {kListFrequencyStep, 4, "10KHz", "10Hz", "Frequency Step"},
        {kListLcdDisplay, 2, "OFF", "ON", "LCD Display"},
        {kListScanMode, 2, "Squelch Scan", "Time Scan", "Scan Mode"},
        {kListScanResume, 60, "1", "60", "Scan Resume Time[s]"},
        {kListLcdDisplayInTx, 4, "Tx Frequency Display", "TOT Remain Time Display", "LCD Display In Tx"},
        {kListSwrValue, 189, "1.2", "20.0", "SWR Protect value"},
        {kListBatteryMin, 81, "9.0", "17.0", "Battery Voltage Protect Value 1 -- Min[V]"},
        {kListBatteryMax, 81, "9.0", "17.0", "Battery Voltage Protect Value 2 -- Max[V]"},
        {kListFmDelay, 60, "5", "300", "FM SQ Close Delay Time[ms]"},
        {kListAmDelay, 60, "5", "300", "AM SQ Close Delay Time[ms]"},
        {kListSsbCwDelay, 200, "5", "1000", "CW/USB/LSB SQ Close Delay Time[ms]"},
        {kListSingleTone, 271, "300", "3000", "Single Tone[Hz]"},
        {kListClarifierMode, 3, "Fine", "Tx Frequency", "Clarifier Mode"},
        {kListPushMode, 3, "Coarse", "Tx Frequency", "Push Mode"},
        {kListMicGain, 64, "OFF", "63", "MIC Gain"},
        {kListMonGain, 64, "OFF", "63", "MON Gain"},
        {kListCwSideVolume, 64, "OFF", "63", "CW SIDE VOL"},
        {kListBeepVolume, 64, "OFF", "63", "BEEP VOL"},
        {kListBacklight, 8, "Blue", "Loop", "Backlight Color"},
    };
    // The table must cover every list, so adding a list without adding a case fails here.
    ASSERT_EQ(std::size(cases), std::size_t(kOptionListCount));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.captionEn);
        const auto entries = optionListEntries(c.id, Language::English);
        ASSERT_EQ(entries.size(), c.count);
        EXPECT_EQ(entries.front(), c.first);
        EXPECT_EQ(entries.back(), c.last);
        EXPECT_EQ(optionListCaption(c.id, Language::English), c.captionEn);
        // The Chinese list has the same length, so a position means the same entry in both
        // languages.
        EXPECT_EQ(optionListEntries(c.id, Language::Chinese).size(), c.count);
    }
    // Numbers in between are the plain decimal texts, tenths keep their point.
    EXPECT_EQ(optionListEntries(kListSwrValue, Language::English)[48], "6.0");
    EXPECT_EQ(optionListEntries(kListBatteryMin, Language::English)[20], "11.0");
    EXPECT_EQ(optionListEntries(kListRbFrequency, Language::English)[75], "1050");
}

// Some Chinese captions and entries stay in English, such as MIC Gain and 10Hz.
TEST(OptionLists, ChineseCaptionsKeepTheUnits) {
    EXPECT_EQ(optionListCaption(kListTot, Language::Chinese), "超时定时器(TOT)[秒]");
    EXPECT_EQ(optionListCaption(kListRbTime, Language::Chinese), "RB 时间[ms]");
    EXPECT_EQ(optionListCaption(kListBatteryMax, Language::Chinese), "电池电压保护值2--最高[V]");
    EXPECT_EQ(optionListCaption(kListMicGain, Language::Chinese), "MIC Gain");
    EXPECT_EQ(optionListEntries(kListTot, Language::Chinese).front(), "关");
    EXPECT_EQ(optionListEntries(kListBacklight, Language::Chinese)[6], "红&蓝&绿");
    EXPECT_EQ(optionListEntries(kListFrequencyStep, Language::Chinese)[3], "10Hz");
}

// seen.at throws for an id outside 0..kOptionListCount-1, and every list must appear exactly once.
TEST(OptionLists, DisplayOrderHoldsEveryListOnce) {
    std::array<int, kOptionListCount> seen{};
    for (int id : kOptionListDisplayOrder) ++seen.at(id);
    for (int n : seen) EXPECT_EQ(n, 1);
    EXPECT_EQ(kOptionListDisplayOrder.front(), kListMicGain);
    EXPECT_EQ(kOptionListDisplayOrder.back(), kListBacklight);
}

// setStored writes a raw value into the field behind one list. Only the lists the cases use have a
// branch, and the backlight colour is stored on the document itself rather than in OptionSettings.
void setStored(RadioDocument& doc, int listId, int value) {
    // Raw values, so that out-of-range ones can be placed too.
    auto& o = doc.OptionSettings;
    switch (listId) {
    case kListTot: o.TotIndex = std::int16_t(value); break;
    case kListRbFrequency: o.RbFrequency = std::int16_t(value); break;
    case kListCwSideTone: o.CwSideTone = std::int16_t(value); break;
    case kListSwrValue: o.SwrProtectValue = std::int16_t(value); break;
    case kListBatteryMin: o.BatteryProtectMin = std::int16_t(value); break;
    case kListBatteryMax: o.BatteryProtectMax = std::int16_t(value); break;
    case kListSingleTone: o.SingleTone = std::int16_t(value); break;
    case kListMicGain: o.MicGain = std::int16_t(value); break;
    case kListSsbCwDelay: o.SsbCwSqCloseDelayIndex = std::int16_t(value); break;
    case kListBacklight: doc.BacklightColor = std::uint8_t(value); break;
    default: FAIL() << "no setter for list " << listId;
    }
}

// shownIndex subtracts the list's base from the stored value, and a value that falls outside the
// list shows entry 0. Traced: RB frequency 105 - 30 = 75, while 29, 500 and -5 fall outside. SWR
// 60 - 12 = 48, and 201 gives 189, past the last position 188. Battery 110 - 90 = 20. Backlight 8
// - 1 = 7, while 0 and 9 fall outside. TOT, MIC gain and the SSB/CW delay have base 0.
TEST(OptionLists, ShownPositionSubtractsTheBaseAndFallsBackToTheFirstEntry) {
    struct Case {
        int id;
        int stored;
        int shown;
    };
    const Case cases[] = {
        {kListRbFrequency, 105, 75}, {kListRbFrequency, 30, 0},  {kListRbFrequency, 300, 270},
        {kListRbFrequency, 500, 0},  {kListRbFrequency, 29, 0},  {kListRbFrequency, -5, 0},
        {kListCwSideTone, 31, 1},    {kListSingleTone, 100, 70}, {kListSwrValue, 60, 48},
        {kListSwrValue, 200, 188},   {kListSwrValue, 11, 0},     {kListSwrValue, 201, 0},
        {kListBatteryMin, 110, 20},  {kListBatteryMax, 170, 80}, {kListBatteryMax, 171, 0},
        {kListBatteryMin, 89, 0},    {kListTot, 20, 20},         {kListTot, 21, 0},
        {kListTot, -1, 0},           {kListMicGain, 63, 63},     {kListMicGain, 64, 0},
        {kListSsbCwDelay, 199, 199}, {kListSsbCwDelay, 200, 0},  {kListBacklight, 1, 0},
        {kListBacklight, 8, 7},      {kListBacklight, 0, 0},     {kListBacklight, 9, 0},
        {kListBacklight, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "list " << c.id << " stored " << c.stored);
        RadioDocument doc;
        setStored(doc, c.id, c.stored);
        EXPECT_EQ(shownIndex(c.id, doc), c.shown);
    }
}

// storeList writes the position plus the base: 75 + 30 = 105, 0 + 12 = 12, 80 + 90 = 170 and 7 + 1
// = 8. Push mode has base 0.
TEST(OptionLists, StoringAddsTheBaseAndShowingGivesThePositionBack) {
    RadioDocument doc;
    storeList(kListRbFrequency, 75, doc);
    EXPECT_EQ(doc.OptionSettings.RbFrequency, 105);
    storeList(kListSwrValue, 0, doc);
    EXPECT_EQ(doc.OptionSettings.SwrProtectValue, 12);
    storeList(kListBatteryMax, 80, doc);
    EXPECT_EQ(doc.OptionSettings.BatteryProtectMax, 170);
    storeList(kListBacklight, 7, doc);
    EXPECT_EQ(doc.BacklightColor, 8);
    storeList(kListPushMode, 2, doc);
    EXPECT_EQ(doc.OptionSettings.PushMode, 2);

    // Storing each position of each list and showing it again must give back the same position.
    for (int id = 0; id < kOptionListCount; ++id) {
        const int count = int(optionListEntries(id, Language::English).size());
        for (int pos = 0; pos < count; ++pos) {
            storeList(id, pos, doc);
            ASSERT_EQ(shownIndex(id, doc), pos) << "list " << id;
        }
    }
}

// A position below 0 or equal to the count, and a list id past the last, leave the document
// exactly as it was. With a count of 271, position 271 is past the end and 270 is not.
TEST(OptionLists, PositionsOutsideTheListStoreNothing) {
    RadioDocument doc;
    applyNewDocumentDefaults(doc, Band{}, "20260101");
    const RadioDocument before = doc;
    storeList(kListRbFrequency, -1, doc);
    storeList(kListRbFrequency, 271, doc);
    storeList(kListBacklight, 8, doc);
    storeList(kOptionListCount, 0, doc);
    EXPECT_EQ(doc, before);
    EXPECT_TRUE(isPastListEnd(271, 271));
    EXPECT_FALSE(isPastListEnd(271, 270));
}

// Some boxes show any nonzero value as ticked (Echo 7, LSB -3, CW 2), while others show a value
// other than 0 or 1 as unticked (Busy 7, Rb 4, CommonOption -1). checkValue stores 1 for a box
// that shows ticked and keeps the stored value of an unticked one.
TEST(OptionChecks, InvalidValuesShowPerBoxAndOnlyTickedOnesStoreBack) {
    struct Case {
        int id;
        std::int16_t stored;
        bool ticked;
        std::int16_t after;
    };
    const Case cases[] = {
        {kCheckEcho, 7, true, 1},       {kCheckBusy, 7, false, 7},       {kCheckLsb, -3, true, 1},
        {kCheckCw, 2, true, 1},         {kCheckSwrProtect, 5, true, 1},  {kCheckDcProtect, 9, true, 1},
        {kCheckSingleChangeData, 2, false, 2}, {kCheckCommonOption, -1, false, -1},
        {kCheckSingleChangeRxTx, 3, false, 3}, {kCheckRb, 4, false, 4}, {kCheckHiCut, 1, true, 1},
        {kCheckEcho, 0, false, 0},      {kCheckPa, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "box " << c.id << " stored " << c.stored);
        RadioDocument doc;
        auto& o = doc.OptionSettings;
        // The fields are indexed by box id. Index 10 has no field, which matches isOptionCheck(10)
        // being false, and 18 is one past the last id.
        std::int16_t* fields[] = {&o.LsbEnable, &o.UsbEnable, &o.FmEnable, &o.AmEnable, &o.PaEnable, &o.CwEnable,
                                  &o.SingleChangeData, &o.CommonOption, &o.SingleChangeRxTx, &o.Busy, nullptr, &o.Echo,
                                  &o.HiCut, &o.Plus10kHz, &o.NbAnl, &o.Rb, &o.SwrProtectEnabled, &o.DcProtectEnabled};
        *fields[c.id] = c.stored;
        EXPECT_EQ(checkShownTicked(c.id, doc), c.ticked);
        EXPECT_EQ(showCheck(c.id, doc), c.ticked);
        EXPECT_EQ(checkValue(c.id, doc), c.after);
    }
    EXPECT_FALSE(isOptionCheck(10));
    EXPECT_FALSE(isOptionCheck(18));
}

// storeCheck clears a mode box unless it is the last mode enabled. In that case the value stays 1
// and storeCheck returns true, so the box can be ticked again. Traced over the six modes: the
// first five clears return false and store 0, and the sixth returns true.
TEST(OptionChecks, TheLastEnabledModeCannotBeCleared) {
    RadioDocument doc;
    applyNewDocumentDefaults(doc, Band{}, "20260101");
    const int modes[] = {kCheckCw, kCheckLsb, kCheckAm, kCheckUsb, kCheckPa, kCheckFm};
    for (int i = 0; i < 6; ++i) {
        const bool reticked = storeCheck(modes[i], false, doc);
        EXPECT_EQ(reticked, i == 5) << "mode " << modes[i];
        EXPECT_EQ(checkValue(modes[i], doc), i == 5 ? 1 : 0);
    }
    // The rule looks at modes only.
    EXPECT_FALSE(storeCheck(kCheckBusy, false, doc));

    // A document with no mode enabled keeps that until a mode box is clicked.
    RadioDocument none;
    EXPECT_FALSE(showCheck(kCheckLsb, none));
    EXPECT_FALSE(storeCheck(kCheckEcho, true, none));
    EXPECT_EQ(none.OptionSettings.LsbEnable, 0);
    EXPECT_FALSE(storeCheck(kCheckUsb, true, none));
    EXPECT_EQ(none.OptionSettings.UsbEnable, 1);
}

TEST(OptionReport, ListsCaptionsWithTheShownTexts) {
    RadioDocument doc;
    applyNewDocumentDefaults(doc, Band{}, "20260101");
    doc.OptionSettings.RbFrequency = 500;
    doc.OptionSettings.Busy = 7;
    doc.OptionSettings.RxClarifierOffset = -3;
    // optionReport gives caption and text pairs: one per list, one per check box, and two more.
    // Traced: RB frequency 500 is outside its list, so it shows the first entry, 300. Busy 7 shows
    // OFF, as in the check box cases, and a clarifier offset of -3 is reported as -30.
    const auto en = optionReport(doc, Language::English);
    ASSERT_EQ(en.size(), std::size_t(kOptionListCount + kOptionCheckDisplayOrder.size() + 2));
    // find returns "<missing>" for a caption that is absent, so any comparison with it fails.
    auto find = [](const auto& report, const std::string& caption) {
        for (const auto& [c, t] : report)
            if (c == caption) return t;
        return std::string("<missing>");
    };
    EXPECT_EQ(find(en, "RB Frequecy[Hz]"), "300");
    EXPECT_EQ(find(en, "SWR Protect value"), "6.0");
    EXPECT_EQ(find(en, "Backlight Color"), "Blue");
    EXPECT_EQ(find(en, "LSB Enable"), "ON");
    EXPECT_EQ(find(en, "BUSY"), "OFF");
    EXPECT_EQ(find(en, "RTIX(Hz)"), "-30");
    const auto zh = optionReport(doc, Language::Chinese);
    EXPECT_EQ(find(zh, "背光灯颜色"), "蓝");
    EXPECT_EQ(find(zh, "使用LSB"), "开");
    EXPECT_EQ(find(zh, "LCD 显示"), "开");
    EXPECT_EQ(doc.OptionSettings.Busy, 7) << "the report changes nothing";
}

} // namespace
} // namespace zt
