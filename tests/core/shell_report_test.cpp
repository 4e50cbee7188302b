// Captions of the main window, the language choice and the printed report.
#include "app/main_captions.h"
#include "app/print_report.h"
#include "base/prompter.h"
#include "settings/option_settings.h"
#include "tests/support/scripted_prompter.h"
#include "document/document_defaults.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(ShellCaptions, EveryCaptionHasBothTexts) {
    for (int i = 0; i < static_cast<int>(MainCaption::Count_); ++i) {
        EXPECT_STRNE(mainCaption(static_cast<MainCaption>(i)).en, "") << i;
        EXPECT_STRNE(mainCaption(static_cast<MainCaption>(i)).zh, "") << i;
    }
    for (int i = 0; i < static_cast<int>(ReportCaption::Count_); ++i) {
        EXPECT_STRNE(reportCaption(static_cast<ReportCaption>(i)).en, "") << i;
        EXPECT_STRNE(reportCaption(static_cast<ReportCaption>(i)).zh, "") << i;
    }
    EXPECT_EQ(withoutAccelerator("Save &As"), "Save As");
    EXPECT_EQ(withoutAccelerator("另存为(&A)"), "另存为");
    EXPECT_EQ(withoutAccelerator("R&&D"), "R&D");
}

TEST(ShellCaptions, TitleAndStatusTexts) {
    Workspace ws;
    ws.filePath = "/home/user/radios/car.dat";
    EXPECT_EQ(titleBarText(ws, Language::English), "ZT-640HN[28.000000 - 29.700000 MHz][File Name:car.dat]");
    EXPECT_EQ(statusPortText(3, Language::English), "COM3");
    EXPECT_EQ(dataFileFilter(Language::English), "Data File (*.dat)");
    ws.filePath = "C:\\data\\车.dat";
    ws.band = bandOfIndex(1);
    EXPECT_EQ(titleBarText(ws, Language::Chinese), "ZT-640HN[25.615000 - 30.105000 MHz][文件名:车.dat]");
    EXPECT_EQ(statusModelText(ws.band), "ZT-640HN[25.615000 - 30.105000 MHz]");
    EXPECT_EQ(statusPortText(3, Language::Chinese), "通信口3");
    EXPECT_EQ(dataFileFilter(Language::Chinese), "数据文件 (*.dat)");
}

TEST(ShellCaptions, LanguageChoices) {
    using L = Language;
    // Both languages on every system, each in its own name.
    EXPECT_EQ(languageChoices(), (std::vector<std::string>{"English", "中文"}));
    EXPECT_EQ(languageName(L::English), "English");
    EXPECT_EQ(languageName(L::Chinese), "中文");
    const struct {
        const char* name;
        std::optional<L> language;
    } names[] = {{"English", L::English}, {"中文", L::Chinese}, {"Chinese", L::Chinese}, {"英语", L::English},
                 {"Klingon", std::nullopt}, {"", std::nullopt}};
    for (const auto& n : names) EXPECT_EQ(languageFromName(n.name), n.language) << n.name;
}

TEST(ShellMessages, CollectedMessagesShowInOrder) {
    MessageQueue collected;
    collected.add("Group A channel 3: Frequency is out of range.");
    collected.add("Group B channel 9: Frequency is out of range.");
    test::ScriptedPrompter prompter;
    prompter.expect(MessageId::Custom);
    prompter.expect(MessageId::Custom);
    showCollectedMessages(collected, prompter);
    EXPECT_EQ(prompter.problems(), "");
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[1].buttons, Buttons::Ok);
    EXPECT_EQ(renderPrompt(prompter.asked()[0], Language::Chinese), "Group A channel 3: Frequency is out of range.");
    EXPECT_EQ(renderPrompt(prompter.asked()[1], Language::English), "Group B channel 9: Frequency is out of range.");
}

TEST(PrintReport, FrequencyTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"28500000", "28.500000"}, {"09123450", "9.123450"}, {"FFFFFFFF", ""}, {"", ""}, {"2850000", ""},
    };
    for (const auto& [stored, shown] : cases) EXPECT_EQ(frequencyForReport(stored), shown) << stored;
}

struct ReportTest : ::testing::Test {
    Session s;
    PrintSelection sel;

