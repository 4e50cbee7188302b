// The radio image: where each field lives and how it is encoded, both ways.
#include "document/band_table.h"
#include "document/document_defaults.h"
#include "image/image_map.h"
#include "image/radio_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace zt {
namespace {

using namespace image;
using Bytes = std::vector<std::uint8_t>;

image::RadioImage blank() {
    image::RadioImage image;
    image::blankImage(image);
    return image;
}

void put(image::RadioImage& image, std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + at);
}

Bytes at(const image::RadioImage& image, std::size_t from, std::size_t n) {
    return Bytes(image.begin() + from, image.begin() + from + n);
}

RadioDocument defaultDocument(int band = 0) {
    RadioDocument doc;
    applyNewDocumentDefaults(doc, bandOfIndex(band), "20261212");
    return doc;
}

/// An image holding one present channel (group 0, channel 1) with these slot bytes.
image::RadioImage withChannel(const Bytes& rx, const Bytes& rxFine, const Bytes& tx = {0x28, 0x01, 0x50},
                       const Bytes& txFine = {0, 0}) {
    image::RadioImage image = blank();
    const std::size_t s = slotAddress(0, 1);
    put(image, s + kRxFrequency, rx);
    put(image, s + kRxFine, rxFine);
    put(image, s + kTxFrequency, tx);
    put(image, s + kTxFine, txFine);
    image[presentBit(0, 1).address] |= presentBit(0, 1).mask;
    return image;
}

TEST(ImageMap, LastChannelOfLastGroup) {
    EXPECT_EQ(slotAddress(0, 1), 0x0010);
    EXPECT_EQ(slotAddress(5, 60), 0x194E);
    EXPECT_EQ(presentBit(5, 60).address, 0x1D2F);
    EXPECT_EQ(presentBit(5, 60).mask, 1u << 3);
    EXPECT_EQ(scanBit(5, 60).address, 0x1D5F);

    RadioDocument doc = defaultDocument();
    doc.GroupChannelCount[5] = 1;
    doc.slot(5, 1).ChannelNumber = 60;
    doc.slot(5, 1).Scan = 0;
    image::RadioImage image = blank();
    image::packDocument(doc, 0, image);
    EXPECT_EQ(at(image, 0x194E, 11), (Bytes{0x28, 0x02, 0x50, 0, 0, 0x28, 0x02, 0x50, 0, 0, 1u << 3}));
    EXPECT_EQ(at(image, 0x194E + 11, 7), Bytes(7, 0xFF));
    EXPECT_EQ(image[0x1D2F], 1u << 3);
    EXPECT_EQ(image[0x1D5F], 0);
}

TEST(ImageMap, ReceiveFrequencyAndFineOffsetUnpack) {
    struct Case {
        Bytes rx, fine;
        const char* text; // nullptr: the channel is not counted
        std::int16_t fineOffset;
    };
    const Case cases[] = {
        {{0x28, 0x01, 0x50}, {0x05, 0x80}, "28014950", 50},
        {{0x28, 0x01, 0x50}, {0x05, 0x00}, "28015050", 50},
        {{0x28, 0x01, 0x50}, {0x00, 0x00}, "28015000", 0},
        {{0x00, 0x00, 0x01}, {0x10, 0x80}, "00000100", 160},   // would go below zero: uncorrected
        {{0x99, 0x99, 0x99}, {0xFF, 0x7F}, "99999900", 32767}, // beyond eight digits; offset saturates
        {{0x99, 0x99, 0x99}, {0x09, 0x00}, "99999990", 90},    // the highest frequency: just fits
        {{0x99, 0x99, 0x99}, {0x0A, 0x00}, "99999900", 100},   // one step more would need nine digits
        {{0x99, 0x99, 0x99}, {0x0A, 0x80}, "99999800", 100},   // subtracting always fits
        {{0xFF, 0xFF, 0xFF}, {0x00, 0x00}, nullptr, 0},
        {{0x28, 0x0A, 0x50}, {0x00, 0x00}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "not counted");
        RadioDocument doc = defaultDocument();
        image::unpackDocument(withChannel(c.rx, c.fine), doc);
        if (!c.text) {
            EXPECT_EQ(doc.GroupChannelCount[0], 0);
            continue;
        }
        ASSERT_EQ(doc.GroupChannelCount[0], 1);
        EXPECT_EQ(doc.slot(0, 1).RxFrequency.text(), c.text);
        EXPECT_EQ(doc.slot(0, 1).RxFineOffset, c.fineOffset);
    }
}

