// What messages show of names, values and refused files: undecodable bytes
// and control characters escaped, long values cut, the rule a refused file
// breaks, the system's reasons in words, one line per difference.
#include "base/file_io.h"
#include "base/messages.h"
#include "base/text_parsing.h"
#include "compare/config_compare.h"
#include "compare/difference_text.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

namespace zt {
namespace {

// escapedText keeps valid UTF-8 as it is and writes each byte that is not part of a valid
// character as \xHH. Tab, CR and LF become \t, \r and \n, and other controls become \xHH. The last
// cases are sequences that UTF-8 refuses even though their lead bytes look like the start of a
// character.
TEST(MessageValues, BytesThatAreNoCharacterAndControlsAreEscaped) {
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"radio\xE9.dat", "radio\\xE9.dat"},                  // Latin-1
        {"\xB3\xB5\xCC\xA8.dat", "\\xB3\\xB5\xCC\xA8.dat"}, // GBK: CC A8 happens to be UTF-8
        {"车台 ü.dat", "车台 ü.dat"},                         // UTF-8 as it is
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("nul\0x\x7F", 6), "nul\\x00x\\x7F"},
        {"\xC0\xAF", "\\xC0\\xAF"},                   // an overlong "/"
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},          // a surrogate
        {"\xE8\xBD", "\\xE8\\xBD"},                   // a character cut off
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // above U+10FFFF
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapedText(c.bytes), c.shown) << c.shown;

    // With its default limit, shownValue keeps the first 40 characters and appends an ellipsis. A
    // value of exactly 40 characters is left whole with no ellipsis.
    EXPECT_EQ(shownValue(std::string(3 * 1024 * 1024, '7')), std::string(40, '7') + "\u2026");
    EXPECT_EQ(shownValue(std::string(40, 'x')), std::string(40, 'x'));
    // Characters, not bytes, are counted; a control byte counts as one.
    EXPECT_EQ(shownValue("车台车台车", 4), "车台车台\u2026");
    // Each NUL is written as four characters but counts as one against the limit of 2, so two of
    // the three NULs are kept.
    EXPECT_EQ(shownValue(std::string("\0\0\0", 3), 2), "\\x00\\x00\u2026");
}

// fillText replaces %1, %2 and so on with the values in one left-to-right pass. Text that has been
// filled in is not scanned again, and a mark used twice is filled both times. A mark with no
// value, %0, %a and a bare % stay as written. In "stopped at %1%." the % after the mark stays,
// giving "13%.".
TEST(MessageValues, MarksAreFilledInOnePass) {
    const struct {
        std::string text;
        std::vector<std::string> values;
        std::string filled;
    } cases[] = {
        {"%1 and %2", {"a", "b"}, "a and b"},
        {"group %2: add yourself to %2", {"x", "dialout"}, "group dialout: add yourself to dialout"},
        {"%1 %2", {"100%2.dat", "reason"}, "100%2.dat reason"}, // a value is never filled in again
        {"stopped at %1%.", {"13"}, "stopped at 13%."},
        {"%1 of %2", {"one"}, "one of %2"}, // a mark without a value stays
        {"%0 %a 100%", {"x"}, "%0 %a 100%"},
        {"", {"x"}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fillText(c.text, c.values), c.filled) << c.text;
}

// The byte order comes from the mark: FF FE means little-endian and FE FF means big-endian, and
// the mark itself is not part of the result. Traced: the little-endian bytes 66 8F form the unit
// 0x8F66, which is U+8F66.
TEST(MessageValues, Utf16ByItsByteOrderMark) {
    EXPECT_EQ(utf16AsUtf8(std::string("\xFF\xFE"
                                      "A\0\x66\x8F",
                                      6)),
              "A\u8F66");
    EXPECT_EQ(utf16AsUtf8(std::string("\xFE\xFF\0A\x8F\x66", 6)), "A\u8F66");
    // A pair of surrogates is one character; a lone one and an odd last byte are U+FFFD.
    EXPECT_EQ(utf16AsUtf8(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)), "\U0001F600");
    // DE00 is a low surrogate with no high one before it, and the lone byte "B" is half a unit, so
    // each of them becomes U+FFFD.
    EXPECT_EQ(utf16AsUtf8(std::string("\xFF\xFE\x00\xDE"
                                      "B",
                                      5)),
              "\uFFFD\uFFFD");
    // Without a UTF-16 mark nothing is decoded, and a UTF-8 mark does not count as one.
    EXPECT_EQ(utf16AsUtf8("Location"), std::nullopt);
    EXPECT_EQ(utf16AsUtf8("\xEF\xBB\xBFLocation"), std::nullopt);
}

