// Changes to many channels at once: each case starts from a small group,
// runs one operation and compares the group, its emergency channel and the
// report with what the user should see. Every change is one undo step.
#include "channels/channel_csv.h"
#include "channels/channel_planning.h"
#include "channels/channel_selection.h"
#include "channels/channel_store.h"
#include "document/document_defaults.h"
#include "document/stored_frequency.h"
#include "document/undo_history.h"
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace zt {
namespace {

using test::ScriptedPrompter;

/// Group B (index 1) as "number:rx/tx" in number order, receive and transmit
/// in kHz above 28 MHz ("3:100/200" is 28.100 / 28.200 MHz); "-" for no
/// frequency. A channel with switches shows them after "+": "+N" NB/ANL on,
/// "+S" scan off, "+B" busy on.
std::string groupText(const RadioDocument& doc, int g = 1) {
    std::map<int, std::string> rows;
    auto khz = [](const FixedText<8>& f) {
        const StoredFrequency s = StoredFrequency::read(f.text());
        return s.kind == StoredFrequency::Kind::Frequency ? std::to_string((s.hz - 28'000'000) / 1000) : std::string("-");
    };
    for (int s = 1; s <= doc.GroupChannelCount[g]; ++s) {
        const ChannelRecord& c = doc.slot(g, s);
        std::string marks;
        if (c.NbAnl) marks += "N";
        if (!c.Scan) marks += "S";
        if (c.Busy) marks += "B";
        rows[c.ChannelNumber] = khz(c.RxFrequency) + "/" + khz(c.TxFrequency) + (marks.empty() ? "" : "+" + marks);
    }
    std::string out;
    for (const auto& [n, text] : rows) out += (out.empty() ? "" : " ") + std::to_string(n) + ":" + text;
    return out;
}

struct Channel {
    int n;
    int rxKhz; ///< above 28 MHz
    int txKhz = -1; ///< -1: as receive
};

class ChannelPlanningTest : public ::testing::Test {
protected:
    void SetUp() override {
        applyNewDocumentDefaults(ws.doc, ws.band, "20261212");
        history.reset(ws);
    }
    /// Group B holds exactly `channels`; its emergency channel is `emergency`.
    void makeGroup(const std::vector<Channel>& channels, int emergency) {
        RadioDocument& doc = ws.doc;
        doc.GroupChannelCount[1] = 0;
        for (const Channel& c : channels) {
            ASSERT_TRUE(addChannel(doc, c.n, 1, 28'000'000 + 1000 * c.rxKhz));
            if (c.txKhz >= 0) doc.slot(1, doc.GroupChannelCount[1]).TxFrequency.setPadded(storedText(28'000'000 + 1000 * c.txKhz));
        }
        setEmergencyChannel(doc, 1, emergency);
        history.reset(ws);
    }
    int emergency() const { return ws.doc.OptionSettings.EmergencyChannel[1] + 1; }

    Workspace ws;
    UndoHistory history;
};

std::vector<ChannelRef> inB(std::initializer_list<int> numbers) {
    std::vector<ChannelRef> refs;
    for (int n : numbers) refs.push_back({1, n});
    return refs;
}

SelectionSettings settingsOf(std::initializer_list<const char*> assignments) {
    SelectionSettings s;
    for (const char* a : assignments) EXPECT_EQ(addSetting(a, s), "") << a;
    return s;
}

TEST_F(ChannelPlanningTest, EachOperationGivesTheGroupExpected) {
    const std::vector<Channel> four = {{1, 300}, {4, 100, 200}, {7, 100}, {9, 300}};
    const struct Case {
        const char* name;
        std::vector<Channel> group;
        int emergency;
        std::function<PlanOutcome(Workspace&)> run;
        const char* expected;      ///< group B afterwards
        int emergencyAfter;
        const char* refused = "";  ///< the report, one line each
        PlanRefusal refusal = PlanRefusal::None;
    } cases[] = {
        {"switches on a selection, an empty row passed over", four, 1,
         [](Workspace& w) { return setForSelection(w, inB({1, 2, 4}), settingsOf({"NbAnl=1", "Skip=S", "busy=1"}), Language::English); },
         "1:300/300+NSB 4:100/200+NSB 7:100/100 9:300/300", 1},
        {"transmit as receive", four, 1,
         [](Workspace& w) { return setForSelection(w, inB({4, 7}), settingsOf({"Tx=rx"}), Language::English); },
         "1:300/300 4:100/100 7:100/100 9:300/300", 1},
        {"transmit below receive, refused out of the band", {{1, 50}, {2, 600}}, 1,
         [](Workspace& w) { return setForSelection(w, inB({1, 2}), settingsOf({"Tx=rx-0.1", "NbAnl=1"}), Language::English); },
         "1:50/50+N 2:600/500+N", 1,
         "B-1 TX Frequency 27.950000: Frequency is out of range. The band is 28.000000 - 29.700000 MHz.\n"},
        {"transmit at a fixed frequency, snapped to the grid", four, 1,
         [](Workspace& w) { return setForSelection(w, inB({9}), settingsOf({"Tx=28.5000155"}), Language::English); },
         "1:300/300 4:100/200 7:100/100 9:300/500", 1},
        {"fill down a receive frequency makes the channels of empty rows", four, 1,
         [](Workspace& w) { return fillDown(w, 1, kFieldRxFrequency, {4, 5, 7}); },
         "1:300/300 4:100/200 5:100/100 7:100/100 9:300/300", 1},
        {"fill down a switch passes over empty rows", {{1, 300}, {2, 100}}, 1,
         [](Workspace& w) {
             w.doc.slot(1, 1).NbAnl = 1;
             return fillDown(w, 1, kFieldNbAnl, {1, 2, 3});
         },
         "1:300/300+N 2:100/100+N", 1},
        {"fill down from an empty row changes nothing", four, 1,
         [](Workspace& w) { return fillDown(w, 1, kFieldRxFrequency, {2, 4}); }, "1:300/300 4:100/200 7:100/100 9:300/300", 1},
        {"sort: receive, then transmit, ties keep their order; the emergency channel follows", four, 7,
         [](Workspace& w) { return sortByFrequency(w, 1); }, "1:100/100 4:100/200 7:300/300 9:300/300", 1},
        {"sort only the selection among its own numbers", four, 1,
         [](Workspace& w) { return sortByFrequency(w, 1, {1, 7}); }, "1:100/100 4:100/200 7:300/300 9:300/300", 7},
        {"compact closes the gaps in number order", four, 9,
         [](Workspace& w) { return compactGroup(w, 1); }, "1:300/300 2:100/200 3:100/100 4:300/300", 4},
        {"insert moves the following channels down", four, 4,
         [](Workspace& w) { return insertChannel(w, 1, 4); }, "1:300/300 5:100/200 8:100/100 10:300/300", 5},
        {"insert into a group whose channel 60 is used", {{1, 100}, {60, 200}}, 60,
         [](Workspace& w) { return insertChannel(w, 1, 1); }, "1:100/100 60:200/200", 60, "",
         PlanRefusal::GroupFull},
        {"delete and shift up; a deleted emergency channel falls back to the first", four, 4,
         [](Workspace& w) { return deleteAndShiftUp(w, 1, {2, 4}); }, "1:300/300 5:100/100 7:300/300", 1},
        {"delete and shift up keeps an emergency channel that stays", four, 9,
         [](Workspace& w) { return deleteAndShiftUp(w, 1, {1}); }, "3:100/200 6:100/100 8:300/300", 8},
        {"delete every channel of the group", {{3, 100}, {5, 200}}, 3,
         [](Workspace& w) { return deleteAndShiftUp(w, 1, {1, 2, 3, 4, 5}); }, "3:100/100 5:200/200", 3, "",
         PlanRefusal::WholeGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeGroup(c.group, c.emergency);
        const RadioDocument before = ws.doc;
        const PlanOutcome done = c.run(ws);
        EXPECT_EQ(groupText(ws.doc), c.expected);
        EXPECT_EQ(emergency(), c.emergencyAfter);
        std::string refused;
        for (const RefusedValue& r : done.refused) refused += refusedValueText(r, Language::English) + "\n";
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(done.refusal, c.refusal);
        EXPECT_EQ(done.changed, !(ws.doc == before));
        for (int g : {0, 2, 3, 4, 5}) EXPECT_EQ(ws.doc.Channels[g], before.Channels[g]);
        EXPECT_EQ(ws.doc.CurrentGroup, before.CurrentGroup);
        // One step takes the whole change back, and brings it again.
        const RadioDocument after = ws.doc;
        EXPECT_EQ(history.record(ws, done.name), done.changed);
        if (!done.changed) continue;
        ASSERT_TRUE(history.undo(ws));
        EXPECT_EQ(ws.doc, before);
        EXPECT_FALSE(history.canUndo());
        ASSERT_TRUE(history.redo(ws));
        EXPECT_EQ(ws.doc, after);
    }
}

TEST_F(ChannelPlanningTest, TwentyChannelsTurnOnInOneNamedStep) {
    ws.doc.GroupChannelCount[0] = 0;
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(addChannel(ws.doc, n, 0, 28'000'000 + 10'000 * n));
    history.reset(ws);
    const RadioDocument before = ws.doc;
    const auto selection = resolveSelection("A1-20", ws.doc);
    ASSERT_TRUE(selection);
    const PlanOutcome done = setForSelection(ws, selection->channels, settingsOf({"NbAnl=1"}), Language::English);
    ASSERT_TRUE(history.record(ws, done.name));
    EXPECT_EQ(history.undoName()->en, "Set for Selection");
    EXPECT_EQ(history.undoName()->zh, "设置所选信道");
    for (int s = 1; s <= 20; ++s) EXPECT_EQ(ws.doc.slot(0, s).NbAnl, 1);
    history.undo(ws);
    EXPECT_EQ(ws.doc, before);
}

TEST_F(ChannelPlanningTest, TransmitRelativeToAnUnreadableReceiveIsRefused) {
    makeGroup({{1, 100}, {2, 200}}, 1);
    ws.doc.slot(1, 1).RxFrequency.setPadded("28x00000");
    const PlanOutcome done = setForSelection(ws, inB({1, 2}), settingsOf({"Tx=rx+0.01"}), Language::Chinese);
    ASSERT_EQ(done.refused.size(), 1u);
    EXPECT_EQ(refusedValueText(done.refused[0], Language::Chinese), "B-1 发射频率：没有可供发射频率参照的接收频率");
    EXPECT_EQ(groupText(ws.doc), "1:-/100 2:200/210");
}

TEST_F(ChannelPlanningTest, APasteCountsTheChannelsItWouldReplace) {
    makeGroup({{1, 100}, {2, 200}, {5, 500}}, 1);
    ws.doc.CurrentGroup = 1;
    Workspace scratch = ws;
    // Channel 1 again as it is, channel 2 otherwise, channel 3 new.
    const ChannelPasteResult r = pasteChannels("Location,Frequency\n1,28.1\n2,28.3\n3,28.4\n", scratch, Language::English, 1);
    EXPECT_EQ(r.pasted, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(replacedChannels(ws.doc, scratch.doc, 1, r.pasted), 1);
    EXPECT_EQ(replacedChannels(ws.doc, ws.doc, 1, {1, 2, 5}), 0);
    EXPECT_EQ(replaceQuestion(1, Language::English), "Replace 1 channel?");
    EXPECT_EQ(replaceQuestion(3, Language::English), "Replace 3 channels?");
    EXPECT_EQ(replaceQuestion(3, Language::Chinese), "替换 3 个信道？");
}

TEST(ChannelSelectionTest, SelectionsNameExistingChannels) {
    Workspace ws;
    applyNewDocumentDefaults(ws.doc, ws.band, "20261212");
    for (int n : {3, 20, 21}) addChannel(ws.doc, n, 0, 28'500'000);
    const struct {
        const char* text;
        const char* channels; ///< "A-1 A-3"; nullptr: no selection
        const char* missing = "";
    } cases[] = {
        {"A", "A-1 A-3 A-20 A-21"},
        {"a1-20", "A-1 A-3 A-20"},
        {" A1, A5 ,B1,b1 ", "A-1 B-1", "A-5"},
        {"all", "A-1 A-3 A-20 A-21 B-1 C-1 D-1 E-1 F-1"},
        {"A60", "", "A-60"},
        {"G", nullptr},  {"A0", nullptr},   {"A61", nullptr}, {"A5-3", nullptr}, {"A1-2-3", nullptr},
        {"", nullptr},   {"A1,", nullptr},  {"AB", nullptr},  {"A-5", nullptr},  {"A1-", nullptr},
    };
    auto names = [](const std::vector<ChannelRef>& refs) {
        std::string out;
        for (const ChannelRef& r : refs) out += (out.empty() ? "" : " ") + std::string(1, char('A' + r.group)) + "-" + std::to_string(r.channel);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto s = resolveSelection(c.text, ws.doc);
        ASSERT_EQ(s.has_value(), c.channels != nullptr);
        if (!s) continue;
        EXPECT_EQ(names(s->channels), c.channels);
        EXPECT_EQ(names(s->missing), c.missing);
    }
}

TEST(ChannelSelectionTest, SettingsAreReadOrRefusedWithTheReason) {
    const struct {
        const char* text;
        const char* error; ///< "" when taken
    } cases[] = {
        {"NbAnl=1", ""},       {"plus10khz=0", ""},   {"Skip=", ""},     {"Skip=s", ""},
        {"Tx=rx", ""},         {"Tx=RX+0.6", ""},     {"Tx=29.6", ""},
        {"Busy=2", "Busy takes 0 or 1, not \"2\""},
        {"Skip=1", "Skip takes \"\" (scanned) or S (skipped), not \"1\""},
        {"Skip=p", "Skip=p: this radio has no priority scan per channel; Skip takes \"\" (scanned) or S (skipped)"},
        {"Scan=1", "unknown field \"Scan\" (Busy, Echo, HiCut, Plus10kHz, NbAnl, Rb, Skip or Tx)"},
        {"Tx=rx--0.1", "Tx takes rx, rx-MHZ, rx+MHZ or MHz, not \"rx--0.1\""},
        {"Tx=abc", "Tx takes rx, rx-MHZ, rx+MHZ or MHz, not \"abc\""},
        {"Tx=0", "Tx takes rx, rx-MHZ, rx+MHZ or MHz, not \"0\""},
        {"NbAnl", "\"NbAnl\" is no FIELD=VALUE"},
    };
    for (const auto& c : cases) {
        SelectionSettings s;
        EXPECT_EQ(addSetting(c.text, s), c.error) << c.text;
    }
    SelectionSettings s;
    addSetting("Tx=rx-0.1", s);
    ASSERT_TRUE(s.transmit);
    EXPECT_EQ(s.transmit->kind, TransmitSetting::Kind::Offset);
    EXPECT_EQ(s.transmit->offset, -100'000);
    addSetting("skip=S", s);
    EXPECT_EQ(s.switchOf(kFieldScan), 0);
    EXPECT_FALSE(s.switchOf(kFieldBusy).has_value());
}

} // namespace
} // namespace zt
