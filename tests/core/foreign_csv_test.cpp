// Channel lists of other programs, read from fixtures written by hand after
// the column lists of each form, and the ready-made lists shipped with the
// program: what lands in the group, and what the report says was left out.
#include "base/file_io.h"
#include "channels/channel_csv.h"
#include "channels/csv_import_report.h"
#include "channels/channel_store.h"
#include "channels/foreign_csv.h"
#include "channels/ready_lists.h"
#include "document/document_defaults.h"
#include "document/stored_frequency.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zt {
namespace {

const std::filesystem::path kSource = ZT_SOURCE_DIR;

std::string contentOf(const std::filesystem::path& path) {
    const FileRead read = readRegularFile(path, 1 << 20);
    EXPECT_TRUE(read.status) << path;
    return read.bytes;
}

std::string fixture(const std::string& name) { return contentOf(kSource / "tests/fixtures/foreign" / name); }

/// Group g as "number:rx/tx" in MHz as stored, slot order, "S" for scan off.
std::string groupText(const RadioDocument& doc, int g) {
    std::string out;
    for (int s = 1; s <= doc.GroupChannelCount[g]; ++s) {
        const ChannelRecord& c = doc.slot(g, s);
        out += (out.empty() ? "" : " ") + std::to_string(c.ChannelNumber) + ":" + c.RxFrequency.text() + "/" +
               c.TxFrequency.text() + (c.Scan ? "" : "S");
    }
    return out;
}

std::string report(const CsvImportResult& r, Language l) {
    std::string out;
    for (const std::string& line : csvImportSummary(r, l)) out += line + "\n";
    for (const std::string& line : csvLineReports(r.rejected, r.adjusted, l)) out += line + "\n";
    return out;
}

class ForeignCsvTest : public ::testing::Test {
protected:
    void SetUp() override { applyNewDocumentDefaults(ws.doc, ws.band, "20261212"); }
    Workspace ws;
};

TEST_F(ForeignCsvTest, CommercialProgrammerListGoesIntoTheGroupWithWhatItLeftOut) {
    const std::string csv = fixture("commercial.csv");
    const auto foreign = readForeignCsv(csv, Language::English, 2);
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->kind, ForeignList::Kind::CommercialProgrammer);
    const RadioDocument before = ws.doc;
    const CsvImportResult r = importChannelsCsv(csv, ws, Language::English, 2);
    ASSERT_TRUE(r.usable) << r.error;
    EXPECT_EQ(groupText(ws.doc, 2), "1:29600000/29600000 2:29620000/29520000 3:29640000/29540000S "
                                    "4:28400000/28400000 7:29680000/29580000");
    EXPECT_EQ(report(r, Language::English),
              "6 rows: Name not kept (the radio stores no channel names)\n"
              "2 rows: Comment not kept (the radio stores no comments)\n"
              "tones ignored on 3 rows: this radio has no tone squelch per channel\n"
              "modes ignored on 6 rows: this radio has no mode per channel (the mode is set on the radio)\n"
              "power ignored on 5 rows: this radio has no power setting per channel\n"
              "steps ignored on 4 rows: this radio puts every frequency on its 10 Hz grid\n"
              "Line 6: Frequency 27.50000: Frequency is out of range.\n"
              "Line 7: Offset Direction \"Sideways\" is not Simplex, Plus or Minus\n"
              "Line 9: channel 75 would lie outside 1..60\n");
    for (int g : {0, 1, 3, 4, 5}) EXPECT_EQ(ws.doc.Channels[g], before.Channels[g]);
}

TEST_F(ForeignCsvTest, RepeaterDirectoryTakesOpenRepeatersOnTheAirInOrder) {
    const std::string csv = fixture("repeater_directory.csv");
    const CsvImportResult r = importChannelsCsv(csv, ws, Language::English, 2);
    ASSERT_TRUE(r.usable) << r.error;
    // 29.68 + 0.1 lies above the band: transmit moved to its limit, as typed.
    EXPECT_EQ(groupText(ws.doc, 2), "1:29620000/29520000 2:29680000/29700000 3:29630000/29630000");
    EXPECT_EQ(report(r, Language::English),
              "4 rows: Name not kept (the radio stores no channel names)\n"
              "4 rows: Comment not kept (the radio stores no comments)\n"
              "3 rows left out: not open or not on the air\n"
              "Line 5: transmit 29.780000 stored as 29.700000\n"
              "Line 8: Frequency 29.9000: Frequency is out of range.\n");
    const CsvImportResult zh = importChannelsCsv(csv, ws, Language::Chinese, 2);
    EXPECT_EQ(csvImportSummary(zh, Language::Chinese).back(), "3 行未导入：不开放或未在工作");
}