    void SetUp() override {
        applyNewDocumentDefaults(s.ws.doc, s.ws.band, "20261212");
        s.ws.filePath = "/tmp/cars.dat";
        auto put = [this](int g, int slot, int number, const char* rx, const char* tx, int busy) {
            ChannelRecord& c = s.ws.doc.slot(g, slot);
            c.ChannelNumber = static_cast<std::int16_t>(number);
            c.RxFrequency.setPadded(rx);
            c.TxFrequency.setPadded(tx);
            c.Busy = static_cast<std::int16_t>(busy);
        };
        s.ws.doc.GroupChannelCount = {3, 1, 0, 0, 0, 0};
        put(0, 1, 12, "29100000", "29200000", 0);
        put(0, 2, 5, "28500000", "28600000", 1);
        put(0, 3, 60, "29690000", "FFFFFFFF", 0);
        put(1, 1, 2, "28250000", "28250000", 0);
        s.ws.doc.LocalInformation.Line1.setPadded("Shop <North>");
    }
    static std::size_t at(const std::string& html, const std::string& what) { return html.find(what); }
};

TEST_F(ReportTest, ChannelRowsOfTheChosenGroupsAndRanges) {
    sel.groups[0] = true;
    sel.ranges[0] = {1, 20};
    const std::string html = buildReportHtml(s, sel, nullptr, Language::English);
    EXPECT_NE(at(html, "ZT_640HN Radio Programming Information"), std::string::npos);
    EXPECT_NE(at(html, "File Name: cars.dat"), std::string::npos);
    EXPECT_NE(at(html, "Channel Information Group A"), std::string::npos);
    // Sorted by channel number, only those in range, both frequencies.
    ASSERT_NE(at(html, "28.500000"), std::string::npos);
    EXPECT_LT(at(html, "28.600000"), at(html, "29.100000"));
    EXPECT_NE(at(html, "29.200000"), std::string::npos);
    EXPECT_EQ(at(html, "29.690000"), std::string::npos);
    EXPECT_EQ(at(html, "Group B"), std::string::npos);
    EXPECT_NE(at(html, "<td>ON</td>"), std::string::npos);
    EXPECT_NE(at(html, "<td>OFF</td>"), std::string::npos);
    EXPECT_EQ(at(html, "Option Features"), std::string::npos);
    EXPECT_EQ(at(html, "Local Information"), std::string::npos);
}

TEST_F(ReportTest, OtherSectionsInEitherLanguage) {
    sel.options = sel.localInformation = sel.embeddedMessage = true;
    std::string html = buildReportHtml(s, sel, nullptr, Language::English);
    EXPECT_NE(at(html, "Option Features"), std::string::npos);
    const auto options = optionReport(s.ws.doc, Language::English);
    ASSERT_FALSE(options.empty());
    EXPECT_NE(at(html, "<td>" + options.front().first + "</td><td>" + options.front().second + "</td>"), std::string::npos);
    EXPECT_NE(at(html, "Shop &lt;North&gt;"), std::string::npos);
    EXPECT_EQ(at(html, "Embedded Message"), std::string::npos); // none read yet

    RmgRecord message;
    message.valid = true;
    message.Seller.setPadded("Bench 7");
    sel.groups[1] = true;
    html = buildReportHtml(s, sel, &message, Language::Chinese);
    EXPECT_NE(at(html, "ZT_640HN 对讲机编程信息"), std::string::npos);
    EXPECT_NE(at(html, "文件名: cars.dat"), std::string::npos);
    EXPECT_NE(at(html, "信道信息组 B"), std::string::npos);
    EXPECT_NE(at(html, "<td>关</td>"), std::string::npos);
    EXPECT_NE(at(html, "嵌入信息"), std::string::npos);
    EXPECT_NE(at(html, "Bench 7"), std::string::npos);
}

TEST(PrintSelection, NothingSelectedAndBadRanges) {
    PrintSelection s;
    EXPECT_FALSE(s.anySelected());
    EXPECT_EQ(s.firstBadRange(), -1);
    s.localInformation = true;
    EXPECT_TRUE(s.anySelected());
    s.groups[2] = true;
    s.ranges[2] = {40, 10};
    s.ranges[4] = {0, 61}; // not selected, so not checked
    EXPECT_EQ(s.firstBadRange(), 2);
    s.ranges[2] = {60, 60};
    EXPECT_EQ(s.firstBadRange(), -1);
}

} // namespace
} // namespace zt