TEST(ImageMap, TransmitFineOffsetIsReadWithOrWithoutAFrequency) {
    struct Case {
        Bytes tx, fine;
        const char* text;
        std::int16_t fineOffset;
    };
    const Case cases[] = {
        {{0x28, 0x01, 0x50}, {0x05, 0x80}, "28014950", 50},
        {{0x28, 0x01, 0x50}, {0x05, 0x00}, "28015050", 50},
        {{0xFF, 0xFF, 0xFF}, {0x05, 0x80}, "FFFFFFFF", 50},
        {{0xFF, 0xFF, 0xFF}, {0x12, 0x00}, "FFFFFFFF", 180},
        {{0x28, 0x0A, 0x50}, {0x01, 0x00}, "FFFFFFFF", 10},
        {{0xFF, 0xFF, 0xFF}, {0xFF, 0x7F}, "FFFFFFFF", 32767}, // saturates as for a readable frequency
        {{0xFF, 0xFF, 0xFF}, {0x00, 0x00}, "FFFFFFFF", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.tx) + " " + ::testing::PrintToString(c.fine));
        RadioDocument doc = defaultDocument();
        image::unpackDocument(withChannel({0x28, 0x01, 0x50}, {0, 0}, c.tx, c.fine), doc);
        ASSERT_EQ(doc.GroupChannelCount[0], 1);
        EXPECT_EQ(doc.slot(0, 1).TxFrequency.text(), c.text);
        EXPECT_EQ(doc.slot(0, 1).TxFineOffset, c.fineOffset);
    }
}

TEST(ImageMap, ChannelsUnpackInNumberOrderSkippingEmptySlots) {
    image::RadioImage image = withChannel({0x28, 0x01, 0x50}, {0, 0}, {0xFF, 0xFF, 0xFF}, {0x12, 0x34});
    // Channel 2 is present without a receive frequency, channel 9 is a full one.
    const std::size_t s9 = slotAddress(0, 9);
    put(image, s9, {0x29, 0x60, 0x00, 0x00, 0x00, 0x29, 0x50, 0x00, 0x01, 0x80, 0xFA});
    image[0x1D00] |= 0x02;
    image[0x1D01] |= 0x01;
    image[0x1D31] |= 0x01;
    RadioDocument doc = defaultDocument();
    image::unpackDocument(image, doc);
    ASSERT_EQ(doc.GroupChannelCount[0], 2);
    const ChannelRecord& first = doc.slot(0, 1);
    EXPECT_EQ(first.TxFrequency.text(), "FFFFFFFF"); // no transmit frequency, no correction
    EXPECT_EQ(first.TxFineOffset, 32767);            // but its offset bytes count (saturated)
    EXPECT_EQ(first.Scan, 0);
    const ChannelRecord& second = doc.slot(0, 2);
    EXPECT_EQ(second.ChannelNumber, 9);
    EXPECT_EQ(second.InUse, 1);
    EXPECT_EQ(second.Scan, 1);
    EXPECT_EQ(second.RxFrequency.text(), "29600000");
    EXPECT_EQ(second.TxFrequency.text(), "29499990");
    EXPECT_EQ(second.TxFineOffset, 10);
    // 0xFA: bits 1, 3, 4, 5, 6, 7.
    EXPECT_EQ(std::vector<int>({second.Busy, second.Echo, second.HiCut, second.Plus10kHz, second.NbAnl, second.Rb}),
              std::vector<int>(6, 1));
    for (int g = 1; g < kGroupCount; ++g) EXPECT_EQ(doc.GroupChannelCount[g], 0);
}

