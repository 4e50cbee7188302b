// New documents, the modified test, opening and saving data files.
#include "document/band_table.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace zt {
namespace {

using test::ScriptedPrompter;
using test::TempDir;

// The whole file is read as raw bytes, so the tests can compare saved files byte by byte.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The given bytes replace any earlier content of the file, so the refusal cases can reuse one path
// for each spoiled copy.
void writeBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

VersionTable tableWith(std::vector<VersionPair> pairs) {
    VersionTable t;
    t.pairs = std::move(pairs);
    return t;
}

// dir is declared before paths, so the install paths can be built from the temp directory's path.
// SetUp makes every test start from a new document dated 20261212.
struct Fixture : ::testing::Test {
    TempDir dir;
    Workspace ws;
    InstallPaths paths{dir.path(), "V310"};
    VersionTable versions = tableWith({{"V310", "V310"}});

    void SetUp() override { startNewDocument(ws, paths, "20261212"); }
};

TEST_F(Fixture, NewDocumentHoldsTheDefaults) {
    const RadioDocument& d = ws.doc;
    EXPECT_EQ(d.Version.text(), "V310");
    // Each group's default channel 1 has a receive frequency of its own, with transmit equal to
    // receive.
    const char* first[] = {"28015000", "28145000", "28115000", "28085000", "28055000", "28025000"};
    for (int g = 0; g < kGroupCount; ++g) {
        EXPECT_EQ(d.GroupChannelCount[g], 1);
        const ChannelRecord& c = d.slot(g, 1);
        EXPECT_EQ(c.ChannelNumber, 1);
        EXPECT_EQ(c.RxFrequency.text(), first[g]);
        EXPECT_EQ(c.TxFrequency.text(), first[g]);
        EXPECT_EQ(c.Scan, 1);
        EXPECT_EQ(c.Echo, 1);
        EXPECT_EQ(c.Busy + c.HiCut + c.Plus10kHz + c.NbAnl + c.Rb, 0);
    }
    EXPECT_EQ(d.ModelInfo.SerialNumber.text(), "20261212");
    EXPECT_EQ(d.ModelInfo.VersionText.text(), "V3.10");
    EXPECT_EQ(d.ModelInfo.RadioTypeText.text(), "6351");
    EXPECT_EQ(d.ModelInfo.InfoMarker, 67);
    EXPECT_EQ(d.KeyAssignment.Pf1Function, 255);
    EXPECT_EQ(d.ScanSettings.LookBackTimeB, 51);
    EXPECT_EQ(d.DtmfSettings.IdCode.text(), "000");
    EXPECT_EQ(d.DtmfSettings.StunCode.bytes[0], '\0');
    EXPECT_EQ(d.FleetSyncSettings.DataTxDelay, 400);
    EXPECT_EQ(d.OptionSettings.TotIndex, 2);
    EXPECT_EQ(d.OptionSettings.SingleTone, 100);
    EXPECT_EQ(d.BacklightColor, 1);
    EXPECT_EQ(d.LocalInformation.Line1.bytes[0], '\0');
    // Line1 begins with a NUL yet its last byte is a space, so the default padding is not the same
    // through the field.
    EXPECT_EQ(d.LocalInformation.Line1.bytes[31], ' ');
    EXPECT_EQ(d.TestFreqCount, 6);
    const char* rx[] = {"155.05", "136.05", "173.95", "155", "155.2", "155.4"};
    const char* tx[] = {"155.1", "136.1", "173.9", "155", "155.2", "155.4"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(d.TestFrequencies[i].RxFrequency.text(), rx[i]);
        EXPECT_EQ(d.TestFrequencies[i].TxFrequency.text(), tx[i]);
        EXPECT_EQ(d.TestFrequencies[i].RxMark, 15);
    }
    // Only six test frequencies are filled, so entry 6 starts empty.
    EXPECT_EQ(d.TestFrequencies[6].RxFrequency.bytes[0], '\0');
    // A new document equals its snapshot, has no file yet, and carries the name "new.dat".
    EXPECT_TRUE(isUnchanged(ws));
    EXPECT_TRUE(ws.untitled);
    EXPECT_EQ(ws.filePath, "new.dat");
}

TEST_F(Fixture, ModifiedTestFollowsItsRules) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because each lambda below captures nothing and so
        // converts to one.
        void (*change)(RadioDocument&);
        bool unchanged;
    };
    const Case cases[] = {
        {"channel moved to another slot",
         [](RadioDocument& d) {
             d.GroupChannelCount[0] = 2;
             d.slot(0, 2) = d.slot(0, 1);
             d.slot(0, 2).ChannelNumber = 9;
             // After the swap, slot 1 holds a new channel 9 and slot 2 the old channel 1. A
             // channel was added, so the document counts as changed.
             std::swap(d.slot(0, 1), d.slot(0, 2));
         },
         false},
        {"fine offset", [](RadioDocument& d) { d.slot(2, 1).RxFineOffset = 50; }, true},
        {"carried section", [](RadioDocument& d) { d.ScanSettings.DropoutDelay = 99; }, true},
        {"current group", [](RadioDocument& d) { d.CurrentGroup = 4; }, true},
        {"switch", [](RadioDocument& d) { d.slot(3, 1).Rb = 1; }, false},
        {"option", [](RadioDocument& d) { d.OptionSettings.EmergencyChannel[2] = 1; }, false},
        {"backlight", [](RadioDocument& d) { d.BacklightColor = 4; }, false},
        {"local information", [](RadioDocument& d) { d.LocalInformation.Line2.setNulPadded("x"); }, false},
        {"serial", [](RadioDocument& d) { d.ModelInfo.SerialNumber.setPadded("1"); }, false},
    };
    for (const auto& c : cases) {
        Workspace w = ws;
        c.change(w.doc);
        EXPECT_EQ(isUnchanged(w), c.unchanged) << c.what;
    }
    // The same channel found in another slot counts as unchanged.
    Workspace w = ws;
    // Both the snapshot and the document get the same two channels, only in swapped slots. That
    // permutation alone must not count as a change.
    w.snapshot.GroupChannelCount[1] = w.doc.GroupChannelCount[1] = 2;
    w.snapshot.slot(1, 2) = w.snapshot.slot(1, 1);
    w.snapshot.slot(1, 2).ChannelNumber = 5;
    w.doc.slot(1, 1) = w.snapshot.slot(1, 2);
    w.doc.slot(1, 2) = w.snapshot.slot(1, 1);
    EXPECT_TRUE(isUnchanged(w));
}