TEST_F(ForeignCsvTest, PasteTakesForeignRowsWithTheirNotes) {
    const std::string csv = fixture("commercial.csv");
    ws.doc.CurrentGroup = 3;
    const ChannelPasteResult r = pasteChannels(csv, ws, Language::English, 10);
    ASSERT_TRUE(r.usable) << r.error;
    EXPECT_EQ(r.pasted, (std::vector<int>{10, 11, 12, 13, 16}));
    EXPECT_EQ(r.notes.size(), 4u);
    EXPECT_EQ(ws.doc.slot(3, findChannelSlot(ws.doc, 3, 11)).TxFrequency.text(), "29520000");
}

TEST_F(ForeignCsvTest, RecognisedByTheHeaderOnly) {
    const struct {
        const char* csv;
        bool foreign;
        const char* group; ///< group A afterwards, when foreign
    } cases[] = {
        {"Location,Frequency,Duplex,Offset\r\n1,28.5,,0\r\n", false, ""},
        {"Location,Name,Frequency,Duplex,Offset,Skip,Comment\r\n1,x,28.5,,0,,\r\n", false, ""},
        {"# exported\r\n\r\n,Receive Frequency,Offset Direction\r\n0,28.5,Simplex\r\n1,28.6,Plus\r\n", true,
         "1:28500000/28500000"}, // Plus without an offset
        {"Frequency,Input Freq\r\n28.5,28.4\r\n28.6,\r\n", true, "1:28500000/28400000 2:28600000/28600000"},
        {"Frequency;Callsign\r\n28.5;X\r\n", false, ""},
        {"Frequency\tCallsign\tOffset\r\n28.5\tX\t-600 kHz\r\n", true, "1:28500000/28000000"},
    };
    // Such programs often save UTF-16 (told by the byte-order mark).
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("Frequency,Call,Use\r\n28.5,X,Open\r\n29.1,Y,Closed\r\n")) utf16 += std::string{c, '\0'};
    {
        Workspace w = ws;
        const CsvImportResult r = importChannelsCsv(utf16, w, Language::English, 0);
        EXPECT_EQ(groupText(w.doc, 0), "1:28500000/28500000");
        EXPECT_EQ(r.notes, std::vector<std::string>{"1 row left out: not open or not on the air"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        EXPECT_EQ(readForeignCsv(c.csv, Language::English, 0).has_value(), c.foreign);
        if (!c.foreign) continue;
        Workspace w = ws;
        importChannelsCsv(c.csv, w, Language::English, 0);
        EXPECT_EQ(groupText(w.doc, 0), c.group);
    }
}

TEST_F(ForeignCsvTest, ReadyMadeListsImportWholeIntoAGroup) {
    const auto lists = findReadyLists(kSource / "channels/lists");
    ASSERT_EQ(lists.size(), 3u);
    for (const ReadyList& list : lists) {
        SCOPED_TRACE(list.name);
        EXPECT_NE(list.description(Language::English), list.name);
        EXPECT_NE(list.description(Language::Chinese), list.description(Language::English));
        Workspace w = ws;
        const CsvImportResult r = importChannelsCsv(contentOf(list.path), w, Language::English, 2);
        EXPECT_EQ(report(r, Language::English), "");
        EXPECT_GE(w.doc.GroupChannelCount[2], 8);
    }
    const auto repeaters = findReadyList(kSource / "channels/lists", "10m-fm-repeaters");
    ASSERT_TRUE(repeaters);
    Workspace w = ws;
    importChannelsCsv(contentOf(repeaters->path), w, Language::English, 2);
    EXPECT_EQ(w.doc.slot(2, 1).RxFrequency.text(), "29620000");
    EXPECT_EQ(w.doc.slot(2, 1).TxFrequency.text(), "29520000");
    EXPECT_FALSE(findReadyList(kSource / "channels/lists", "none"));
}

} // namespace
} // namespace zt
