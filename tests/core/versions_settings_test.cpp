// The version table, the settings file and the message catalogue.
#include "base/file_io.h"
#include "base/messages.h"
#include "base/prompter.h"
#include "base/startup_settings.h"
#include "base/versions.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

MemoryIniStore versionIni(std::initializer_list<std::tuple<const char*, const char*, const char*>> entries) {
    MemoryIniStore ini;
    for (const auto& [s, k, v] : entries) ini.write(s, k, v);
    return ini;
}

TEST(Versions, TableRules) {
    const auto ini = versionIni({{"Version", "CurrentVersion", "V310  "},
                                 {"Version", "SoftVersionCount", "2"},
                                 {"Version", "FirmVersionCount", "5"},
                                 {"Soft", "Version0", "V310"},
                                 {"Soft", "Version1", "V300"},
                                 {"Firm", "Firm0", "V310V310"},
                                 {"Firm", "Firm1", "V300V290"},
                                 {"Firm", "Firm2", "V310V290"},
                                 {"Firm", "Firm3", "garbage!"},
                                 {"Firm", "Firm4", "V310V2"}});
    const VersionTable t = loadVersionTable(ini);
    EXPECT_EQ(t.currentVersion, "V310");
    EXPECT_EQ(t.programVersions, (std::vector<std::string>{"V310", "V300"}));
    ASSERT_EQ(t.pairs.size(), 3u);
    EXPECT_TRUE(isCompatible(t, "V310", "V310"));
    EXPECT_FALSE(isCompatible(t, "V310", "V300"));
    EXPECT_EQ(programFor(t, "V290"), "V300"); // the first pair decides
    EXPECT_EQ(programFor(t, "V999"), "");
}

TEST(Versions, CountsOutsideTheirRangeCountAsMissing) {
    for (const char* count : {"-1", "1001", "lots", ""}) {
        const auto ini = versionIni({{"Version", "SoftVersionCount", count},
                                     {"Version", "FirmVersionCount", "1"},
                                     {"Firm", "Firm0", "V310V310"}});
        const VersionTable t = loadVersionTable(ini);
        EXPECT_TRUE(t.pairs.empty()) << count;
        EXPECT_FALSE(isCompatible(t, "V310", "V310")) << count;
    }
    // Numbered keys carry no leading zeros: Firm10 is the eleventh pair.
    MemoryIniStore many;
    many.write("Version", "SoftVersionCount", "0");
    many.write("Version", "FirmVersionCount", "11");
    many.write("Firm", "Firm10", "V310V310");
    EXPECT_TRUE(isCompatible(loadVersionTable(many), "V310", "V310"));
}

TEST(Versions, TextsAndMessages) {
    for (const char* good : {"V310", "V000"}) EXPECT_TRUE(isValidVersionText(good)) << good;
    for (const char* bad : {"X310", "V31", "V3100", "V3.1", "v310", ""}) EXPECT_FALSE(isValidVersionText(bad)) << bad;
    EXPECT_EQ(displayVersion("V310"), "V3.10");
    EXPECT_EQ(incompatibleMessage("V310", "V301", VersionKind::Firmware, Language::Chinese),
              "版本不兼容，有可能引起未知错误，是否启动对应版本软件？\r\n固件版本为 V3.01\r\n写频软件版本为 V3.10");
}

TEST(Settings, FirstRunOnAnEnglishSystem) {
    MemoryIniStore ini;
    ini.write("language", "IsFirstRun", "1");
    ini.write("language", "comPort", "3");
    ini.write("language", "CurrentLanguage", "2");
    const StartupSettings s = loadStartupSettings(ini, Language::English);
    EXPECT_EQ(s.language.current, Language::English);
    EXPECT_EQ(s.port.portNumber, 3);
    EXPECT_EQ(ini.read("language", "IsFirstRun"), "0");
    EXPECT_EQ(ini.read("language", "CurrentLanguage"), "1");
    EXPECT_EQ(ini.read("language", "comPort"), "3");
}

TEST(Settings, LaterRunTakesTheStoredLanguage) {
    MemoryIniStore ini;
    for (auto [k, v] : {std::pair{"IsFirstRun", "0"}, {"comPort", "12"}, {"Handshaking", "2"}, {"StopBit", "2"},
                        {"CurrentLanguage", "2"}})
        ini.write("language", k, v);
    const StartupSettings s = loadStartupSettings(ini, Language::English);
    EXPECT_EQ(s.language.current, Language::Chinese);
    EXPECT_EQ(s.language.shown, Language::English);
    EXPECT_EQ(s.language.locale, Language::English);
    EXPECT_EQ(s.port, (PortSettings{12, 2, 2}));
}

TEST(Settings, MissingOrGarbageFallsBackAndIsWritten) {
    MemoryIniStore ini;
    ini.write("language", "IsFirstRun", "0");
    ini.write("language", "comPort", "COM3");
    ini.write("language", "Handshaking", "9");
    ini.write("language", "StopBit", "x");
    ini.write("language", "CurrentLanguage", "7");
    const StartupSettings s = loadStartupSettings(ini, Language::Chinese);
    EXPECT_EQ(s.port, (PortSettings{1, 0, 1}));
    EXPECT_EQ(s.language.current, Language::Chinese);
    EXPECT_EQ(ini.read("language", "comPort"), "1");
    EXPECT_EQ(ini.read("language", "Handshaking"), "0");
    EXPECT_EQ(ini.read("language", "StopBit"), "1");
    EXPECT_EQ(ini.read("language", "CurrentLanguage"), "2");

    MemoryIniStore empty;
    const StartupSettings fresh = loadStartupSettings(empty, Language::English);
    EXPECT_EQ(empty.read("language", "IsFirstRun"), "0");
    EXPECT_EQ(fresh.port.portNumber, 1);
}

