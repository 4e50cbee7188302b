// The two local information lines: stored form, shown text, accepted input.
#include "document/document_defaults.h"
#include "settings/local_information.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// raw copies all 32 bytes of the buffer, the NUL and the padding spaces included, so each case can
// check the stored form byte for byte and not only the text that shownLocalLine returns.
std::string raw(const FixedText<kLocalLineLength>& line) { return std::string(line.bytes.data(), line.bytes.size()); }

TEST(LocalInformation, LinesAreStoredWithNulAndSpacesUnlessFull) {
    struct Case {
        std::string typed;
        std::string stored;
        std::string shown;
    };
    const std::string full(32, 'x');
    const std::string spacesAtEnd = std::string(30, 'y') + "  ";
    // Each case gives the typed text, the 32 stored bytes and the shown text. Traced: "HELLO"
    // takes 5 bytes, one NUL ends it and 26 spaces fill the rest, 5 + 1 + 26 = 32. A 31-character
    // line leaves room for the NUL only, a 32-character line fills the buffer with no NUL, and a
    // 33rd character is dropped. Spaces the user typed at the end are kept. In the last case the
    // two bytes of é and the tab are dropped, leaving "abc".
    const Case cases[] = {
        {"", std::string(1, '\0') + std::string(31, ' '), ""},
        {"HELLO", "HELLO" + std::string(1, '\0') + std::string(26, ' '), "HELLO"},
        {std::string(31, 'a'), std::string(31, 'a') + std::string(1, '\0'), std::string(31, 'a')},
        {full, full, full},
        {full + "z", full, full},
        {spacesAtEnd, spacesAtEnd, spacesAtEnd},
        {"a\xC3\xA9" "b\tc", "abc" + std::string(1, '\0') + std::string(28, ' '), "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        FixedText<kLocalLineLength> line;
        storeLocalLine(line, c.typed);
        EXPECT_EQ(raw(line), c.stored);
        EXPECT_EQ(shownLocalLine(line), c.shown);
    }
}

TEST(LocalInformation, NewDocumentHoldsTwoEmptyLines) {
    RadioDocument doc;
    applyNewDocumentDefaults(doc, Band{}, "20260101");
    // A new document's lines have the same stored form as an empty typed line.
    const std::string empty = std::string(1, '\0') + std::string(31, ' ');
    EXPECT_EQ(raw(doc.LocalInformation.Line1), empty);
    EXPECT_EQ(raw(doc.LocalInformation.Line2), empty);
}

TEST(LocalInformation, OnlyPrintableAsciiIsAccepted) {
    for (char32_t c : {U' ', U'A', U'~', U'0'}) EXPECT_TRUE(isLocalLineChar(c)) << int(c);
    for (char32_t c : {U'\0', U'\t', U'\r', char32_t(127), char32_t(128), U'é', U'中'}) EXPECT_FALSE(isLocalLineChar(c)) << int(c);
    // filterLocalLine also cuts the text to the 32-byte line length.
    EXPECT_EQ(filterLocalLine(std::string(40, 'q')).size(), 32u);
}

} // namespace
} // namespace zt
