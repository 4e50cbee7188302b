// The record's file form: every section and field at its offset.
#include "document/byte_order.h"
#include "document/radio_document.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zt {
namespace {

/// Records the file offset of every field under its dotted path.
struct OffsetRecorder {
    std::map<std::string, std::size_t> offsets;
    std::vector<std::string> path;
    std::size_t at = 0;
    void enter(const char* name, int index) {
        std::string p = name;
        if (index >= 0) p += "[" + std::to_string(index) + "]";
        path.push_back(p);
    }
    void leave() { path.pop_back(); }
    std::string key(const char* name) const {
        std::string k;
        for (const auto& p : path) k += (k.empty() || p.front() == '[' ? "" : ".") + p;
        if (name[0]) k += (k.empty() ? "" : ".") + std::string(name);
        return k;
    }
    void field(const char* name, const std::int16_t&) { offsets[key(name)] = at, at += 2; }
    void field(const char* name, const std::int32_t&) { offsets[key(name)] = at, at += 4; }
    void field(const char* name, const std::uint8_t&) { offsets[key(name)] = at, at += 1; }
    template <std::size_t N> void field(const char* name, const FixedText<N>&) { offsets[key(name)] = at, at += N; }
};

TEST(DocumentLayout, EverySectionStartsAtItsOffset) {
    RadioDocument doc;
    OffsetRecorder r;
    visitDocument(doc, r);
    EXPECT_EQ(r.at, kDocumentSize);
    const std::map<std::string, std::size_t> expected = {
        {"Version", 0},
        {"CurrentGroup", 4},
        {"GroupChannelCount[0]", 6},
        {"GroupChannelCount[5]", 16},
        {"Channels[0][0].ChannelNumber", 18},
        {"Channels[0][0].RxFrequency", 22},
        {"Channels[0][0].TxFrequency", 30},
        {"Channels[0][0].Scan", 38},
        {"Channels[0][0].TxFineOffset", 54},
        {"Channels[1][0].ChannelNumber", 18 + 60 * 38},
        {"Channels[5][59].TxFineOffset", 18 + 13680 - 2},
        {"ModelInfo.ModelCodeText", 13698},
        {"ModelInfo.ModelNumber", 13704},
        {"ModelInfo.BandCode", 13706},
        {"ModelInfo.SerialNumber", 13708},
        {"ModelInfo.VersionText", 13716},
        {"ModelInfo.RadioTypeText", 13721},
        {"ModelInfo.InfoBandCode", 13727},
        {"ModelInfo.InfoMarker", 13729},
        {"OptionSettings.TotIndex", 13731},
        {"OptionSettings.SsbCwSqCloseDelayIndex", 13731 + 46},
        {"OptionSettings.EmergencyChannel[0]", 13779},
        {"OptionSettings.EmergencyChannel[5]", 13789},
        {"OptionSettings.MicGain", 13731 + 60},
        {"OptionSettings.TxClarifierOffset", 13731 + 92},
        {"KeyAssignment.Pf1Function", 13825},
        {"ScanSettings.ScanPriority", 13829},
        {"ScanSettings.TxDwellTime", 13841},
        {"DtmfSettings.DtmfSpeedIndex", 13843},
        {"DtmfSettings.IdCode", 13843 + 12},
        {"DtmfSettings.StunCode", 13843 + 32},
        {"DtmfSettings.StunType", 13843 + 42},
        {"FleetSyncSettings.FleetOwn", 13887},
        {"FleetSyncSettings.IdOwn", 13889},
        {"FleetSyncSettings.DataTxDelay", 13895},
        {"FleetSyncSettings.PttIdSideTone", 13903},
        {"AutodialMemory.AutodialCount", 13905},
        {"AutodialMemory.Entries[7].Digits", 13905 + 2 + 7 * 18 + 2},
        {"TestFreqCount", 14051},
        {"TestFrequencies[0].ChannelNumber", 14053},
        {"TestFrequencies[15].TxMark", 14053 + 15 * 22 + 20},
        {"LocalInformation.Line1", 14405},
        {"LocalInformation.Line2", 14437},
        {"FleetListCount", 14469},
        {"FleetList[0].Row", 14471},
        {"FleetList[7].Id", 14471 + 7 * 8 + 4},
        {"BacklightColor", 14535},
    };
    for (const auto& [name, offset] : expected) {
        ASSERT_TRUE(r.offsets.count(name)) << name;
        EXPECT_EQ(r.offsets[name], offset) << name;
    }
}

TEST(DocumentLayout, DistinctValuesLandAtTheirBytesAndReadBack) {
    RadioDocument doc;
    doc.Version.setPadded("V310");
    doc.CurrentGroup = 3;
    doc.GroupChannelCount[2] = 0x1234;
    doc.slot(5, 60).TxFineOffset = -2;
    doc.slot(1, 1).RxFrequency.setPadded("28765430");
    doc.ModelInfo.InfoMarker = 67;
    doc.OptionSettings.EmergencyChannel[4] = 0x0A0B;
    doc.FleetSyncSettings.IdOwn = 0x01020304;
    doc.TestFrequencies[15].TxMark = 0x7F01;
    doc.LocalInformation.Line2.setNulPadded("hello");
    doc.FleetList[7].Id = -5;
    doc.BacklightColor = 0xC8;

    const DocumentBytes b = toBytes(doc);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "V310");
    EXPECT_EQ(readI16Le(b, 4), 3);
    EXPECT_EQ(b[6 + 4], 0x34);
    EXPECT_EQ(b[6 + 5], 0x12);
    EXPECT_EQ(readI16Le(b, 18 + 13680 - 2), -2);
    EXPECT_EQ(std::string(b.begin() + 18 + 60 * 38 + 4, b.begin() + 18 + 60 * 38 + 12), "28765430");
    EXPECT_EQ(readI16Le(b, 13729), 67);
    EXPECT_EQ(readI16Le(b, 13779 + 8), 0x0A0B);
    EXPECT_EQ(readI32Le(b, 13889), 0x01020304);
    EXPECT_EQ(b[13889], 0x04);
    EXPECT_EQ(readI16Le(b, 14053 + 15 * 22 + 20), 0x7F01);
    EXPECT_EQ(std::string(b.begin() + 14437, b.begin() + 14443), std::string("hello\0", 6));
    EXPECT_EQ(b[14443], ' ');
    EXPECT_EQ(readI32Le(b, 14471 + 60), -5);
    EXPECT_EQ(b[14535], 0xC8);

