// The channel store: creation, deletion, the group invariants, transmit
// following receive, emergency references and the observer calls.
#include "document/session.h"
#include "channels/channel_edit_lists.h"
#include "channels/channel_store.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <optional>

namespace zt {
namespace {

using test::ScriptedPrompter;

struct RecordingObserver : ChannelObserver {
    void channelRowChanged(int g, int n) override { rows.push_back({g, n}); }
    void channelRefsChanged() override { ++refs; }
    void channelsReplaced() override { ++replaced; }
    std::vector<std::pair<int, int>> rows;
    int refs = 0;
    int replaced = 0;
};

class ChannelStoreTest : public ::testing::Test {
protected:
    void SetUp() override { applyNewDocumentDefaults(doc, ws.band, "20261212"); }
    ChannelChange set(int n, int code, std::string_view value) { return setChannelField(ws, prompter, n, code, value); }
    std::vector<int> numbers(int g) const {
        std::vector<int> out;
        for (int s = 1; s <= doc.GroupChannelCount[g]; ++s) out.push_back(doc.slot(g, s).ChannelNumber);
        return out;
    }
    Workspace ws;
    RadioDocument& doc = ws.doc;
    ScriptedPrompter prompter;
};

TEST_F(ChannelStoreTest, TypingIntoAnEmptyRowCreatesTheChannel) {
    RecordingObserver seen;
    ChannelObserverRegistration reg(ws.views, seen);
    doc.CurrentGroup = 1;
    doc.slot(1, 2).RxFineOffset = 7; // stale slot content the new channel keeps
    EXPECT_EQ(set(7, kFieldRxFrequency, "28.5"), ChannelChange::Created);
    ASSERT_EQ(numbers(1), (std::vector<int>{1, 7}));
    const ChannelRecord& c = doc.slot(1, 2);
    EXPECT_EQ(c.RxFrequency.text(), "28500000");
    EXPECT_EQ(c.TxFrequency.text(), "28500000");
    EXPECT_EQ(c.InUse, 1);
    EXPECT_EQ(c.Scan, 1);
    EXPECT_EQ(c.Echo, 1);
    EXPECT_EQ(c.Busy + c.HiCut + c.Plus10kHz + c.NbAnl + c.Rb, 0);
    EXPECT_EQ(c.RxFineOffset, 7);
    EXPECT_EQ(numbers(0), std::vector<int>{1}); // other groups untouched
    EXPECT_EQ(seen.rows, (std::vector<std::pair<int, int>>{{1, 7}}));
    EXPECT_EQ(seen.refs, 1);
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(ChannelStoreTest, TransmitFollowsReceiveAndIsClamped) {
    ASSERT_EQ(set(1, kFieldRxFrequency, "28.1"), ChannelChange::Updated);
    EXPECT_EQ(doc.slot(0, 1).TxFrequency.text(), "28015000"); // receive alone changes
    EXPECT_EQ(set(1, kFieldTxFrequency, ""), ChannelChange::Updated);
    EXPECT_EQ(doc.slot(0, 1).TxFrequency.text(), "28100000");
    prompter.expect(MessageId::OutOfRange);
    EXPECT_EQ(set(1, kFieldTxFrequency, "30"), ChannelChange::Updated);
    EXPECT_EQ(doc.slot(0, 1).TxFrequency.text(), "29700000");
    prompter.expect(MessageId::OutOfRange);
    EXPECT_EQ(set(1, kFieldTxFrequency, "28..1"), ChannelChange::Updated);
    EXPECT_EQ(doc.slot(0, 1).TxFrequency.text(), "28000000");
    EXPECT_EQ(set(1, kFieldTxFrequency, "28.000000"), ChannelChange::Unchanged);
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(ChannelStoreTest, RefusedReceiveFrequencyChangesNothing) {
    const RadioDocument before = doc;
    for (const char* bad : {"27.5", "29.71", "28..5", "."}) {
        SCOPED_TRACE(bad);
        prompter.expect(MessageId::OutOfRange);
        EXPECT_EQ(set(1, kFieldRxFrequency, bad), ChannelChange::OutOfRange); // existing channel kept
        prompter.expect(MessageId::OutOfRange);
        EXPECT_EQ(set(9, kFieldRxFrequency, bad), ChannelChange::OutOfRange); // none created
    }
    EXPECT_EQ(doc, before);
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(ChannelStoreTest, EmptyingReceiveDeletesButKeepsTheLastChannel) {
    EXPECT_EQ(set(1, kFieldRxFrequency, ""), ChannelChange::LastChannelKept);
    EXPECT_EQ(numbers(0), std::vector<int>{1});
    for (const char* n : {"28.2", "28.3", "28.4"}) set(n[3] - '0' + 1, kFieldRxFrequency, n); // channels 3, 4, 5
    ASSERT_EQ(numbers(0), (std::vector<int>{1, 3, 4, 5}));
    const ChannelRecord five = doc.slot(0, 4);
    EXPECT_EQ(set(3, kFieldRxFrequency, ""), ChannelChange::Deleted);
    EXPECT_EQ(numbers(0), (std::vector<int>{1, 4, 5})); // later slots moved down
    EXPECT_EQ(doc.slot(0, 3), five);
    EXPECT_EQ(set(3, kFieldRxFrequency, ""), ChannelChange::NoSuchChannel);
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(ChannelStoreTest, DeletingAnEmergencyChannelFallsBackWithinItsGroup) {
    doc.CurrentGroup = 2;
    set(5, kFieldRxFrequency, "28.2");
    set(9, kFieldRxFrequency, "28.3");
    doc.CurrentGroup = 0;
    set(5, kFieldRxFrequency, "28.2");
    setEmergencyChannel(doc, 2, 5);
    setEmergencyChannel(doc, 0, 5);
    doc.CurrentGroup = 2;
    doc.slot(2, 1).ChannelNumber = 4; // group C now starts with channel 4
    EXPECT_EQ(set(5, kFieldRxFrequency, ""), ChannelChange::Deleted);
    EXPECT_EQ(doc.OptionSettings.EmergencyChannel[2], 3); // channel 4
    EXPECT_EQ(doc.OptionSettings.EmergencyChannel[0], 4); // group A still channel 5
    EXPECT_EQ(resolveChannelRef(doc, 2, 9), 9);
    EXPECT_EQ(resolveChannelRef(doc, 2, 5), 4);
    doc.GroupChannelCount[3] = 0;
    EXPECT_EQ(resolveChannelRef(doc, 3, 1), 0);
}

TEST_F(ChannelStoreTest, SwitchesAndOtherCodes) {
    EXPECT_EQ(setChannelField(ws, prompter, 1, kFieldBusy, 1), ChannelChange::Updated);
    EXPECT_EQ(setChannelField(ws, prompter, 1, kFieldScan, 0), ChannelChange::Updated);
    EXPECT_EQ(doc.slot(0, 1).Busy, 1);
    EXPECT_EQ(doc.slot(0, 1).Scan, 0);
    const RadioDocument before = doc;
    EXPECT_EQ(set(1, kFieldRb, "Enable"), ChannelChange::Refused);
    EXPECT_EQ(set(1, kFieldRb, "70000"), ChannelChange::Refused);
    EXPECT_EQ(set(1, kFieldChannelNumber, "5"), ChannelChange::Unchanged);
    EXPECT_EQ(set(1, 10, "1"), ChannelChange::Unchanged);
    EXPECT_EQ(set(1, 15, "1"), ChannelChange::Unchanged);
    EXPECT_EQ(set(2, kFieldTxFrequency, "28.5"), ChannelChange::NoSuchChannel);
    EXPECT_EQ(set(2, kFieldEcho, "1"), ChannelChange::NoSuchChannel);
    for (int n : {0, 61, -1, 32767}) EXPECT_EQ(set(n, kFieldRxFrequency, "28.5"), ChannelChange::Refused) << n;
    doc.CurrentGroup = 6;
    EXPECT_EQ(set(2, kFieldRxFrequency, "28.5"), ChannelChange::Refused);
    doc.CurrentGroup = 0;
    EXPECT_EQ(doc, before);
}

TEST_F(ChannelStoreTest, AFullGroupTakesNoMoreChannels) {
    for (int n = 2; n <= 60; ++n) ASSERT_EQ(set(n, kFieldRxFrequency, "28.5"), ChannelChange::Created);
    EXPECT_FALSE(addChannel(doc, 61, 0, 28'500'000));
    EXPECT_EQ(doc.GroupChannelCount[0], 60);
}

// The views and the grid's channel belong to the workspace object: a copy
// (a scratch document, a workspace in a test) changes quietly, and the
// windows keep showing the workspace they registered with whatever it is
// assigned.
TEST_F(ChannelStoreTest, ViewsStayWithTheirWorkspace) {
    RecordingObserver seen;
    ChannelObserverRegistration reg(ws.views, seen);
    ws.views.setCurrentChannel(7);
    Workspace copy = ws;
    Workspace moved = std::move(copy);
    for (Workspace* other : {&copy, &moved}) {
        EXPECT_EQ(other->views.size(), 0u);
        EXPECT_EQ(other->views.currentChannel(), 1);
        EXPECT_EQ(setChannelField(*other, prompter, 9, kFieldRxFrequency, "28.9"), ChannelChange::Created);
    }
    EXPECT_TRUE(seen.rows.empty());
    EXPECT_EQ(seen.refs, 0);

    ws = moved;
    EXPECT_EQ(ws.views.size(), 1u);
    EXPECT_EQ(ws.views.currentChannel(), 7);
    EXPECT_EQ(set(9, kFieldBusy, "1"), ChannelChange::Updated);
    EXPECT_EQ(seen.rows, (std::vector<std::pair<int, int>>{{0, 9}}));
    ws.views.setCurrentChannel(61);
    EXPECT_EQ(ws.views.currentChannel(), 7);
}

// An observer that closes another window (or itself) while being told.
TEST_F(ChannelStoreTest, AnObserverMayLeaveWhileBeingTold) {
    struct Closer : RecordingObserver {
        std::optional<ChannelObserverRegistration>* other = nullptr;
        void channelsReplaced() override {
            RecordingObserver::channelsReplaced();
            other->reset();
        }
    };
    RecordingObserver second;
    std::optional<ChannelObserverRegistration> secondReg;
    Closer first;
    first.other = &secondReg;
    ChannelObserverRegistration firstReg(ws.views, first);
    secondReg.emplace(ws.views, second);
    ws.views.replaced();
    EXPECT_EQ(first.replaced, 1);
    EXPECT_EQ(second.replaced, 0);
    EXPECT_EQ(ws.views.size(), 1u);
}

TEST(ChannelEditLists, ToneAndDependentLists) {
    const auto& tones = toneList();
    ASSERT_EQ(tones.size(), 265u);
    EXPECT_EQ(tones[0], "OFF");
    EXPECT_EQ(tones[1], "67.0");
    EXPECT_EQ(tones[50], "254.1");
    EXPECT_EQ(tones[51], "D017N");
    EXPECT_EQ(tones[157], "D754N");
    EXPECT_EQ(tones[158], "D017I");
    EXPECT_EQ(tones[264], "D754I");
    using V = std::vector<std::string>;
    EXPECT_EQ(speakerUnmuteList(Language::English, false, false), V{"Carrier"});
    EXPECT_EQ(speakerUnmuteList(Language::English, true, true),
              (V{"QT/DQT", "QT/DQT + Opt.Sig.", "QT/DQT or Opt.Sig"}));
    EXPECT_EQ(speakerUnmuteList(Language::Chinese, false, true), (V{"载波", "载波+可选信令", "载波或可选信令"}));
    EXPECT_EQ(busyLockoutList(Language::English, true, true), (V{"Off", "Carrier", "QT/DQ", "Option Signalling"}));
    EXPECT_EQ(busyLockoutList(Language::Chinese, false, false), (V{"关", "载波"}));
}

TEST_F(ChannelStoreTest, MovingAChannelKeepsItAndSwapsWithATakenNumber) {
    ASSERT_EQ(set(7, kFieldRxFrequency, "28.7"), ChannelChange::Created);
    ASSERT_EQ(set(9, kFieldRxFrequency, "28.9"), ChannelChange::Created);
    set(7, kFieldScan, "0");
    doc.slot(0, 2).RxFineOffset = 5;
    setEmergencyChannel(doc, 0, 7);
    RecordingObserver seen;
    ChannelObserverRegistration reg(ws.views, seen);

    EXPECT_EQ(moveChannel(ws, 7, 12), ChannelChange::Updated);
    EXPECT_EQ(numbers(0), (std::vector<int>{1, 12, 9})); // same slot, new number
    EXPECT_EQ(doc.slot(0, 2).Scan, 0);
    EXPECT_EQ(doc.slot(0, 2).RxFineOffset, 5);
    EXPECT_EQ(doc.OptionSettings.EmergencyChannel[0], 11); // follows its channel
    EXPECT_EQ(seen.rows, (std::vector<std::pair<int, int>>{{0, 7}, {0, 12}}));
    EXPECT_EQ(seen.refs, 1);

    EXPECT_EQ(moveChannel(ws, 12, 9), ChannelChange::Updated); // taken: the two swap
    EXPECT_EQ(numbers(0), (std::vector<int>{1, 9, 12}));
    EXPECT_EQ(findChannel(doc, 0, 12)->RxFrequency.text(), "28900000");
    EXPECT_EQ(doc.OptionSettings.EmergencyChannel[0], 8);

    const RadioDocument before = doc;
    EXPECT_EQ(moveChannel(ws, 30, 31), ChannelChange::NoSuchChannel);
    EXPECT_EQ(moveChannel(ws, 9, 9), ChannelChange::Unchanged);
    EXPECT_EQ(moveChannel(ws, 9, 61), ChannelChange::Refused);
    EXPECT_EQ(doc, before);
    EXPECT_EQ(prompter.problems(), "");
}

} // namespace
} // namespace zt