TEST(Settings, TheCableAndItsStableNameAreKeptBesideThePortNumber) {
    MemoryIniStore ini;
    ini.write("language", "IsFirstRun", "0");
    PortSettings port{4, 2, 1, static_cast<std::int16_t>(Cable::RtsOff), "/dev/serial/by-id/usb-FTDI_A1-if00-port0"};
    ASSERT_TRUE(savePortSettings(port, ini));
    EXPECT_EQ(ini.read("language", "comPort"), "4");
    EXPECT_EQ(loadStartupSettings(ini, Language::English).port, port);
    // A cable choice the program does not know is the standard cable.
    ini.write("language", "Cable", "7");
    EXPECT_EQ(loadStartupSettings(ini, Language::English).port.cable, 0);
}

TEST(Messages, EveryMessageHasBothTexts) {
    for (int i = 0; i < static_cast<int>(MessageId::Count_); ++i) {
        const auto id = static_cast<MessageId>(i);
        if (id == MessageId::Custom || id == MessageId::ProcedureError) continue;
        const Caption& c = messageCaption(id);
        EXPECT_STRNE(c.en, "") << i;
        EXPECT_STRNE(c.zh, "") << i;
    }
    EXPECT_EQ(messageText(MessageId::OverwriteFile, Language::English, {"a.dat"}),
              "\"a.dat\"file will be Overwrite,Continue?");
    EXPECT_EQ(messageText(MessageId::ConfirmRead, Language::Chinese), "从对讲机读取数据。\r\n是否继续？");
    MessageQueue q;
    for (int i = 0; i < 2000; ++i) q.add("m");
    EXPECT_EQ(q.size(), 1001u);
}

TEST(Messages, EveryMessageBoxHasTheIconOfItsKind) {
    // A prompt without an icon of its own takes its kind's: no box is bare.
    for (int i = 0; i < static_cast<int>(MessageId::Count_); ++i)
        for (Buttons b : {Buttons::Ok, Buttons::OkCancel, Buttons::YesNo, Buttons::RetryCancel})
            EXPECT_NE(iconOf(Prompt{static_cast<MessageId>(i), Icon::None, b}), Icon::None) << i;
    const struct {
        MessageId id;
        Buttons buttons;
        Icon icon;
    } kinds[] = {
        {MessageId::FileError, Buttons::Ok, Icon::Critical},
        {MessageId::UnknownDataFileVersion, Buttons::Ok, Icon::Warning},
        {MessageId::ReadDone, Buttons::Ok, Icon::Information},
        {MessageId::IncompatibleVersion, Buttons::YesNo, Icon::Question},
        {MessageId::Custom, Buttons::Ok, Icon::Information},
        {MessageId::Custom, Buttons::YesNoCancel, Icon::Question},
    };
    for (const auto& k : kinds) EXPECT_EQ(iconOf(Prompt{k.id, Icon::None, k.buttons}), k.icon) << int(k.id);
    // The caller's own icon stands.
    EXPECT_EQ(iconOf(Prompt{MessageId::ClearAllData, Icon::Warning, Buttons::OkCancel}), Icon::Warning);
}

TEST(Messages, SecondLinesSayWhereAndWhy) {
    const struct {
        MessageId id;
        std::vector<std::string> args;
        Language language;
        const char* text;
    } cases[] = {
        {MessageId::NoAnswer, portLineArgs("/dev/ttyUSB0 (COM3)", 1, 0), Language::English,
         "Check Connection. Retry or Cancel?\r\nPort /dev/ttyUSB0 (COM3): 9600 baud, 8 data bits, no parity, "
         "1 stop bit, no handshaking."},
        {MessageId::NoAnswer, portLineArgs("通信口2", 2, 3), Language::Chinese,
         "检测连接。重试或取消？\r\n端口 通信口2：9600 波特，8 数据位，无校验，2 停止位，RTS/CTS 和 XON/XOFF 握手。"},
        {MessageId::NoAnswer, {}, Language::English, "Check Connection. Retry or Cancel?"},
        {MessageId::UnknownDataFileVersion, contentErrorArgs("/tmp/a.txt", ContentProblem::NotDataFile),
         Language::English, "Unknown version Of DataFile!\r\n/tmp/a.txt: not a data file of this program."},
        {MessageId::UnknownDataFileVersion, contentErrorArgs("b.dat", ContentProblem::UnknownVersion, {"X310"}),
         Language::Chinese, "未能识别的数据版本!\r\nb.dat：未知版本“X310”。"},
        {MessageId::NoSuchVersion, contentErrorArgs("c.dat", ContentProblem::WrongSize, {"0", "14536"}),
         Language::English, "Fail to start the software. This version does not exist.\r\nc.dat: 0 bytes, not 14536."},
        {MessageId::LocalLineRefused, {"中文"}, Language::English,
         "The radio shows only English letters, digits, spaces and keyboard signs (ASCII). Not taken: \"中文\""},
    };
    for (const auto& c : cases) EXPECT_EQ(messageText(c.id, c.language, c.args), c.text);
}

} // namespace
} // namespace zt