    EXPECT_EQ(fromBytes(b), doc);
}

TEST(DocumentLayout, RawTextBytesSurviveARoundTrip) {
    DocumentBytes b{};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_EQ(toBytes(fromBytes(b)), b);
}

TEST(DocumentLayout, UsableContentRefusesIndexesOutsideTheRecord) {
    RadioDocument ok;
    ok.GroupChannelCount = {1, 2, 0, 0, 0, 0};
    ok.slot(0, 1).ChannelNumber = 1;
    ok.slot(1, 1).ChannelNumber = 60;
    ok.slot(1, 2).ChannelNumber = 7;
    EXPECT_TRUE(hasUsableContent(ok));

    struct Case {
        const char* what;
        void (*spoil)(RadioDocument&);
    };
    const Case cases[] = {
        {"group -1", [](RadioDocument& d) { d.CurrentGroup = -1; }},
        {"group 6", [](RadioDocument& d) { d.CurrentGroup = 6; }},
        {"count 61", [](RadioDocument& d) { d.GroupChannelCount[3] = 61; }},
        {"count -1", [](RadioDocument& d) { d.GroupChannelCount[3] = -1; }},
        {"number 0", [](RadioDocument& d) { d.slot(1, 2).ChannelNumber = 0; }},
        {"number 61", [](RadioDocument& d) { d.slot(1, 2).ChannelNumber = 61; }},
        {"repeat", [](RadioDocument& d) { d.slot(1, 2).ChannelNumber = 60; }},
    };
    for (const auto& c : cases) {
        RadioDocument d = ok;
        c.spoil(d);
        EXPECT_FALSE(hasUsableContent(d)) << c.what;
    }
}

} // namespace
} // namespace zt