TEST_F(Fixture, SaveThenOpenIsByteIdenticalAndUnmodified) {
    ScriptedPrompter prompter;
    ws.doc.LocalInformation.Line1.setNulPadded("Shop 42");
    ws.doc.ScanSettings.TxDwellTime = 7;
    const auto file = dir / "a.dat";
    ASSERT_TRUE(saveDataFile(file, ws, "V310", prompter));
    EXPECT_FALSE(ws.untitled);
    EXPECT_EQ(ws.filePath, file.string());
    const auto saved = fileBytes(file);
    // Every saved file has the fixed document size, the 14536 bytes named in the refusal messages
    // below.
    ASSERT_EQ(saved.size(), kDocumentSize);

    Workspace other;
    ASSERT_EQ(openDataFile(file, other, versions, "V310", prompter).outcome, OpenOutcome::Opened);
    EXPECT_TRUE(isUnchanged(other));
    EXPECT_EQ(other.doc, ws.doc);
    ASSERT_TRUE(saveDataFile(dir / "b.dat", other, "V310", prompter));
    // Saving the reopened document must give the same bytes, so open and save lose nothing between
    // them.
    EXPECT_EQ(fileBytes(dir / "b.dat"), saved);
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(Fixture, OpeningABand1FileSwitchesTheBand) {
    ScriptedPrompter prompter;
    ws.band = bandOfIndex(1);
    const auto file = dir / "b1.dat";
    ASSERT_TRUE(saveDataFile(file, ws, "V310", prompter));
    // The saved file carries the band index 1 at byte 13706, and opening the file reads the band
    // back from there.
    EXPECT_EQ(fileBytes(file)[13706], 1);
    Workspace w;
    ASSERT_EQ(openDataFile(file, w, versions, "V310", prompter).outcome, OpenOutcome::Opened);
    EXPECT_EQ(w.band.text, "25.615000 - 30.105000 MHz");
    EXPECT_EQ(w.band.low, 25'615'000);
}

TEST_F(Fixture, RefusedFilesChangeNothing) {
    ScriptedPrompter saver;
    const auto good = dir / "good.dat";
    ASSERT_TRUE(saveDataFile(good, ws, "V310", saver));
    const auto bytes = fileBytes(good);
    // Every case below checks that this edit, the snapshot and the file path are still in place
    // after the refusal.
    ws.doc.BacklightColor = 5; // an unsaved edit that must survive every refusal
    const RadioDocument before = ws.doc;
    const RadioDocument snapshotBefore = ws.snapshot;
    const std::string pathBefore = ws.filePath;

    struct Case {
        const char* what;
        std::vector<std::uint8_t> content;
        MessageId message;
        OpenOutcome outcome;
        const char* why = nullptr; // the reason on the second line, after the file's name
    };
    // Each spoiled copy starts from the bytes of a good save and changes just the bytes the case
    // names.
    auto with = [&](auto spoil) {
        auto b = bytes;
        spoil(b);
        return b;
    };
    const Case cases[] = {
        {"X310", with([](auto& b) { b[0] = 'X'; }), MessageId::UnknownDataFileVersion, OpenOutcome::UnknownVersion,
         "unknown version \"X310\""},
        {"V3a0", with([](auto& b) { b[2] = 'a'; }), MessageId::UnknownDataFileVersion, OpenOutcome::UnknownVersion,
         "unknown version \"V3a0\""},
        {"empty", {}, MessageId::UnknownDataFileVersion, OpenOutcome::UnknownVersion, "0 bytes, not 14536"},
        {"three bytes", {'V', '3', '1'}, MessageId::UnknownDataFileVersion, OpenOutcome::UnknownVersion,
         "3 bytes, not 14536"},
        {"a text", {'h', 'e', 'l', 'l', 'o', '\n'}, MessageId::UnknownDataFileVersion, OpenOutcome::UnknownVersion,
         "not a data file of this program"},
        {"V300", with([](auto& b) { b[2] = '0'; b[3] = '0'; }), MessageId::IncompatibleVersion,
         OpenOutcome::Incompatible},
        {"14548 bytes", with([](auto& b) { b.resize(14548); }), MessageId::NoSuchVersion, OpenOutcome::WrongSize,
         "14548 bytes, not 14536"},
        {"short", with([](auto& b) { b.resize(100); }), MessageId::NoSuchVersion, OpenOutcome::WrongSize,
         "100 bytes, not 14536"},
        // A file that breaks two rules is refused by the first of them: the
        // version before the size.
        {"X310, 14548 bytes", with([](auto& b) { b[0] = 'X'; b.resize(14548); }), MessageId::UnknownDataFileVersion,
         OpenOutcome::UnknownVersion, "not a data file of this program"},
        {"V300, 14548 bytes", with([](auto& b) { b[2] = '0'; b[3] = '0'; b.resize(14548); }),
         MessageId::IncompatibleVersion, OpenOutcome::Incompatible},
        {"V300, 100 bytes", with([](auto& b) { b[2] = '0'; b[3] = '0'; b.resize(100); }),
         MessageId::IncompatibleVersion, OpenOutcome::Incompatible},
        {"group 9", with([](auto& b) { b[4] = 9; }), MessageId::FileError, OpenOutcome::FileError},
        {"count 61", with([](auto& b) { b[6] = 61; }), MessageId::FileError, OpenOutcome::FileError},
        {"channel 0", with([](auto& b) { b[18] = 0; }), MessageId::FileError, OpenOutcome::FileError},
    };
    for (const auto& c : cases) {
        const auto file = dir / "bad.dat";
        writeBytes(file, c.content);
        ScriptedPrompter prompter;
        // Each case expects exactly its message and answers No, so no case may ask to start
        // another program.
        prompter.expect(c.message, Answer::No);
        const OpenResult r = openDataFile(file, ws, versions, "V310", prompter);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_FALSE(r.startOtherVersion) << c.what;
        EXPECT_EQ(prompter.problems(), "") << c.what;
        if (c.why)
            EXPECT_EQ(prompter.texts().at(0).substr(prompter.texts().at(0).find("\r\n") + 2),
                      file.string() + ": " + c.why + ".")
                << c.what;
        EXPECT_EQ(ws.doc, before) << c.what;
        EXPECT_EQ(ws.snapshot, snapshotBefore) << c.what;
        EXPECT_EQ(ws.filePath, pathBefore) << c.what;
    }
    ScriptedPrompter missing;
    // A missing file is reported as a file error and changes nothing either.
    missing.expect(MessageId::FileError);
    EXPECT_EQ(openDataFile(dir / "none.dat", ws, versions, "V310", missing).outcome, OpenOutcome::FileError);
    EXPECT_EQ(missing.problems(), "");
}

TEST_F(Fixture, IncompatibleFileOffersTheOtherProgram) {
    ScriptedPrompter prompter;
    const auto file = dir / "old.dat";
    ASSERT_TRUE(saveDataFile(file, ws, "V310", prompter));
    auto b = fileBytes(file);
    b[2] = '0';
    b[3] = '0';
    writeBytes(file, b);
    // Answering Yes sets startOtherVersion and hands back the file's version. The prompt writes
    // both versions with a dot, V3.00 and V3.10.
    prompter.expect(MessageId::IncompatibleVersion, Answer::Yes);
    const OpenResult r = openDataFile(file, ws, versions, "V310", prompter);
    EXPECT_TRUE(r.startOtherVersion);
    EXPECT_EQ(r.fileVersion, "V300");
    EXPECT_EQ(renderPrompt(prompter.asked().at(0), Language::English),
              "incompatible version. It may cause unknown error.To start the corresponding software version, or "
              "not?\r\nDataFile version is V3.00\r\nprogramming software is V3.10");
}

TEST_F(Fixture, SaveStampsTheProgramVersionAndItsModel) {
    ScriptedPrompter prompter;
    // Whatever version the document held, even a text ending in NULs, saving writes the program's
    // version. It also writes model code 6351 and the band code of the workspace's band.
    for (const char* held : {"V300", "X1\0\0"}) {
        SCOPED_TRACE(held);
        ws.doc.Version.bytes = {held[0], held[1], held[2], held[3]};
        ws.doc.ModelInfo.ModelCodeText.setNulPadded("9999");
        ws.band = bandOfIndex(1);
        const auto file = dir / "stamped.dat";
        ASSERT_TRUE(saveDataFile(file, ws, "V310", prompter));
        const auto bytes = fileBytes(file);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "V310");
        EXPECT_EQ(ws.doc.Version.text(), "V310");
        EXPECT_EQ(ws.doc.ModelInfo.ModelCodeText.text(), "6351");
        EXPECT_EQ(ws.doc.ModelInfo.BandCode, 1);
        // The save stamps the snapshot too, so the document stays unmodified.
        EXPECT_TRUE(isUnchanged(ws));
    }
    // A program of another version stamps its own.
    ASSERT_TRUE(saveDataFile(dir / "v300.dat", ws, "V300", prompter));
    EXPECT_EQ(fileBytes(dir / "v300.dat")[3], '0');
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(Fixture, FailedSaveKeepsTheOldFileAndTheModifiedState) {
    ScriptedPrompter ok;
    const auto file = dir / "keep.dat";
    ASSERT_TRUE(saveDataFile(file, ws, "V310", ok));
    const auto old = fileBytes(file);
    ws.doc.BacklightColor = 7;

    ScriptedPrompter prompter;
    prompter.expect(MessageId::FileError);
    // The folder is missing, so the save fails with NoSuchFolder. The document stays modified, it
    // keeps its old path, and the earlier file is untouched.
    EXPECT_EQ(saveDataFile(dir / "no-such-dir" / "x.dat", ws, "V310", prompter).problem, FileProblem::NoSuchFolder);
    EXPECT_EQ(prompter.problems(), "");
    EXPECT_EQ(renderPrompt(prompter.asked().at(0), Language::English),
              "file error.\r\nCannot write " + (dir / "no-such-dir" / "x.dat").string() + ": no such file or folder.");
    EXPECT_FALSE(isUnchanged(ws));
    EXPECT_EQ(ws.filePath, file.string());
    EXPECT_EQ(fileBytes(file), old);
}

TEST_F(Fixture, SaveAlwaysWritesTheProgramsModelCode) {
    ScriptedPrompter prompter;
    ws.doc.ModelInfo.ModelCodeText.setNulPadded("9999");
    // Both fields are set to another value first, so the test shows that a save writes 6351 into
    // both.
    ws.doc.ModelInfo.RadioTypeText.setNulPadded("9999");
    const auto file = dir / "m.dat";
    ASSERT_TRUE(saveDataFile(file, ws, "V310", prompter));
    Workspace w;
    ASSERT_EQ(openDataFile(file, w, versions, "V310", prompter).outcome, OpenOutcome::Opened);
    EXPECT_EQ(w.doc.ModelInfo.ModelCodeText.text(), "6351");
    EXPECT_EQ(w.doc.ModelInfo.RadioTypeText.text(), "6351");
}

TEST_F(Fixture, UnreadableTemplatesLeaveDocumentAndSnapshot) {
    ScriptedPrompter prompter;
    ws.doc.BacklightColor = 3;
    const Workspace before = ws;
    const auto shortFile = dir / "short.dat";
    writeBytes(shortFile, std::vector<std::uint8_t>(100, 0));
    // The comma saves t.dat first and then reads it. Restoring ws afterwards undoes what the save
    // changed, such as the path and the snapshot.
    auto bad = fileBytes((saveDataFile(dir / "t.dat", ws, "V310", prompter), dir / "t.dat"));
    ws = before;
    // A channel count of 70 is more than the 60 a group can hold, so this copy of a good save
    // cannot be loaded.
    bad[6] = 70;
    writeBytes(dir / "bad.dat", bad);
    // A missing file, a short file and a bad count must each fail and leave both the document and
    // the snapshot as they were.
    for (const auto& p : {dir / "missing.dat", shortFile, dir / "bad.dat"}) {
        EXPECT_FALSE(loadTemplate(p, ws)) << p;
        EXPECT_EQ(ws.doc, before.doc);
        EXPECT_EQ(ws.snapshot, before.snapshot);
    }
}

TEST_F(Fixture, ANewDocumentFromTheTemplateIsDatedToday) {
    // A template as shipped: stored with a serial number of its own.
    RadioDocument shipped = ws.doc;
    shipped.ModelInfo.SerialNumber.setPadded("00000000");
    shipped.LocalInformation.Line1.setNulPadded("TEMPLATE");
    std::filesystem::create_directories(paths.templateFile(0).parent_path());
    // The template's own serial number is replaced by the day's date when a new document is made
    // from it, while the rest of its content is kept.
    ASSERT_TRUE(writeRecordFile(paths.templateFile(0), shipped));

    // The new document takes Line1 from template 0 and the serial from the given date, and its
    // snapshot matches it.
    startNewDocument(ws, paths, "20270102");
    EXPECT_EQ(ws.doc.LocalInformation.Line1.text(), "TEMPLATE");
    EXPECT_EQ(ws.doc.ModelInfo.SerialNumber.text(), "20270102");
    EXPECT_TRUE(isUnchanged(ws));

    // LoadNewDoc later on: the date of that day, the document unmodified.
    ws.doc.BacklightColor = 5;
    // Loading the template again drops the unsaved backlight edit and restamps the date, leaving
    // the document unmodified.
    EXPECT_TRUE(loadNewDocumentTemplate(ws, paths, "20270311"));
    EXPECT_EQ(ws.doc.ModelInfo.SerialNumber.text(), "20270311");
    EXPECT_EQ(ws.doc.BacklightColor, shipped.BacklightColor);
    EXPECT_TRUE(isUnchanged(ws));

    // Without a template nothing changes, the date included.
    std::filesystem::remove(paths.templateFile(0));
    ws.doc.BacklightColor = 5;
    const Workspace before = ws;
    EXPECT_FALSE(loadNewDocumentTemplate(ws, paths, "20271231"));
    EXPECT_EQ(ws.doc, before.doc);
    EXPECT_EQ(ws.snapshot, before.snapshot);
}

TEST(BandTable, BandFromTextAndIndexes) {
    struct Case {
        const char* text;
        Hertz low, high;
    };
    // The text splits at the dash into low and high values in MHz, and the text itself is kept
    // unchanged. A side that does not parse falls back to 100 MHz for low or 500 MHz for high.
    // Without a dash, both fall back.
    const Case cases[] = {
        {"28.000000 - 29.700000 MHz", 28'000'000, 29'700'000},
        {"25.615000 - 30.105000 MHz", 25'615'000, 30'105'000},
        {"25.615000 - 30.105000MHz", 25'615'000, 30'105'000},
        {"no dash here", 100'000'000, 500'000'000},
        {"abc - 29.7 MHz", 100'000'000, 29'700'000},
        {"28 - xyz MHz", 28'000'000, 500'000'000},
    };
    for (const auto& c : cases) {
        const Band b = bandFromText(c.text);
        EXPECT_EQ(b.text, c.text);
        EXPECT_EQ(b.low, c.low) << c.text;
        EXPECT_EQ(b.high, c.high) << c.text;
    }
    EXPECT_EQ(bandOfIndex(1).index(), 1);
    // An index with no band gives a default Band.
    EXPECT_EQ(bandOfIndex(5), Band{});
    EXPECT_EQ(bandIndexOf("25.615000 - 30.105000 MHz"), 1);
    // The band text must match exactly, so a trailing space gives index 0.
    EXPECT_EQ(bandIndexOf("25.615000 - 30.105000 MHz "), 0);
    EXPECT_EQ(bandTextOf(7), "28.000000 - 29.700000 MHz");
    EXPECT_EQ(modelNumberOf("x"), 248);
    EXPECT_EQ(modelCodeOf(1, 3), "6351");
}

} // namespace
} // namespace zt