TEST(ImageMap, FrequencyTextPacksAsBcdWithTheTensOfHertzAsFineOffset) {
    struct Case {
        const char* text;
        Bytes bytes; // frequency and fine offset
    };
    const Case cases[] = {
        {"28015", {0x28, 0x01, 0x50, 0x00, 0x00}},
        {"28015000", {0x28, 0x01, 0x50, 0x00, 0x00}},
        {"28015010", {0x28, 0x01, 0x50, 0x01, 0x00}},
        {"29699990", {0x29, 0x69, 0x99, 0x09, 0x00}},
        {"FFFFFFFF", {0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {"", {0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {"28.015", {0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RadioDocument doc = defaultDocument();
        doc.slot(0, 1).RxFrequency.setPadded(c.text);
        image::RadioImage image = blank();
        image::packDocument(doc, 0, image);
        EXPECT_EQ(at(image, slotAddress(0, 1), 5), c.bytes);
    }
}

struct OptionBytes {
    std::uint16_t address;
    Bytes bytes;
    int (*value)(const RadioDocument&);
    int expected;
};

TEST(ImageMap, OptionBytesUnpackWithTheirCorrections) {
    const OptionBytes cases[] = {
        {0x1D86, {0x00}, [](const RadioDocument& d) -> int { return d.BacklightColor; }, 1},
        {0x1D86, {0x0C}, [](const RadioDocument& d) -> int { return d.BacklightColor; }, 8},
        {0x1D86, {0x05}, [](const RadioDocument& d) -> int { return d.BacklightColor; }, 5},
        {0x1D84, {0x40}, [](const RadioDocument& d) -> int { return d.OptionSettings.CwSideVolume; }, 0},
        {0x1D84, {0x3F}, [](const RadioDocument& d) -> int { return d.OptionSettings.CwSideVolume; }, 63},
        {0x1D85, {0xFF}, [](const RadioDocument& d) -> int { return d.OptionSettings.BeepVolume; }, 0},
        {0x1D88, {0xFA, 0x80}, [](const RadioDocument& d) -> int { return d.OptionSettings.RxClarifierOffset; }, -250},
        {0x1D8A, {0xE9, 0x03}, [](const RadioDocument& d) -> int { return d.OptionSettings.TxClarifierOffset; }, 0},
        {0x1D8A, {0xE8, 0x83}, [](const RadioDocument& d) -> int { return d.OptionSettings.TxClarifierOffset; }, -1000},
        {0x1D61, {0xFF, 0xFF}, [](const RadioDocument& d) -> int { return d.OptionSettings.RbFrequency; }, -1},
        {0x1D64, {0x01, 0x2C}, [](const RadioDocument& d) -> int { return d.OptionSettings.CwSideTone; }, 300},
        {0x1D60, {0xFF}, [](const RadioDocument& d) -> int { return d.OptionSettings.TotIndex; }, 255},
        {0x1D7A, {0x3B}, [](const RadioDocument& d) -> int { return d.OptionSettings.EmergencyChannel[5]; }, 59},
        {0x1D6C, {0x24}, [](const RadioDocument& d) -> int { return d.OptionSettings.FmEnable + 2 * d.OptionSettings.CwEnable; }, 3},
    };
    for (const OptionBytes& c : cases) {
        SCOPED_TRACE(c.address);
        image::RadioImage image = blank();
        put(image, c.address, c.bytes);
        RadioDocument doc = defaultDocument();
        image::unpackDocument(image, doc);
        EXPECT_EQ(c.value(doc), c.expected);
    }
}

TEST(ImageMap, OptionValuesPackAsTheirBytes) {
    struct Case {
        std::uint16_t address;
        void (*set)(RadioDocument&);
        Bytes bytes;
    };
    const Case cases[] = {
        {0x1D88, [](RadioDocument& d) { d.OptionSettings.RxClarifierOffset = -250; }, {0xFA, 0x80}},
        {0x1D8A, [](RadioDocument& d) { d.OptionSettings.TxClarifierOffset = 1001; }, {0x00, 0x00}},
        {0x1D8A, [](RadioDocument& d) { d.OptionSettings.TxClarifierOffset = 1000; }, {0xE8, 0x03}},
        {0x1D61, [](RadioDocument& d) { d.OptionSettings.RbFrequency = -1; }, {0xFF, 0xFF}},
        {0x1D7D, [](RadioDocument& d) { d.OptionSettings.SingleTone = 1750; }, {0x06, 0xD6}},
        {0x1D60, [](RadioDocument& d) { d.OptionSettings.TotIndex = 255; }, {0xFF}},
        {0x1D6C, [](RadioDocument& d) { d.OptionSettings.LsbEnable = d.OptionSettings.AmEnable = 0; }, {0x36}},
        {0x1D6E, [](RadioDocument& d) { d.OptionSettings.Echo = d.OptionSettings.Rb = 1; }, {0x88}},
        {0x1D86, [](RadioDocument& d) { d.BacklightColor = 7; }, {0x07}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        RadioDocument doc = defaultDocument();
        c.set(doc);
        image::RadioImage image = blank();
        image::packDocument(doc, 1, image);
        EXPECT_EQ(at(image, c.address, c.bytes.size()), c.bytes);
        EXPECT_EQ(image[kBandCode], 1);
    }
}

// Every option value but CommonOption (which the radio does not hold) reaches
// the image: changing any one of them changes the packed bytes.
TEST(ImageMap, EveryOptionFieldIsPacked) {
    struct Toggle {
        int target;
        int index = 0;
        std::string name;
        void field(const char* n, std::int16_t& v) {
            if (index++ == target) v = v ? 0 : 1, name = n;
        }
        void enter(const char*, int) {}
        void leave() {}
    };
    const RadioDocument base = defaultDocument();
    image::RadioImage baseImage = blank();
    image::packDocument(base, 0, baseImage);
    for (int i = 0; i < 47; ++i) {
        RadioDocument doc = base;
        Toggle t{i};
        visitOptionSettings(doc.OptionSettings, t);
        ASSERT_EQ(t.index, 47);
        if (t.name == "CommonOption") continue;
        image::RadioImage image = blank();
        image::packDocument(doc, 0, image);
        EXPECT_NE(at(image, kOptionsStart, kOptionsEnd - kOptionsStart),
                  at(baseImage, kOptionsStart, kOptionsEnd - kOptionsStart))
            << "option field " << i;
    }
}

TEST(ImageMap, LocalInformationLines) {
    const std::string full(32, 'Z');
    RadioDocument doc = defaultDocument();
    doc.LocalInformation.Line1.setNulPadded(full);
    doc.LocalInformation.Line2.setNulPadded("Dealer \xB0 7");
    image::RadioImage image = blank();
    image::packDocument(doc, 0, image);
    EXPECT_EQ(at(image, kLine1, 32), Bytes(32, 'Z'));
    Bytes second = {'D', 'e', 'a', 'l', 'e', 'r', ' ', 0xB0, ' ', '7'};
    second.resize(32, 0xFF);
    EXPECT_EQ(at(image, kLine2, 32), second);

    RadioDocument back = defaultDocument();
    image::unpackDocument(image, back);
    EXPECT_EQ(back.LocalInformation, doc.LocalInformation);
}

// A line is right-trimmed first and cut at its first NUL after, so spaces
// typed before the NUL reach the radio while the padding after it does not.
TEST(ImageMap, LocalInformationLineIsTrimmedThenCutAtItsNul) {
    const auto raw = [](std::string_view head, char pad) {
        FixedText<32> t;
        t.bytes.fill(pad);
        std::copy(head.begin(), head.end(), t.bytes.begin());
        return t;
    };
    using namespace std::string_view_literals;
    struct Case {
        const char* name;
        FixedText<32> line;
        std::string packed; // then 0xFF up to 32
    };
    const Case cases[] = {
        {"text, NUL, spaces", raw("AB\0"sv, ' '), "AB"},
        {"spaces before the NUL", raw("AB  \0"sv, ' '), "AB  "},
        {"a space before NULs to the end", raw("AB "sv, '\0'), "AB "},
        {"text after the NUL", raw("AB\0CD"sv, ' '), "AB"},
        {"space-padded, no NUL", raw("AB"sv, ' '), "AB"},
        {"leading spaces", raw("  AB\0"sv, ' '), "  AB"},
        {"NUL first", raw("\0XY"sv, ' '), ""},
        {"all spaces", raw(""sv, ' '), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioDocument doc = defaultDocument();
        doc.LocalInformation.Line1 = c.line;
        image::RadioImage image = blank();
        image::packDocument(doc, 0, image);
        Bytes want(c.packed.begin(), c.packed.end());
        want.resize(32, 0xFF);
        EXPECT_EQ(at(image, kLine1, 32), want);

        RadioDocument back = defaultDocument();
        image::unpackDocument(image, back);
        FixedText<32> read;
        read.setNulPadded(c.packed);
        EXPECT_EQ(back.LocalInformation.Line1, read);
    }
}

TEST(ImageMap, ModelInfoAndBandComeFromTheRadio) {
    struct Case {
        std::uint8_t bandByte;
        std::int16_t band;
    };
    for (const Case c : {Case{0x00, 0}, Case{0x01, 1}, Case{0x07, 0}, Case{0xFF, 0}}) {
        image::RadioImage image = blank();
        image[kBandCode] = c.bandByte;
        image[kModelNumberAddress] = 0xF8;
        EXPECT_EQ(image::readBandCode(image), c.band);
        RadioDocument doc = defaultDocument();
        doc.ModelInfo.ModelCodeText.setNulPadded("9999");
        EXPECT_EQ(image::unpackDocument(image, doc), c.band);
        EXPECT_EQ(doc.ModelInfo.BandCode, c.band);
        EXPECT_EQ(doc.ModelInfo.ModelNumber, 248);
        EXPECT_EQ(doc.ModelInfo.ModelCodeText.text(), "6351");
    }
}

// A blank radio read and written back keeps its bytes, except where the
// unpack corrects a value or the pack writes the identity block.
TEST(ImageMap, BlankRadioSurvivesAReadAndAWrite) {
    const image::RadioImage original = blank();
    RadioDocument doc = defaultDocument();
    const std::int16_t band = image::unpackDocument(original, doc);
    for (int g = 0; g < kGroupCount; ++g) EXPECT_EQ(doc.GroupChannelCount[g], 0);
    image::RadioImage written = blank();
    image::packDocument(doc, band, written);

    const std::vector<std::pair<std::uint16_t, std::uint8_t>> expectedChanges = {
        {0x1D6C, 0x3F},                                 // mode enables: the six named bits
        {0x1D6E, 0xFA},                                 // default switches: the six named bits
        {0x1D84, 0x00}, {0x1D85, 0x00},                 // volumes above 63
        {0x1D86, 0x08},                                 // backlight above 8
        {0x1D87, 0x00},                                 // band code outside 0..1
        {0x1D88, 0x00}, {0x1D89, 0x00}, {0x1D8A, 0x00}, {0x1D8B, 0x00}, // clarifiers beyond 1000
        {0x1D90, 'P'}, {0x1D91, 'B'}, {0x1D92, 'R'}, {0x1D93, '9'}, {0x1D94, '0'}, {0x1D95, 0x00},
    };
    image::RadioImage expected = original;
    for (const auto& [address, value] : expectedChanges) expected[address] = value;
    for (std::size_t i = 0; i < image::kImageSize; ++i)
        EXPECT_EQ(written[i], expected[i]) << "address 0x" << std::hex << i;
}

TEST(ImageMap, FullDocumentSurvivesPackAndUnpack) {
    RadioDocument doc = defaultDocument();
    const struct {
        int group;
        std::int16_t number;
        const char* rx;
        const char* tx;
        std::int16_t scan, busy, echo, hiCut, plus10, nb, rb;
    } channels[] = {
        {0, 1, "28015000", "28015000", 1, 0, 1, 0, 0, 0, 0},
        {0, 7, "28305000", "28405000", 0, 1, 0, 1, 0, 1, 0},
        {0, 60, "29690000", "FFFFFFFF", 1, 1, 1, 1, 1, 1, 1},
        {2, 33, "28500010", "28500090", 1, 0, 0, 0, 1, 0, 1},
        {5, 12, "29000000", "29100000", 0, 0, 0, 0, 0, 0, 0},
    };
    doc.GroupChannelCount = {3, 0, 1, 0, 0, 1};
    int slot[kGroupCount] = {};
    for (const auto& c : channels) {
        ChannelRecord& r = doc.slot(c.group, ++slot[c.group]);
        r = ChannelRecord{c.number, 1, {}, {}, c.scan, c.busy, c.echo, c.hiCut, c.plus10, c.nb, c.rb, 0, 0};
        r.RxFrequency.setPadded(c.rx);
        r.TxFrequency.setPadded(c.tx);
    }
    OptionSettings& o = doc.OptionSettings;
    o.TotIndex = 5;
    o.RbFrequency = 1200;
    o.CwSideTone = 800;
    o.LcdDisplay = 2;
    o.ScanMode = 1;
    o.PaEnable = 0;
    o.Busy = o.HiCut = 1;
    o.EmergencyChannel = {0, 5, 10, 20, 40, 59};
    o.SingleTone = 1750;
    o.ClarifierMode = 1;
    o.CwSideVolume = 63;
    o.BeepVolume = 0;
    o.RxClarifierOffset = -1000;
    o.TxClarifierOffset = 999;
    doc.BacklightColor = 3;
    doc.LocalInformation.Line1.setNulPadded("ZT-640HN");
    doc.LocalInformation.Line2.setNulPadded(std::string(32, '#'));

    image::RadioImage image = blank();
    image::packDocument(doc, 1, image);
    RadioDocument back = defaultDocument();
    EXPECT_EQ(image::unpackDocument(image, back), 1);

    EXPECT_EQ(back.GroupChannelCount, doc.GroupChannelCount);
    for (int g = 0; g < kGroupCount; ++g) {
        for (int s = 1; s <= doc.GroupChannelCount[g]; ++s) {
            ChannelRecord want = doc.slot(g, s);
            // The tens of hertz come back as the fine offset that carried them.
            want.RxFineOffset = static_cast<std::int16_t>((want.RxFrequency.text()[6] - '0') * 10);
            if (want.TxFrequency.text() != "FFFFFFFF")
                want.TxFineOffset = static_cast<std::int16_t>((want.TxFrequency.text()[6] - '0') * 10);
            EXPECT_EQ(back.slot(g, s), want) << "group " << g << " slot " << s;
        }
    }
    EXPECT_EQ(back.OptionSettings, doc.OptionSettings);
    EXPECT_EQ(back.BacklightColor, doc.BacklightColor);
    EXPECT_EQ(back.LocalInformation, doc.LocalInformation);
}

} // namespace
} // namespace zt
