// Frequency conversions, the band check with its receive/transmit policies,
// the whole-document check and repair, and the keystroke filter.
#include "document/session.h"
#include "channels/frequency_rules.h"
#include "document/stored_frequency.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using test::ScriptedPrompter;

Band bandNumber(int index) { return bandFromText(index == 1 ? "25.615000 - 30.105000 MHz" : "28.000000 - 29.700000 MHz"); }

struct FormatCase {
    int band;
    const char* typed;
    const char* asReceive;  // clamp off
    const char* asTransmit; // clamp on
    bool warns;
};

TEST(FrequencyRules, FormatFrequencyAppliesBandGridAndPolicy) {
    const FormatCase cases[] = {
        {0, "28.000000", "28.000000", "28.000000", false}, // both limits inclusive
        {0, "29.700000", "29.700000", "29.700000", false},
        {0, "28.5", "28.500000", "28.500000", false},
        {0, "28.", "28.000000", "28.000000", false},
        {0, "27.999990", "", "28.000000", true},
        {0, "29.700010", "", "29.700000", true},
        {0, "29.7000001", "", "29.700000", true},        // above the limit before rounding
        {0, "28.000015", "28.000010", "28.000010", false}, // snapped down, not rounded
        {0, "28.1234567", "28.123450", "28.123450", false}, // whole hertz first: 28.123457
        {0, "28.0000195", "28.000020", "28.000020", false}, // 28000019.5 -> 28000020, not cut
        {0, "28..5", "", "28.000000", true},             // not a number: always the lower limit
        {0, ".", "", "28.000000", true},
        {0, "0", "", "28.000000", true},
        {1, "25.615005", "25.615000", "25.615000", false}, // grid anchored at the lower limit
        {1, "25.615019", "25.615010", "25.615010", false},
        {1, "30.105000", "30.105000", "30.105000", false},
        {1, "25.614999", "", "25.615000", true},
        {1, "31", "", "30.105000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " band " + std::to_string(c.band));
        const Band band = bandNumber(c.band);
        for (const bool clamp : {false, true}) {
            ScriptedPrompter p;
            if (c.warns) p.expect(MessageId::OutOfRange);
            EXPECT_EQ(formatFrequency(c.typed, clamp, true, band, p), clamp ? c.asTransmit : c.asReceive);
            EXPECT_EQ(p.problems(), "");
            if (c.warns) {
                EXPECT_EQ(p.asked().front().icon, Icon::Warning);
            }
            ScriptedPrompter silent;
            formatFrequency(c.typed, clamp, false, band, silent);
            EXPECT_EQ(silent.problems(), "");
        }
    }
}

TEST(FrequencyRules, CheckAndSnapInHertz) {
    const Band band = bandNumber(0);
    ScriptedPrompter p;
    const auto check = [&](const char* mhz, bool clamp) {
        return checkFrequency(*parseMegahertz(mhz), clamp, false, band, p);
    };
    EXPECT_EQ(snapToStep(28'000'015, band.low), 28'000'010);
    EXPECT_EQ(check("28.1234567", false), 28'123'450);
    EXPECT_EQ(check("29.8", true), 29'700'000);
    EXPECT_EQ(check("27.0", false), std::nullopt);
    EXPECT_EQ(p.problems(), "");
    // The remainder keeps the dividend's sign: below the anchor it moves up.
    EXPECT_EQ(snapToStep(27'999'995, 28'000'000), 28'000'000);
}

TEST(FrequencyRules, ParsingIsExactAndLocaleFree) {
    struct Case {
        const char* text;
        std::optional<Hertz> hz;
    } cases[] = {
        {"28.0000005", 28'000'000}, {"28.0000015", 28'000'002}, {"28.00000050001", 28'000'001},
        {" 28.5 ", 28'500'000},     {"28,5", std::nullopt},      {"2.8e7", std::nullopt},
        {"", std::nullopt},         {"-", std::nullopt},         {"1234567.0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = parseMegahertz(c.text);
        ASSERT_EQ(v.has_value(), c.hz.has_value());
        if (v) {
            EXPECT_EQ(v->roundedHertz(), *c.hz);
        }
    }
    EXPECT_EQ(formatMegahertz(28'015'000), "28.015000");
    EXPECT_EQ(formatMegahertz(5), "0.000005");
}

TEST(StoredFrequency, ReadAndWrittenInHertz) {
    using K = StoredFrequency::Kind;
    const struct {
        const char* stored;
        StoredFrequency value;
        const char* shown; // band 0
    } cases[] = {
        {"28015000", {K::Frequency, 28'015'000}, "28.015000"},
        {"29700000", {K::Frequency, 29'700'000}, "29.700000"},
        {"28015", {K::Frequency, 28'015'000}, "28.015000"},    // a stored text without a point: MHz after two digits
        {" 2801500 ", {K::Frequency, 28'015'000}, "28.015000"}, // blanks around are ignored
        {"5", {K::Frequency, 5'000'000}, "5.000000"},
        {"00000100", {K::Frequency, 100}, "0.000100"},
        {"", {}, ""},
        {"FFFFFFFF", {}, ""},
        {"28A15000", {K::NotNumeric, 0}, " 28"},
        {"28.01500", {K::NotNumeric, 0}, " 28"},
        {"-2801500", {K::NotNumeric, 0}, " 28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(StoredFrequency::read(c.stored), c.value);
        ScriptedPrompter p;
        if (c.value.kind == K::NotNumeric) p.expect(MessageId::NotIsNumeric); // once per reading
        const ShownFrequency shown = showStoredFrequency(c.stored, bandNumber(0), p);
        EXPECT_EQ(shown.text, c.shown);
        EXPECT_EQ(shown.hz.has_value(), c.value.kind != K::None);
        EXPECT_EQ(p.problems(), "");
    }
    ScriptedPrompter q;
    q.expect(MessageId::NotIsNumeric);
    const ShownFrequency unreadable = showStoredFrequency("xx", bandNumber(1), q);
    EXPECT_EQ(unreadable.text, " 25.615");
    EXPECT_EQ(unreadable.hz, 25'615'000);

    EXPECT_EQ(storedText(28'015'000), "28015000");
    EXPECT_EQ(storedText(5'000'000), "05000000");
    EXPECT_EQ(StoredFrequency::read(storedText(29'699'990)), StoredFrequency::of(29'699'990));
}

class DocumentCheck : public ::testing::Test {
protected:
    void SetUp() override {
        applyNewDocumentDefaults(session.ws.doc, session.ws.band, "20261212");
        for (int g = 0; g < kGroupCount; ++g) ASSERT_EQ(session.ws.doc.GroupChannelCount[g], 1);
    }
    ChannelRecord& first(int g) { return session.ws.doc.slot(g, 1); }
    Session session;
};

TEST_F(DocumentCheck, FindsAndRepairsEachKindOfFault) {
    struct Case {
        const char* rx;
        const char* tx;
        bool faulty;
        const char* rxAfter;
        const char* txAfter;
    } cases[] = {
        {"28015000", "28015000", false, "28015000", "28015000"},
        {"28015000", "FFFFFFFF", true, "28015000", "28000000"}, // no transmit counts
        {"28015000", "", true, "28015000", "28000000"},
        {"29800000", "28015000", true, "29700000", "28015000"},
        {"28000015", "28015000", true, "28000010", "28015000"}, // off the grid
        {"28015000", "27000000", true, "28015000", "28000000"},
        {"28A15000", "28015000", true, "28000000", "28015000"}, // unreadable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rx) + "/" + c.tx);
        RadioDocument& doc = session.ws.doc;
        applyNewDocumentDefaults(doc, session.ws.band, "20261212");
        first(3).RxFrequency.setPadded(c.rx);
        first(3).TxFrequency.setPadded(c.tx);
        ScriptedPrompter p;
        const bool unreadable = std::string(c.rx) == "28A15000";
        if (unreadable) p.expect(MessageId::NotIsNumeric);
        EXPECT_EQ(anyChannelOutOfRange(doc, session.ws.band, p), c.faulty);
        if (unreadable) p.expect(MessageId::NotIsNumeric);
        const RadioDocument before = doc;
        EXPECT_EQ(fixChannelFrequencies(session.ws, p) > 0, c.faulty);
        EXPECT_EQ(first(3).RxFrequency.text(), c.rxAfter);
        EXPECT_EQ(first(3).TxFrequency.text(), c.txAfter);
        for (int g : {0, 1, 2, 4, 5}) EXPECT_EQ(doc.slot(g, 1), before.slot(g, 1));
        EXPECT_EQ(p.problems(), "");
    }
}

TEST_F(DocumentCheck, CommandAsksRepairsOrReports) {
    RadioDocument& doc = session.ws.doc;
    {
        ScriptedPrompter p;
        p.expect(MessageId::AllInRange);
        EXPECT_FALSE(runFrequencyCheck(session.ws, p, true));
        EXPECT_EQ(p.problems(), "");
        ScriptedPrompter quiet; // the band check's variant says nothing
        EXPECT_FALSE(runFrequencyCheck(session.ws, quiet, false));
        EXPECT_EQ(quiet.problems(), "");
    }
    first(5).TxFrequency.setPadded("FFFFFFFF");
    {
        ScriptedPrompter p;
        p.expect(MessageId::OfferRepair, Answer::No);
        EXPECT_FALSE(runFrequencyCheck(session.ws, p, true));
        EXPECT_EQ(first(5).TxFrequency.text(), "FFFFFFFF");
        EXPECT_EQ(p.asked().at(0).buttons, Buttons::YesNo);
        EXPECT_EQ(p.problems(), "");
    }
    {
        ScriptedPrompter p;
        p.expect(MessageId::OfferRepair, Answer::Yes);
        EXPECT_TRUE(runFrequencyCheck(session.ws, p, false));
        EXPECT_EQ(first(5).TxFrequency.text(), "28000000");
        EXPECT_FALSE(anyChannelOutOfRange(doc, session.ws.band, p));
        EXPECT_EQ(p.problems(), "");
    }
}

TEST(FrequencyRules, KeystrokeFilter) {
    for (int code = 0; code < 300; ++code) {
        const bool expected = (code >= '0' && code <= '9') || code == '.' ||
                              (code < 32 && code != 3 && code != 22 && code != 24) || code == 127;
        EXPECT_EQ(frequencyKeyPasses(code), expected) << code;
    }
}

} // namespace
} // namespace zt
