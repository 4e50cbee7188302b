// Channel lists as CSV: export and import agree, the generic column set
// imports into a group, and every faulty row is reported and left out.
#include "channels/channel_csv.h"
#include "channels/channel_store.h"
#include "channels/csv_import_report.h"
#include "document/stored_frequency.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using test::ScriptedPrompter;

class CsvTest : public ::testing::Test {
protected:
    void SetUp() override { applyNewDocumentDefaults(doc, ws.band, "20261212"); }
    void add(int g, int n, const char* rx, const char* tx = nullptr) {
        doc.CurrentGroup = static_cast<std::int16_t>(g);
        ASSERT_EQ(setChannelField(ws, prompter, n, kFieldRxFrequency, rx), ChannelChange::Created);
        if (tx) setChannelField(ws, prompter, n, kFieldTxFrequency, tx);
        doc.CurrentGroup = 0;
    }
    std::string lines(const std::vector<CsvLineReport>& reports) const {
        std::string out;
        for (const auto& r : reports) out += std::to_string(r.line) + ": " + r.text + "\n";
        return out;
    }
    Workspace ws;
    RadioDocument& doc = ws.doc;
    ScriptedPrompter prompter;
};

// The export keeps every switch and both frequencies, and the import rebuilds every group from the
// list. Only then can each slot of the fresh document equal the same slot of this one.
TEST_F(CsvTest, ExportThenImportGivesTheSameChannels) {
    // Groups B and E get channels besides the default channel 1 that every group holds, so the
    // list spans more than one group.
    add(1, 7, "28.5", "28.6");
    add(1, 3, "29.7", "28.0");
    add(5, 60, "28.12345");
    // setChannelField acts on the current group, so the switches below land on channels B07, B03
    // and B01.
    doc.CurrentGroup = 1;
    setChannelField(ws, prompter, 7, kFieldScan, 0);
    setChannelField(ws, prompter, 7, kFieldBusy, 1);
    setChannelField(ws, prompter, 3, kFieldRb, 1);
    // Channel 1 of group B is the default channel. Clearing its Echo checks that a switch on a
    // channel made by the defaults survives the round trip too.
    setChannelField(ws, prompter, 1, kFieldEcho, 0);
    doc.CurrentGroup = 0;
    setEmergencyChannel(doc, 1, 7);

    const std::string csv = exportChannelsCsv(doc, ws.band, prompter);
    EXPECT_TRUE(csv.starts_with(std::string(kCsvHeader) + "\r\n"));
    // Location 67 is 60 × 1 + 7, that is channel B07. Duplex "+" with offset 0.100000 comes from
    // transmit 28.6 minus receive 28.5. "S" marks Scan 0. After the group letter and channel
    // number come Busy 1 and Echo 1, then HiCut, Plus10kHz, NbAnl and Rb.
    EXPECT_NE(csv.find("\r\n67,B07,28.500000,+,0.100000,S,,B,7,1,1,0,0,0,0\r\n"), std::string::npos) << csv;
    // Transmit 28.0 lies below receive 29.7, so the row gives duplex "-" with offset 1.700000. Rb
    // 1 is the last column.
    EXPECT_NE(csv.find("\r\n63,B03,29.700000,-,1.700000,,,B,3,0,1,0,0,0,1\r\n"), std::string::npos) << csv;

    Workspace freshWs;
    RadioDocument& fresh = freshWs.doc;
    applyNewDocumentDefaults(fresh, freshWs.band, "20261212");
    // The last argument is the group for rows without group columns. This list carries Group and
    // Channel columns, so each row names its own group.
    const CsvImportResult r = importChannelsCsv(csv, freshWs, Language::English, 0);
    EXPECT_TRUE(r.usable);
    EXPECT_EQ(lines(r.rejected) + lines(r.adjusted), "");
    // All six groups are rebuilt, because each still holds at least its default channel and so
    // appears in the export.
    EXPECT_EQ(r.groupsRebuilt.size(), 6u);
    EXPECT_EQ(fresh.GroupChannelCount, doc.GroupChannelCount);
    for (int g = 0; g < kGroupCount; ++g)
        for (int s = 1; s <= doc.GroupChannelCount[g]; ++s) EXPECT_EQ(fresh.slot(g, s), doc.slot(g, s)) << g << "/" << s;
    EXPECT_EQ(fresh.OptionSettings.EmergencyChannel[1], 0); // not part of the list
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(CsvTest, GenericColumnsImportIntoTheChosenGroup) {
    const RadioDocument before = doc;
    const std::string csv =
        "\xEF\xBB\xBF"
        "Location,Name,Frequency,Duplex,Offset,Skip,Comment\r\n"
        "# a comment line\r\n"
        "1,\"Club, net\",28.015,,0.000000,,\r\n"       // 3
        "2,Relay,29.62,-,0.1,S,\"said \"\"hi\"\"\r\nthere\"\r\n" // 4 (and 5)
        "3,Low,27.5,,0,,\r\n"                            // 6: out of band
        "4,Bad,28..5,,0,,\r\n"                           // 7: not a number
        "5,Grid,28.000015,,0,P,\r\n"                     // 8: snapped
        "6,Split,28.3,split,29.9,,\r\n"                  // 9: transmit clamped
        "1,Again,28.4,,0,,\r\n"                          // 10: duplicate
        "7,Odd,28.4,x,0,,\r\n"                           // 11: bad duplex
        "8,Short,28.4\r\n"                               // 12: missing columns
        "9,Empty,,,,,\r\n"                               // 13: empty memory, skipped
        "400,Far,28.4,,0,,\r\n";                         // 14: no such location
    const CsvImportResult r = importChannelsCsv(csv, ws, Language::English, 1);
    ASSERT_TRUE(r.usable) << r.error;
    EXPECT_TRUE(r.unknownColumns.empty());
    EXPECT_EQ(lines(r.rejected), "6: Frequency 27.5: Frequency is out of range.\n"
                                 "7: Frequency \"28..5\" is not a number\n"
                                 "10: channel B01 is already given on line 3\n"
                                 "11: Duplex \"x\" is not one of \"\", +, -, split, off\n"
                                 "12: 3 columns, the header has 7\n"
                                 "14: Location 400 is outside 1..360\n");
    // 28.000015 is stored 5 Hz lower. 29.9 is above the band, so it is stored at 29.7, the upper
    // band edge also used in the paste test below.
    EXPECT_EQ(lines(r.adjusted), "8: receive 28.000015 stored as 28.000010\n"
                                 "9: transmit 29.900000 stored as 29.700000\n");
    // Only locations 1, 2, 5 and 6 are taken. The empty memory at location 9 is skipped without a
    // report, and the group's default channel is dropped because the group is rebuilt.
    ASSERT_EQ(doc.GroupChannelCount[1], 4);
    const struct {
        int n;
        const char* rx;
        const char* tx;
        int scan;
    } expected[] = {{1, "28015000", "28015000", 1}, {2, "29620000", "29520000", 0}, {5, "28000010", "28000010", 1},
                    {6, "28300000", "29700000", 1}};
    for (int s = 1; s <= 4; ++s) {
        const ChannelRecord& c = doc.slot(1, s);
        EXPECT_EQ(c.ChannelNumber, expected[s - 1].n);
        EXPECT_EQ(c.RxFrequency.text(), expected[s - 1].rx);
        EXPECT_EQ(c.TxFrequency.text(), expected[s - 1].tx);
        EXPECT_EQ(c.Scan, expected[s - 1].scan);
        EXPECT_EQ(c.Echo, 1);
    }
    for (int g : {0, 2, 3, 4, 5}) EXPECT_EQ(doc.Channels[g], before.Channels[g]);
}

TEST_F(CsvTest, AGroupWithoutUsableRowsKeepsItsChannels) {
    // Group C then holds its default channel 1 and channel 9, which is why its count stays 2 after
    // the import.
    add(2, 9, "28.9");
    const RadioDocument before = doc;
    // The file has Group and Channel columns, so Location does not place the rows. The three
    // rejected rows name C and D, and only the last row, E03, is taken.
    const std::string csv = "Location,Frequency,Mode,Group,Channel,Busy,Tone\n"
                            "1,30.5,FM,C,4,0,\n"   // out of band
                            "2,28.5,FM,C,5,2,\n"   // bad switch
                            "1,28.25,FM,D,70,0,\n" // bad channel
                            "3,28.4,FM,E,3,1,\n";
    const CsvImportResult r = importChannelsCsv(csv, ws, Language::English, 0);
    EXPECT_EQ(r.unknownColumns, (std::vector<std::string>{"Mode", "Tone"}));
    // Group C is named only by rejected rows, so it is kept whole instead of being emptied.
    EXPECT_EQ(r.groupsKept, std::vector<int>{2});
    EXPECT_EQ(r.groupsRebuilt, std::vector<int>{4});
    EXPECT_EQ(r.rejected.size(), 3u) << lines(r.rejected);
    EXPECT_EQ(doc.Channels[2], before.Channels[2]);
    EXPECT_EQ(doc.GroupChannelCount[2], 2);
    EXPECT_EQ(doc.Channels[3], before.Channels[3]); // named by no taken row: untouched
    // Group E is rebuilt from the list alone, so its default channel 1 is gone and only E03
    // remains.
    ASSERT_EQ(doc.GroupChannelCount[4], 1);
    EXPECT_EQ(doc.slot(4, 1).ChannelNumber, 3);
    EXPECT_EQ(doc.slot(4, 1).Busy, 1);
}

TEST_F(CsvTest, AListNumberedFromZeroImportsWhole) {
    // As the multi-radio programmer writes it: 62 memories from location 0.
    std::string csv = "Location,Name,Frequency,Duplex,Offset,Skip,Comment,Mode\r\n";
    for (int l = 0; l < 62; ++l) {
        const std::string name = l == 0 ? "Home" : l == 1 ? "A02" : "";
        // Receive runs 28.100000, 28.105000, … in 5 kHz steps. Only location 2 has a comment and
        // only locations 0 and 1 have names, which gives the counts checked below.
        csv += std::to_string(l) + "," + name + "," + formatMegahertz(28'100'000 + 5'000 * l) + ",,0.000000,," +
               (l == 2 ? "club net" : "") + ",FM\r\n";
    }
    csv += "360,Far,28.5,,0,,,FM\r\n";
    const CsvImportResult r = importChannelsCsv(csv, ws, Language::English, 0);
    ASSERT_TRUE(r.usable) << r.error;
    EXPECT_EQ(lines(r.rejected), "64: Location 360 is outside 0..359\n");
    EXPECT_EQ(r.unknownColumns, std::vector<std::string>{"Mode"});
    ASSERT_EQ(doc.GroupChannelCount[0], 60);
    ASSERT_EQ(doc.GroupChannelCount[1], 2);
    for (int l = 0; l < 62; ++l) {
        // Shifted location l becomes channel l + 1, split into 60 per group. For example, l = 61
        // gives slot 2 of group B, channel 2.
        const ChannelRecord& c = doc.slot(l / 60, l % 60 + 1);
        EXPECT_EQ(c.ChannelNumber, l % 60 + 1) << l;
        EXPECT_EQ(c.RxFrequency.text(), std::to_string(28'100'000 + 5'000 * l)) << l;
    }
    // Only "Home" counts as a dropped name.
    EXPECT_EQ(r.namesNotKept, 1); // "A02" is the channel's own name
    EXPECT_EQ(r.commentsNotKept, 1);
    EXPECT_EQ(csvImportSummary(r, Language::English),
              (std::vector<std::string>{"locations 0..61 taken as channels 1..62",
                                        "1 row: Name not kept (the radio stores no channel names)",
                                        "1 row: Comment not kept (the radio stores no comments)"}));
    EXPECT_EQ(csvImportSummary(r, Language::Chinese).front(), "位置 0..61 作为信道 1..62");
}

// An empty memory at location 0 still counts for the shift, so location 1 becomes channel 2. With
// Group or Channel columns, location 0 is never shifted. With an explicit A5, the next row falls
// back to location 1, which is A01. Slots follow row order, so the result is {5, 1}.
TEST_F(CsvTest, OnlyAListWithoutGroupColumnsFromLocationZeroIsShifted) {
    const struct {
        const char* csv;
        bool shifted;
        std::vector<int> channels; // of group A, in slot order
    } cases[] = {
        {"Location,Frequency\n0,28.1\n1,28.2\n", true, {1, 2}},
        {"Location,Frequency\n0,\n1,28.2\n", true, {2}}, // an empty memory numbers the list too
        {"Location,Frequency\n1,28.1\n2,28.2\n", false, {1, 2}},
        {"Location,Frequency,Group,Channel\n0,28.1,A,5\n1,28.2,,\n", false, {5, 1}},
        {"Location,Frequency,Channel\n0,28.1,7\n", false, {1}}, // refused as before: no group for location 0
    };
    for (const auto& c : cases) {
        // Each case imports into its own copy of the fixture's workspace, so no case sees
        // another's channels. d reads that copy.
        Workspace w = ws;
        const RadioDocument& d = w.doc;
        const CsvImportResult r = importChannelsCsv(c.csv, w, Language::English, 0);
        EXPECT_EQ(r.shiftedLocations.has_value(), c.shifted) << c.csv;
        // Only a shift adds summary lines here, because none of these lists has a name or a
        // comment.
        EXPECT_EQ(csvImportSummary(r, Language::English).empty(), !c.shifted) << c.csv;
        std::vector<int> got;
        for (int s = 1; s <= d.GroupChannelCount[0]; ++s) got.push_back(d.slot(0, s).ChannelNumber);
        EXPECT_EQ(got, c.channels) << c.csv << lines(r.rejected);
    }
}

TEST_F(CsvTest, LocationsCoverEveryChannelOfEveryGroup) {
    const struct {
        int location;
        int group, channel; // -1: refused
    } cases[] = {{1, 0, 1}, {60, 0, 60}, {61, 1, 1}, {301, 5, 1}, {360, 5, 60}, {361, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        Workspace w = ws;
        const std::string csv = "Location,Frequency\n" + std::to_string(c.location) + ",28.5\n";
        const CsvImportResult r = importChannelsCsv(csv, w, Language::English, 0);
        if (c.group < 0) {
            EXPECT_EQ(lines(r.rejected), "2: Location 361 is outside 1..360\n");
            // A refused row leaves the whole document as it was, including group A's default
            // channel.
            EXPECT_EQ(w.doc, ws.doc);
            continue;
        }
        EXPECT_EQ(lines(r.rejected), "");
        EXPECT_EQ(r.groupsRebuilt, std::vector<int>{c.group});
        ASSERT_EQ(w.doc.GroupChannelCount[c.group], 1);
        EXPECT_EQ(w.doc.slot(c.group, 1).ChannelNumber, c.channel);
        EXPECT_EQ(w.doc.slot(c.group, 1).RxFrequency.text(), "28500000");
    }
}

TEST_F(CsvTest, UnusableFilesChangeNothing) {
    const RadioDocument before = doc;
    // The three files are an empty text, a header without a Frequency column, and a comment line
    // alone. None of them has a usable header and rows.
    for (const char* csv : {"", "Location,Name,Comment\r\n1,x,\r\n", "# only a comment\n"}) {
        const CsvImportResult r = importChannelsCsv(csv, ws, Language::English, 0);
        EXPECT_FALSE(r.usable) << csv;
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_EQ(doc, before);
    const CsvImportResult r = importChannelsCsv("Location,Frequency\n1,\"28.5\n", ws, Language::English, 0);
    EXPECT_EQ(lines(r.rejected), "2: malformed quoting\n");
    EXPECT_EQ(r.groupsKept, std::vector<int>{});
}

TEST_F(CsvTest, CopiedRowsPasteIntoAnotherGroupKeepingTheirDistances) {
    add(0, 3, "28.3", "28.4");
    add(0, 5, "28.5");
    doc.CurrentGroup = 0;
    setChannelField(ws, prompter, 5, kFieldScan, 0);
    setChannelField(ws, prompter, 5, kFieldNbAnl, 1);
    // Channel 4 does not exist, so only rows for A03 and A05 are written. The tab separator gives
    // text in the form a spreadsheet copy holds.
    const std::string rows = exportChannelRows(doc, 0, {3, 4, 5}, ws.band, prompter, '\t');
    EXPECT_EQ(rows, "Location\tName\tFrequency\tDuplex\tOffset\tSkip\tComment\tGroup\tChannel\tBusy\tEcho\tHiCut\t"
                    "Plus10kHz\tNbAnl\tRb\r\n"
                    "3\tA03\t28.300000\t+\t0.100000\t\t\tA\t3\t0\t1\t0\t0\t0\t0\r\n"
                    "5\tA05\t28.500000\t\t0.000000\tS\t\tA\t5\t0\t1\t0\t0\t1\t0\r\n");

    add(2, 10, "29.0"); // overwritten by the first row
    add(2, 11, "29.1"); // between the rows: kept
    doc.CurrentGroup = 2;
    // The first row's channel 3 lands on channel 10 of the current group C. Channel 5 keeps its
    // distance of 2 and lands on 12, and channel 11 lies between them untouched.
    const ChannelPasteResult r = pasteChannels(rows, ws, Language::English, 10);
    ASSERT_TRUE(r.usable) << r.error;
    EXPECT_EQ(lines(r.rejected) + lines(r.adjusted), "");
    EXPECT_EQ(r.pasted, (std::vector<int>{10, 12}));
    const ChannelRecord* c10 = findChannel(doc, 2, 10);
    const ChannelRecord* c12 = findChannel(doc, 2, 12);
    ASSERT_TRUE(c10 && c12);
    EXPECT_EQ(c10->RxFrequency.text(), "28300000");
    EXPECT_EQ(c10->TxFrequency.text(), "28400000");
    EXPECT_EQ(c12->Scan, 0);
    EXPECT_EQ(c12->NbAnl, 1);
    EXPECT_EQ(findChannel(doc, 2, 11)->RxFrequency.text(), "29100000");
    // Group C holds its default channel 1, then 10, 11 and 12.
    EXPECT_EQ(doc.GroupChannelCount[2], 4);
    EXPECT_EQ(doc.GroupChannelCount[0], 3); // the copied group is as it was
    EXPECT_EQ(prompter.problems(), "");
}

TEST_F(CsvTest, PastedCellsThatBreakARuleAreReportedAndLeftOut) {
    add(0, 58, "28.58");
    const RadioDocument before = doc;
    const std::string text = "Location,Frequency,Duplex,Offset\n"
                             "1,28.1,,0\n"     // 2: to channel 57
                             "2,31,,0\n"       // 3: out of the band: channel 58 kept
                             "3,28.3,split,31\n" // 4: transmit moved to the band limit
                             "4,28.4,,0\n"     // 5: channel 60
                             "5,28.5,,0\n";    // 6: past channel 60
    // Pasting at 57 puts locations 1..5 on channels 57..61. Row 3 is refused, so the existing A58
    // is kept. Channel 61 does not exist.
    const ChannelPasteResult r = pasteChannels(text, ws, Language::English, 57);
    EXPECT_EQ(lines(r.rejected), "3: Frequency 31: Frequency is out of range.\n"
                                 "6: channel A61 would lie outside 1..60\n");
    // Transmit 31 is stored at the band edge 29.7, and the row is still pasted as channel 59.
    EXPECT_EQ(lines(r.adjusted), "4: transmit 31.000000 stored as 29.700000\n");
    EXPECT_EQ(r.pasted, (std::vector<int>{57, 59, 60}));
    EXPECT_EQ(findChannel(doc, 0, 58)->RxFrequency.text(), "28580000");
    EXPECT_EQ(findChannel(doc, 0, 59)->TxFrequency.text(), "29700000");
    // The same paste again shows that the report text follows the chosen language.
    const ChannelPasteResult zh = pasteChannels(text, ws, Language::Chinese, 57);
    EXPECT_EQ(zh.rejected.front().text, "频率 31：频率超出范围。");

    // An empty text, bare numbers without a header, and a header without Location are all refused
    // outright. Each check uses a copy that must stay equal to the workspace.
    for (const char* notAList : {"", "28.5\n28.6\n", "Name,Frequency\nx,28.1\n"}) {
        Workspace w = ws;
        const ChannelPasteResult bad = pasteChannels(notAList, w, Language::English, 1);
        EXPECT_FALSE(bad.usable) << notAList;
        EXPECT_FALSE(bad.error.empty());
        EXPECT_EQ(w.doc, ws.doc);
    }
    // The first paste did change the document, so the equal checks above are not trivially met.
    EXPECT_NE(doc, before);
}

} // namespace
} // namespace zt
