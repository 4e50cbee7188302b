// Comparing two configurations: what counts as a difference, how each is
// named in both languages, and what the user never sees staying out.
#include "compare/config_compare.h"
#include "compare/difference_text.h"
#include "document/document_defaults.h"
#include "image/image_map.h"
#include "image/radio_image.h"

#include <gtest/gtest.h>

#include <functional>

namespace zt {
namespace {

RadioDocument newDocument() {
    RadioDocument doc;
    applyNewDocumentDefaults(doc, Band{}, "20261212");
    return doc;
}

std::vector<std::string> lines(const RadioDocument& a, const RadioDocument& b, Language language = Language::English) {
    std::vector<std::string> out;
    for (const Difference& d : compareDocuments(a, b, language)) out.push_back(differenceLine(d, language));
    return out;
}

/// Appends channel `n` to group `g`, as the store does.
void addChannel(RadioDocument& doc, int g, int n, const char* rx) {
    ChannelRecord& c = doc.slot(g, ++doc.GroupChannelCount[g]);
    c = doc.slot(g, 1);
    c.ChannelNumber = static_cast<std::int16_t>(n);
    c.RxFrequency.setPadded(rx);
    c.TxFrequency.setPadded(rx);
}

TEST(ConfigCompare, WhatTheUserNeverSeesIsNoDifference) {
    const RadioDocument base = [] {
        RadioDocument d = newDocument();
        addChannel(d, 0, 7, "28500000");
        addChannel(d, 0, 9, "28600000");
        return d;
    }();
    const std::pair<const char*, std::function<void(RadioDocument&)>> unseen[] = {
        {"slots in another order", [](RadioDocument& d) { std::swap(d.slot(0, 2), d.slot(0, 3)); }},
        {"fine offsets", [](RadioDocument& d) { d.slot(0, 1).RxFineOffset = 40, d.slot(0, 2).TxFineOffset = -30; }},
        {"in-use flag", [](RadioDocument& d) { d.slot(0, 1).InUse = 0; }},
        {"an unused slot", [](RadioDocument& d) { d.slot(3, 40).RxFrequency.setPadded("29000000"); }},
        {"current group", [](RadioDocument& d) { d.CurrentGroup = 4; }},
        {"identity fields", [](RadioDocument& d) { d.ModelInfo.SerialNumber.setPadded("19990101"); }},
        {"carried sections", [](RadioDocument& d) { d.KeyAssignment.Pf1Function = 4, d.FleetSyncSettings.IdOwn = 9; }},
        {"same frequency, other text", [](RadioDocument& d) { d.slot(0, 2).TxFrequency.setNulPadded("28500000"); }},
        {"FFFFFFFF and empty", [](RadioDocument& d) { d.slot(0, 3).TxFrequency.setPadded("FFFFFFFF"); }},
        {"bytes after a line's end", [](RadioDocument& d) { d.LocalInformation.Line1.bytes[5] = 'x'; }},
        {"trailing spaces of a line", [](RadioDocument& d) { d.LocalInformation.Line2.setPadded(""); }},
        {"band code other than 1", [](RadioDocument& d) { d.ModelInfo.BandCode = 7; }},
    };
    RadioDocument other = base;
    other.slot(0, 3).TxFrequency.setPadded(""); // the second FFFFFFFF case compares with this
    for (const auto& [what, change] : unseen) {
        RadioDocument a = other;
        RadioDocument b = other;
        change(b);
        EXPECT_EQ(lines(a, b), std::vector<std::string>{}) << what;
    }
}

TEST(ConfigCompare, ChannelsAreMatchedByNumberAndNamedByGroupAndField) {
    RadioDocument a = newDocument();
    addChannel(a, 0, 7, "28015000");
    addChannel(a, 1, 12, "28300000");
    RadioDocument b = a;
    b.slot(0, 2).RxFrequency.setPadded("28025000");
    b.slot(0, 2).TxFrequency.setPadded("FFFFFFFF");
    b.slot(0, 2).Busy = 1;
    b.slot(0, 2).Scan = 0;
    b.GroupChannelCount[1] = 1; // B-12 gone
    addChannel(b, 5, 60, "28990000");
    b.OptionSettings.EmergencyChannel[0] = 6;

    EXPECT_EQ(lines(a, b), (std::vector<std::string>{
                               "A-07 RX Frequency: 28.015000 -> 28.025000",
                               "A-07 TX Frequency: 28.015000 -> (none)",
                               "A-07 BUSY: Disable -> Enable",
                               "A-07 Scan: Add -> Del",
                               "Emergency Channel A: 1 -> 7",
                               "channel B-12 removed",
                               "channel F-60 added",
                           }));
    EXPECT_EQ(lines(a, b, Language::Chinese)[0], "A-07 接收频率: 28.015000 -> 28.025000");
    EXPECT_EQ(lines(a, b, Language::Chinese)[5], "信道 B-12 已删除");

    const auto d = compareDocuments(a, b, Language::English);
    EXPECT_EQ(d[0].field, "RxFrequency");
    EXPECT_EQ(d[4].field, "EmergencyChannel");
    EXPECT_EQ(d[4].group, 0);
    EXPECT_EQ(d[4].channel, 0);
    // The side that has the channel shows its receive frequency.
    EXPECT_EQ(d[5].a, "28.300000");
    EXPECT_EQ(d[5].b, std::nullopt);
    EXPECT_EQ(d[6].a, std::nullopt);
    EXPECT_EQ(d[6].field, "Channel");
}

/// Every option value and the backlight colour, each changed on its own,
/// is one difference named by its field.
struct OneFieldChanger {
    int target;
    int at = 0;
    std::string name;
    void enter(const char* section, int) {
        if (section[0]) m_section = section;
    }
    void leave() {}
    void field(const char* fieldName, std::int16_t& v) {
        if (at++ == target) {
            v = static_cast<std::int16_t>(v + 1);
            name = fieldName[0] ? fieldName : m_section;
        }
    }
    std::string m_section;
};

TEST(ConfigCompare, EveryOptionValueAndTheBacklightCount) {
    const RadioDocument a = newDocument();
    for (int i = 0; i < 47; ++i) {
        RadioDocument b = a;
        OneFieldChanger change{i};
        visitOptionSettings(b.OptionSettings, change);
        ASSERT_EQ(change.at, 47);
        const auto d = compareDocuments(a, b, Language::English);
        ASSERT_EQ(d.size(), 1u) << change.name;
        EXPECT_EQ(d[0].field, change.name);
        EXPECT_EQ(d[0].section, change.name == "EmergencyChannel" ? DiffSection::Channels : DiffSection::Options);
        EXPECT_NE(d[0].a, d[0].b) << change.name;
        EXPECT_FALSE(d[0].caption.empty()) << change.name;
    }
    RadioDocument b = a;
    b.BacklightColor = 4;
    EXPECT_EQ(lines(a, b), std::vector<std::string>{"Backlight Color: Blue -> Red"});
    EXPECT_EQ(lines(a, b, Language::Chinese), std::vector<std::string>{"背光灯颜色: 蓝 -> 红"});
}

TEST(ConfigCompare, OptionsShowAsTheirWindowShowsThem) {
    const RadioDocument a = newDocument();
    RadioDocument b = a;
    b.OptionSettings.TotIndex = 0;
    b.OptionSettings.HiCut = 1;
    b.OptionSettings.RxClarifierOffset = -12;
    b.OptionSettings.ScanResumeIndex = 900; // not in the list: shows the first entry, like 0
    RadioDocument c = b;
    c.OptionSettings.ScanResumeIndex = 0;
    EXPECT_EQ(lines(a, b), (std::vector<std::string>{
                               "Time Out Timer(TOT)[s]: 60 -> Off",
                               "Scan Resume Time[s]: 5 -> 1",
                               "HI-CUT: OFF -> ON",
                               "RTIX(Hz): 0 -> -120",
                           }));
    // Values shown alike but stored apart carry the stored numbers.
    EXPECT_EQ(lines(c, b), std::vector<std::string>{"Scan Resume Time[s]: 1 [0] -> 1 [900]"});
    EXPECT_EQ(lines(a, b, Language::Chinese)[0], "超时定时器(TOT)[秒]: 60 -> 关");
}

TEST(ConfigCompare, LocalInformationAndBand) {
    const RadioDocument a = newDocument();
    RadioDocument b = a;
    b.LocalInformation.Line1.setNulPadded("CLUB 28");
    b.ModelInfo.BandCode = 1;
    EXPECT_EQ(lines(a, b), (std::vector<std::string>{
                               "Local Information 1: \"\" -> \"CLUB 28\"",
                               "Band: 28.000000 - 29.700000 MHz -> 25.615000 - 30.105000 MHz",
                           }));
    EXPECT_EQ(lines(a, b, Language::Chinese)[0], "本机信息 1: \"\" -> \"CLUB 28\"");
    const auto d = compareDocuments(a, b, Language::English);
    EXPECT_EQ(d[0].section, DiffSection::LocalInformation);
    EXPECT_EQ(d[0].field, "Line1");
    EXPECT_EQ(d[1].section, DiffSection::Band);
    EXPECT_EQ(d[1].field, "BandCode");
}

TEST(ConfigCompare, ALineDiffersExactlyWhenTheRadioWouldGetOtherBytes) {
    // Each pair of first lines is packed into an image: the comparison lists
    // a difference exactly when the line's bytes in the two images differ,
    // and quotes the texts so that the spaces show.
    const auto nulPadded = [](const char* text) {
        FixedText<32> line;
        line.setNulPadded(text);
        return line;
    };
    const auto spacePadded = [](const char* text) {
        FixedText<32> line;
        line.setPadded(text);
        return line;
    };
    FixedText<32> afterNul = nulPadded("AB");
    afterNul.bytes[4] = 'x';
    struct Case {
        const char* name;
        FixedText<32> a, b;
        const char* shown; // the line listed; "" for none
    };
    const Case cases[] = {
        {"spaces typed at the end", nulPadded("AB"), nulPadded("AB  "),
         "Local Information 1: \"AB\" -> \"AB  \""},
        {"spaces typed at the end, the other way", nulPadded("AB  "), nulPadded("AB"),
         "Local Information 1: \"AB  \" -> \"AB\""},
        {"spaces typed at the start", nulPadded("AB"), nulPadded(" AB"), "Local Information 1: \"AB\" -> \" AB\""},
        {"padding with spaces or a NUL", nulPadded("AB"), spacePadded("AB"), ""},
        {"bytes after the NUL", nulPadded("AB"), afterNul, ""},
        {"empty, padded either way", nulPadded(""), spacePadded(""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioDocument a = newDocument();
        RadioDocument b = a;
        a.LocalInformation.Line1 = c.a;
        b.LocalInformation.Line1 = c.b;
        image::RadioImage ia, ib;
        image::blankImage(ia);
        image::blankImage(ib);
        image::packDocument(a, 0, ia);
        image::packDocument(b, 0, ib);
        const bool imagesDiffer = !std::equal(ia.begin() + image::kLine1, ia.begin() + image::kLine1 + image::kLineLength,
                                              ib.begin() + image::kLine1);
        EXPECT_EQ(imagesDiffer, *c.shown != '\0');
        EXPECT_EQ(lines(a, b), *c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    }
}

TEST(ConfigCompare, CountsByWindowAndTheEmptyState) {
    const RadioDocument a = newDocument();
    RadioDocument b = a;
    EXPECT_EQ(differenceCounts(compareDocuments(a, b, Language::English), Language::English), "No differences.");
    EXPECT_EQ(differenceCounts({}, Language::Chinese), "没有差异。");
    b.slot(2, 1).Echo = 0;
    EXPECT_EQ(differenceCounts(compareDocuments(a, b, Language::English), Language::English),
              "1 difference: Channel Information 1");
    b.LocalInformation.Line2.setNulPadded("X");
    b.slot(3, 1).Rb = 1;
    EXPECT_EQ(differenceCounts(compareDocuments(a, b, Language::English), Language::English),
              "3 differences: Channel Information 2, Local Information 1");
    EXPECT_EQ(differenceCounts(compareDocuments(a, b, Language::Chinese), Language::Chinese),
              "3 处差异：信道信息 2，本机信息 1");
}

} // namespace
} // namespace zt