// contentErrorArgs builds the message values from the file name, the rule the file breaks and that
// rule's values. FileError puts "file error." then CR LF, then the file's own line. Each rule has
// its own wording in each language. Described carries free text, which the Chinese message passes
// on unchanged, ending with the full-width stop.
TEST(MessageValues, ARefusedContentNamesTheRule) {
    const struct {
        ContentProblem problem;
        std::vector<std::string> values;
        const char* en;
        const char* zh;
    } cases[] = {
        {ContentProblem::WrongSize,
         {"9000", "8192"},
         "x.img: 9000 bytes, not 8192.",
         "x.img：9000 字节，应为 8192 字节。"},
        {ContentProblem::ChannelCountOutside,
         {"B", "61"},
         "x.img: group B holds 61 channels, outside 0..60.",
         "x.img：组 B 有 61 个信道，超出 0..60。"},
        {ContentProblem::RadioImage,
         {},
         "x.img: this is a radio image: use image-unpack.",
         "x.img：这是对讲机映像文件：请使用 image-unpack。"},
        {ContentProblem::Described,
         {"the header has no Location column"},
         "x.img: the header has no Location column.",
         "x.img：the header has no Location column。"},
    };
    for (const auto& c : cases) {
        const auto args = contentErrorArgs("x.img", c.problem, c.values);
        EXPECT_EQ(messageText(MessageId::FileError, Language::English, args), std::string("file error.\r\n") + c.en);
        EXPECT_EQ(messageText(MessageId::FileError, Language::Chinese, args), std::string("文件错误。\r\n") + c.zh);
    }
    // The name as the file system has it, escaped.
    EXPECT_EQ(messageText(MessageId::FileError, Language::English,
                          contentErrorArgs("radio\xE9.dat", ContentProblem::RadioImage)),
              "file error.\r\nradio\\xE9.dat: this is a radio image: use image-unpack.");
}

// FileStatus::fromErrno keeps the errno, and the message puts the action, the file and the reason
// in words into one sentence ending in a stop.
TEST(MessageValues, SystemReasonsAreWords) {
    const struct {
        int error;
        const char* en;
        const char* zh;
    } cases[] = {
        {EIO, "Input/output error", "输入/输出错误"}, {EXDEV, "Invalid cross-device link", "无效的跨设备链接"},
        {EINVAL, "Invalid argument", "无效的参数"},   {ENAMETOOLONG, "File name too long", "文件名过长"},
        {EHOSTDOWN, "Host is down", "Host is down"}, // no Chinese of ours: the system's English
    };
    for (const auto& c : cases) {
        const auto args = fileErrorArgs(FileAction::Read, "a.dat", FileStatus::fromErrno(c.error));
        EXPECT_EQ(messageText(MessageId::FileError, Language::English, args),
                  std::string("file error.\r\nCannot read a.dat: ") + c.en + ".");
        EXPECT_EQ(messageText(MessageId::FileError, Language::Chinese, args),
                  std::string("文件错误。\r\n无法读取 a.dat：") + c.zh + "。");
    }
}

// NoAnswerOnPort takes the port and the number of tries. With a single try, the count is left out
// of the sentence.
TEST(MessageValues, ATransferWithoutAnswerSaysSo) {
    EXPECT_EQ(messageText(MessageId::NoAnswerOnPort, Language::English, {"/dev/ttyUSB0", "3"}),
              "No answer from the radio on /dev/ttyUSB0 after 3 tries.");
    EXPECT_EQ(messageText(MessageId::NoAnswerOnPort, Language::Chinese, {"/dev/ttyUSB0", "3"}),
              "对讲机在 /dev/ttyUSB0 上无应答（已尝试 3 次）。");
    EXPECT_EQ(messageText(MessageId::NoAnswerOnPort, Language::English, {"/dev/ttyUSB0", "1"}),
              "No answer from the radio on /dev/ttyUSB0.");
}

TEST(RefusedRecords, TheFirstFaultIsFoundAndShownWithTheFile) {
    RadioDocument good;
    applyNewDocumentDefaults(good, bandOfIndex(0), "20260101");
    good.Version.setPadded("V310");
    // This check makes sure any fault found below comes from the spoiling and not from the
    // defaults.
    ASSERT_TRUE(hasUsableContent(good));
    using Kind = ContentFault::Kind;
    const struct {
        const char* what;
        void (*spoil)(RadioDocument&);
        Kind kind;
        const char* line;
    } cases[] = {
        {"current group", [](RadioDocument& d) { d.CurrentGroup = 9; }, Kind::CurrentGroup,
         "bad.dat: the current group 9 is outside 0..5 (A..F)."},
        {"count 61", [](RadioDocument& d) { d.GroupChannelCount[5] = 61; }, Kind::ChannelCount,
         "bad.dat: group F holds 61 channels, outside 0..60."},
        {"count -1", [](RadioDocument& d) { d.GroupChannelCount[0] = -1; }, Kind::ChannelCount,
         "bad.dat: group A holds -1 channels, outside 0..60."},
        {"channel 0", [](RadioDocument& d) { d.slot(1, 1).ChannelNumber = 0; }, Kind::ChannelNumber,
         "bad.dat: group B, slot 1: channel number 0 is outside 1..60."},
        {"channel 61",
         [](RadioDocument& d) {
             // The group's count is raised so that slot 2 lies inside group D.
             d.GroupChannelCount[3] = 2;
             d.slot(3, 2).ChannelNumber = 61;
         },
         Kind::ChannelNumber, "bad.dat: group D, slot 2: channel number 61 is outside 1..60."},
        {"repeated",
         [](RadioDocument& d) {
             d.GroupChannelCount[2] = 3;
             d.slot(2, 2).ChannelNumber = 5;
             // Slot 3 copies slot 1's number, which the expected line shows to be 1, while slot 2
             // gets 5, so exactly one pair repeats.
             d.slot(2, 3).ChannelNumber = d.slot(2, 1).ChannelNumber;
         },
         Kind::RepeatedChannel, "bad.dat: group C: channel 1 is repeated (slots 1 and 3)."},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RadioDocument doc = good;
        c.spoil(doc);
        const auto fault = findContentFault(doc);
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->kind, c.kind);
        EXPECT_FALSE(hasUsableContent(doc));
        EXPECT_EQ(messageText(MessageId::FileError, Language::English, contentFaultArgs("bad.dat", *fault)),
                  std::string("file error.\r\n") + c.line);

        // The desktop's Open shows the same second line.
        ASSERT_TRUE(writeRecordFile(dir / "bad.dat", doc));
        Workspace ws;
        test::ScriptedPrompter prompter;
        prompter.expect(MessageId::FileError);
        const OpenResult r = openDataFile(dir / "bad.dat", ws, VersionTable{.unreadable = true}, "V310", prompter);
        EXPECT_EQ(r.outcome, OpenOutcome::FileError);
        EXPECT_EQ(prompter.problems(), "");
        // The second line equals the case's line with the escaped full path in place of "bad.dat".
        EXPECT_EQ(messageText(MessageId::FileError, Language::English, r.errorArgs),
                  "file error.\r\n" + pathText(dir / "bad.dat") +
                      std::string(c.line).substr(std::string("bad.dat").size()));
    }
}

