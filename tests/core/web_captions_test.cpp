// The page in a browser shows the desktop's commands in the desktop's words:
// its caption table is checked here against the main window's, so that a
// caption changed on one side cannot drift from the other.
#include "app/main_captions.h"
#include "web/page_captions.h"

#include <gtest/gtest.h>

#include <string>

namespace zt::web {
namespace {

struct Shared {
    PageCaption page;
    MainCaption desktop;
};

constexpr Shared kShared[] = {
    {PageCaption::MenuFile, MainCaption::MenuFile},
    {PageCaption::New, MainCaption::New},
    {PageCaption::Open, MainCaption::Open},
    {PageCaption::Save, MainCaption::Save},
    {PageCaption::SaveAs, MainCaption::SaveAs},
    {PageCaption::CompareWithFile, MainCaption::CompareWithFile},
    {PageCaption::MenuBand, MainCaption::MenuBand},
    {PageCaption::CheckRadioBand, MainCaption::CheckRadioBand},
    {PageCaption::MenuEdit, MainCaption::MenuEdit},
    {PageCaption::ChannelInformation, MainCaption::ChannelInformation},
    {PageCaption::OptionFeatures, MainCaption::OptionFeatures},
    {PageCaption::LocalInformation, MainCaption::LocalInformation},
    {PageCaption::EmbeddedMessage, MainCaption::EmbeddedMessage},
    {PageCaption::Undo, MainCaption::Undo},
    {PageCaption::Redo, MainCaption::Redo},
    {PageCaption::MenuProgram, MainCaption::MenuProgram},
    {PageCaption::ReadFromRadio, MainCaption::ReadFromRadio},
    {PageCaption::WriteToRadio, MainCaption::WriteToRadio},
    {PageCaption::CompareWithRadio, MainCaption::CompareWithRadio},
    {PageCaption::VerifyAfterWrite, MainCaption::VerifyAfterWrite},
    {PageCaption::MenuSetup, MainCaption::MenuSetup},
    {PageCaption::CommunicationPort, MainCaption::CommunicationPort},
    {PageCaption::LanguageSetup, MainCaption::LanguageSetup},
    {PageCaption::FileNameLabel, MainCaption::FileNameLabel},
    {PageCaption::Modified, MainCaption::ModifiedPanel},
    {PageCaption::ModifiedTip, MainCaption::ModifiedTip},
    {PageCaption::CableLabel, MainCaption::CableLabel},
    {PageCaption::CableStandard, MainCaption::CableStandard},
    {PageCaption::CableDtrOff, MainCaption::CableDtrOff},
    {PageCaption::CableRtsOff, MainCaption::CableRtsOff},
    {PageCaption::CableBothOff, MainCaption::CableBothOff},
    {PageCaption::ImportChannels, MainCaption::ImportChannels},
    {PageCaption::ImportFromFile, MainCaption::ImportChannelsFile},
    {PageCaption::ImportReadyList, MainCaption::ImportReadyList},
    {PageCaption::ExportChannels, MainCaption::ExportChannels},
    {PageCaption::BandChange, MainCaption::BandChange},
    {PageCaption::OpenHistoryEntry, MainCaption::OpenHistoryEntry},
    {PageCaption::History, MainCaption::History},
    {PageCaption::ReadCancelled, MainCaption::ReadCancelled},
    {PageCaption::CompareCancelled, MainCaption::CompareCancelled},
    {PageCaption::WriteCancelled, MainCaption::WriteCancelled},
    {PageCaption::BandCheckCancelled, MainCaption::BandCheckCancelled},
    {PageCaption::InformationCancelled, MainCaption::InformationCancelled},
};

TEST(WebCaptions, TheDesktopsCommandsKeepTheDesktopsWords) {
    for (const Shared& s : kShared) {
        const int id = static_cast<int>(s.page);
        EXPECT_EQ(std::string(pageCaption(s.page).en), mainCaption(s.desktop).en) << "page caption " << id;
        EXPECT_EQ(std::string(pageCaption(s.page).zh), mainCaption(s.desktop).zh) << "page caption " << id;
    }
}

TEST(WebCaptions, EveryCaptionHasBothTextsAndLosesOnlyItsMark) {
    for (int i = 0; i < static_cast<int>(PageCaption::Count_); ++i) {
        const Caption& c = pageCaption(static_cast<PageCaption>(i));
        EXPECT_STRNE(c.en, "") << "page caption " << i;
        EXPECT_STRNE(c.zh, "") << "page caption " << i;
    }
    const struct {
        const char* caption;
        const char* shown;
    } marks[] = {
        {"Save &As", "Save As"}, {"保存(&S)", "保存"}, {"文件&F", "文件F"}, {"R&&D", "R&D"}, {"Plain", "Plain"},
    };
    for (const auto& m : marks) EXPECT_EQ(withoutMnemonic(m.caption), m.shown) << m.caption;
}

} // namespace
} // namespace zt::web
