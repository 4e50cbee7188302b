// The undo history: steps of whole records, the modified state across undo,
// redo and saves, whole-document steps with their file, and the step limit.
#include "channels/channel_store.h"
#include "document/document_defaults.h"
#include "document/undo_history.h"
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

class UndoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        applyNewDocumentDefaults(ws.doc, ws.band, "20261212");
        ws.snapshot = ws.doc;
        history.reset(ws);
    }
    /// Types `rx` into channel `n` of group A and records it.
    bool edit(int n, const char* rx) {
        setChannelField(ws, prompter, n, kFieldRxFrequency, rx);
        return history.record(ws, {"Channel A-" + std::to_string(n), "信道 A-" + std::to_string(n)});
    }
    std::string rx(int n) const {
        const ChannelRecord* c = findChannel(ws.doc, 0, n);
        return c ? c->RxFrequency.text() : "(none)";
    }
    /// A save as FileCommands does it: the file's state, taken into the present.
    void save(const std::string& path) {
        ws.doc.Version.setPadded("V310");
        ws.snapshot = ws.doc;
        ws.filePath = path;
        ws.untitled = false;
        history.absorb(ws);
    }

    Workspace ws;
    UndoHistory history;
    test::ScriptedPrompter prompter;
};

TEST_F(UndoHistoryTest, UndoAndRedoWalkTheStepsAndTheModifiedState) {
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(edit(7, "28.5"));
    EXPECT_TRUE(edit(7, "28.6"));
    EXPECT_TRUE(edit(9, "29.1"));
    EXPECT_FALSE(isUnchanged(ws));
    ASSERT_NE(history.undoName(), nullptr);
    EXPECT_EQ(history.undoName()->en, "Channel A-9");
    EXPECT_EQ(history.undoName()->pick(Language::Chinese), "信道 A-9");

    // Undo and redo show the group the change was made in.
    ws.doc.CurrentGroup = 3;
    history.absorb(ws);
    ASSERT_TRUE(history.undo(ws));
    EXPECT_EQ(rx(9), "(none)");
    EXPECT_EQ(ws.doc.CurrentGroup, 0);
    EXPECT_EQ(history.redoName()->en, "Channel A-9");
    ws.doc.CurrentGroup = 2;
    history.redo(ws);
    EXPECT_EQ(ws.doc.CurrentGroup, 0);
    history.undo(ws);
    ASSERT_TRUE(history.undo(ws));
    EXPECT_EQ(rx(7), "28500000");
    ASSERT_TRUE(history.undo(ws));
    EXPECT_EQ(rx(7), "(none)");
    EXPECT_TRUE(isUnchanged(ws)); // back at the saved content
    EXPECT_FALSE(history.undo(ws));

    ASSERT_TRUE(history.redo(ws));
    ASSERT_TRUE(history.redo(ws));
    EXPECT_EQ(rx(7), "28600000");
    EXPECT_FALSE(isUnchanged(ws));
    // A new change forgets what could be redone.
    EXPECT_TRUE(edit(3, "28.3"));
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoCount(), 3u);
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(UndoHistoryTest, AChangeThatStoredNothingMakesNoStep) {
    EXPECT_FALSE(history.record(ws, {"x", "x"}));
    EXPECT_FALSE(edit(1, "28.015"));   // the value it had
    prompter.expect(MessageId::OutOfRange);
    EXPECT_FALSE(edit(5, "31"));       // refused: nothing stored
    EXPECT_EQ(history.undoCount(), 0u);
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(UndoHistoryTest, SavedStateCountsWhereverTheHistoryStands) {
    edit(7, "28.5");
    save("/tmp/a.dat");
    EXPECT_TRUE(isUnchanged(ws));
    edit(8, "28.8");
    history.undo(ws);
    EXPECT_TRUE(isUnchanged(ws)); // undone to what was saved
    history.undo(ws);
    EXPECT_FALSE(isUnchanged(ws)); // before the save
    EXPECT_EQ(ws.filePath, "/tmp/a.dat"); // an edit's undo keeps the file
    EXPECT_FALSE(ws.untitled);
    history.redo(ws);
    EXPECT_TRUE(isUnchanged(ws)); // the saved record again, model data included
}

TEST_F(UndoHistoryTest, WholeDocumentStepsBringBackTheFileAndTheBand) {
    edit(7, "28.5");
    save("/tmp/a.dat");
    edit(8, "28.8"); // unsaved work
    const RadioDocument work = ws.doc;

    // A read from a radio of the other band: new content, band, untitled, unmodified.
    RadioDocument read;
    applyNewDocumentDefaults(read, bandOfIndex(1), "20270101");
    ws.doc = read;
    ws.snapshot = read;
    ws.band = bandOfIndex(1);
    ws.makeUntitled();
    ASSERT_TRUE(history.record(ws, {"Read from Radio", "从对讲机读取数据"}, ChangeScope::WholeDocument));

    ASSERT_TRUE(history.undo(ws));
    EXPECT_EQ(ws.doc, work);
    EXPECT_EQ(ws.band, bandOfIndex(0));
    EXPECT_EQ(ws.filePath, "/tmp/a.dat");
    EXPECT_FALSE(ws.untitled);
    EXPECT_FALSE(isUnchanged(ws)); // the unsaved work is unsaved again

    ASSERT_TRUE(history.redo(ws));
    EXPECT_EQ(ws.doc, read);
    EXPECT_EQ(ws.band, bandOfIndex(1));
    EXPECT_TRUE(ws.untitled);
    EXPECT_TRUE(isUnchanged(ws));

    // The band alone is a change too (a radio's band taken over).
    ws.band = bandOfIndex(0);
    ASSERT_TRUE(history.record(ws, {"Check Radio Band", "检查机器频段"}));
    history.undo(ws);
    EXPECT_EQ(ws.band, bandOfIndex(1));
}

TEST_F(UndoHistoryTest, KeepsTheNewestStepsUpToItsLimit) {
    UndoHistory small(100);
    small.reset(ws);
    for (int i = 1; i <= 130; ++i) {
        ws.doc.LocalInformation.Line1.setPadded(std::to_string(i));
        ASSERT_TRUE(small.record(ws, {std::to_string(i), std::to_string(i)}));
    }
    EXPECT_EQ(small.undoCount(), 100u);
    while (small.undo(ws)) {
    }
    EXPECT_EQ(ws.doc.LocalInformation.Line1.text(), "30"); // steps 1..30 fell out
    EXPECT_EQ(small.redoCount(), 100u);
    EXPECT_GE(UndoHistory::kDefaultLimit, 100u);
}

TEST_F(UndoHistoryTest, ACopiedSessionStartsWithoutHistory) {
    edit(7, "28.5");
    int told = 0;
    history.setChangedCallback([&] { ++told; });
    const UndoHistory copy = history;
    EXPECT_FALSE(copy.canUndo());
    history.undo(ws);
    EXPECT_EQ(told, 1);
}

} // namespace
} // namespace zt
