// The File menu's commands: the save question, Open, Save and Initial Setting.
#include "app/file_commands.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zt {
namespace {

using test::FakeFileDialogs;
using test::ScriptedPrompter;
using test::TempDir;

struct FakeHost : FileCommandHost {
    int closedAll = 0, replaced = 0, newDocs = 0;
    std::vector<std::string> switchedTo;
    void closeAllEditors() override { ++closedAll; }
    void loadNewDoc() override { ++newDocs; }
    void documentReplaced() override { ++replaced; }
    void refreshTitle() override {}
    bool switchToProgramFor(const std::string& v) override {
        switchedTo.push_back(v);
        return true;
    }
};

struct FileCommandsTest : ::testing::Test {
    TempDir dir;
    Session s;
    ScriptedPrompter prompter;
    FakeFileDialogs dialogs;
    FakeHost host;
    FileCommands files{s, prompter, dialogs, host};

    void SetUp() override {
        s.paths = InstallPaths{dir.path(), "V310"};
        s.versions.pairs = {{"V310", "V310"}, {"V300", "V300"}};
        startNewDocument(s.ws, s.paths, "20261212");
    }
    void modify() { s.ws.doc.LocalInformation.Line1.setPadded("changed"); }
    std::string path(const char* name) const { return (dir / name).string(); }
    void writeFile(const std::string& p, const char* version) {
        RadioDocument d = s.ws.doc;
        d.Version.setPadded(version);
        ASSERT_TRUE(writeRecordFile(p, d));
    }
};

TEST_F(FileCommandsTest, SaveQuestionGoesOnOnlyOnceTheSaveCompleted) {
    struct Case {
        const char* what;
        bool named;                       // the document has a file of its own
        std::optional<std::string> saveAs; // the save dialog's answer when untitled
        bool writable;                    // the target can be written
        bool goesOn;
    };
    const Case cases[] = {
        {"untitled, save dialog cancelled", false, std::nullopt, true, false},
        {"untitled, saved under a name", false, "saved.dat", true, true},
        {"untitled, write fails", false, "no-dir/x.dat", false, false},
        {"named, written in place", true, std::nullopt, true, true},
        {"named, write fails", true, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompter ask;
        FakeFileDialogs dlg;
        FileCommands cmds{s, ask, dlg, host};
        startNewDocument(s.ws, s.paths, "20261212");
        if (c.named) {
            s.ws.untitled = false;
            s.ws.filePath = path(c.writable ? "named.dat" : "no-dir/named.dat");
        }
        if (c.saveAs) dlg.saves.push_back(path(c.saveAs->c_str()));
        const std::string pathBefore = s.ws.filePath;
        modify();
        ask.expect(MessageId::SavePrompt, Answer::Yes);
        if (!c.writable) ask.expect(MessageId::FileError);

        EXPECT_EQ(cmds.offerSave(), c.goesOn);
        EXPECT_EQ(ask.problems(), "");
        EXPECT_EQ(isUnchanged(s.ws), c.goesOn);
        if (!c.goesOn) EXPECT_EQ(s.ws.filePath, pathBefore);
        if (c.goesOn && c.saveAs) EXPECT_EQ(s.ws.filePath, path(c.saveAs->c_str()));
    }
}

TEST_F(FileCommandsTest, OpenAsksFirstAndStopsWhenTheSaveDidNotHappen) {
    modify();
    prompter.expect(MessageId::SavePrompt, Answer::Cancel);
    files.open();
    prompter.expect(MessageId::SavePrompt, Answer::Yes); // untitled: the save dialog is cancelled
    files.open();
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(dialogs.openAsked, 0);
    EXPECT_EQ(host.closedAll, 0);
    EXPECT_FALSE(isUnchanged(s.ws));
}

TEST_F(FileCommandsTest, RefusedOpenKeepsTheDocumentAndItsPath) {
    writeFile(path("mine.dat"), "V310");
    dialogs.opens = {path("mine.dat")};
    files.open();
    ASSERT_EQ(s.ws.filePath, path("mine.dat"));
    const RadioDocument before = s.ws.doc;

    std::ofstream(path("junk.dat")) << "X310 not a data file";
    dialogs.opens = {path("junk.dat"), path("missing.dat")};
    prompter.expect(MessageId::UnknownDataFileVersion);
    files.open();
    prompter.expect(MessageId::FileError);
    files.open();
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(s.ws.filePath, path("mine.dat"));
    EXPECT_FALSE(s.ws.untitled);
    EXPECT_EQ(s.ws.doc, before);
    EXPECT_EQ(host.replaced, 1); // only the first open replaced the document
}

TEST_F(FileCommandsTest, FileOfAnotherVersionStartsThatProgramWithoutAskingTwice) {
    writeFile(path("old.dat"), "V290");
    s.versions.pairs.push_back({"V300", "V290"});
    modify();
    dialogs.opens = {path("old.dat")};
    prompter.expect(MessageId::SavePrompt, Answer::No);
    prompter.expect(MessageId::IncompatibleVersion, Answer::Yes);
    files.open();
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(host.switchedTo, std::vector<std::string>{"V290"});
    EXPECT_EQ(s.ws.filePath, "new.dat");

    dialogs.opens = {path("old.dat")};
    prompter.expect(MessageId::SavePrompt, Answer::No);
    prompter.expect(MessageId::IncompatibleVersion, Answer::No);
    files.open();
    EXPECT_EQ(host.switchedTo.size(), 1u);
}

TEST_F(FileCommandsTest, SaveOfANamedDocumentAsksToOverwriteThatFile) {
    writeFile(path("mine.dat"), "V310");
    dialogs.opens = {path("mine.dat")};
    files.open();
    modify();
    prompter.expect(MessageId::OverwriteFile, Answer::Cancel);
    EXPECT_FALSE(files.save());
    EXPECT_FALSE(isUnchanged(s.ws));
    prompter.expect(MessageId::OverwriteFile, Answer::Ok);
    EXPECT_TRUE(files.save());
    EXPECT_TRUE(isUnchanged(s.ws));
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(prompter.asked().at(0).args, std::vector<std::string>{"mine.dat"});
    EXPECT_EQ(prompter.asked().at(0).icon, Icon::Question);
    EXPECT_TRUE(dialogs.proposed.empty());
}

TEST_F(FileCommandsTest, InitialSettingLoadsTheBandsFileOrChangesNothing) {
    modify();
    const RadioDocument edited = s.ws.doc;
    prompter.expect(MessageId::FileError);
    files.initialSetting();
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(s.ws.doc, edited);
    EXPECT_FALSE(isUnchanged(s.ws));
    EXPECT_EQ(host.closedAll, 0);

    std::filesystem::create_directories(s.paths.initialSettingsFile(0).parent_path());
    RadioDocument initial = s.ws.doc;
    initial.LocalInformation.Line2.setPadded("initial");
    initial.Version.setPadded("V310");
    ASSERT_TRUE(writeRecordFile(s.paths.initialSettingsFile(0), initial));
    s.ws.filePath = "kept.dat";
    files.initialSetting();
    EXPECT_EQ(s.ws.doc.LocalInformation.Line2.text(), "initial");
    EXPECT_TRUE(isUnchanged(s.ws));
    EXPECT_EQ(s.ws.filePath, "kept.dat");
    EXPECT_TRUE(s.ws.untitled);
    EXPECT_EQ(host.closedAll, 1);
    EXPECT_EQ(host.replaced, 1);
}

} // namespace
} // namespace zt