// compareDocuments lists the fields that differ. differenceLine shows them as old -> new, reading
// the stored bytes as Latin-1, so E9 shows as é and E8 as è. Controls are escaped so each
// difference stays on one line.
TEST(DifferenceText, TextsKeepEveryByteAndADifferenceIsOneLine) {
    RadioDocument a;
    applyNewDocumentDefaults(a, bandOfIndex(0), "20260101");
    RadioDocument b = a;
    a.LocalInformation.Line1.setNulPadded("CLUB\xE9");
    b.LocalInformation.Line1.setNulPadded("CLUB\xE8");
    // Only a's second line is set, so b's side shows "".
    a.LocalInformation.Line2.setNulPadded("one\ntwo");
    const auto differences = compareDocuments(a, b, Language::English);
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(differenceLine(differences[0], Language::English),
              "Local Information 1: \"CLUB\u00E9\" -> \"CLUB\u00E8\"");
    EXPECT_EQ(differenceLine(differences[1], Language::English), "Local Information 2: \"one\\ntwo\" -> \"\"");
    // JSON takes the stored bytes read as Latin-1, without the quotes.
    EXPECT_EQ(plainValue(differences[0], differences[0].a), "CLUB\u00E9");
    // Unlike the difference line, plainValue keeps the newline unescaped.
    EXPECT_EQ(plainValue(differences[1], differences[1].a), "one\ntwo");
    EXPECT_EQ(plainValue(differences[1], differences[1].b), "");

    // A frequency field that is no number keeps its bytes too.
    RadioDocument c = a;
    // B0 read as Latin-1 is U+00B0 and 31 is "1". The value keeps the newline, while the line
    // checked below must not contain one.
    c.slot(0, 1).RxFrequency.setPadded("28\xB0\x31\n");
    const auto frequency = compareDocuments(a, c, Language::English);
    ASSERT_EQ(frequency.size(), 1u);
    EXPECT_EQ(frequency[0].b, "28\u00B01\n");
    EXPECT_EQ(differenceLine(frequency[0], Language::English).find('\n'), std::string::npos);
}

// Traced: C:\x41 shows with its backslash doubled, so a single backslash in a line always starts
// an escape. DEL and the C1 bytes 80..9F become \xHH, while A0 shows as U+00A0.
TEST(DifferenceText, EveryLineReadsBackToItsValues) {
    // The backslash of a text is no escape, and no control character reaches the line as it is.
    const struct {
        const char* stored; ///< Latin-1 bytes
        const char* shown;
    } cases[] = {
        {"C:\\x41", "C:\\\\x41"},
        {"A", "A"},
        {"a\x85" "b", "a\\x85b"},        // NEL, a C1 control
        {"\x80\x9F\xA0", "\\x80\\x9F\u00A0"}, // the C1 range, then a no-break space that is no control
        {"\x7F\t", "\\x7F\\t"},
    };
    RadioDocument empty;
    applyNewDocumentDefaults(empty, bandOfIndex(0), "20260101");
    for (const auto& c : cases) {
        RadioDocument a = empty;
        a.LocalInformation.Line1.setNulPadded(c.stored);
        const auto differences = compareDocuments(a, empty, Language::English);
        ASSERT_EQ(differences.size(), 1u) << c.stored;
        EXPECT_EQ(differenceLine(differences[0], Language::English),
                  std::string("Local Information 1: \"") + c.shown + "\" -> \"\"");
    }
}

} // namespace
} // namespace zt
