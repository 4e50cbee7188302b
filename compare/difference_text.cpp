#include "compare/difference_text.h"

#include "base/messages.h"
#include "base/text_parsing.h"

#include <array>

namespace zt {
namespace {

constexpr Caption kChannelWord{"channel ", "信道 "};
constexpr Caption kAdded{" added", " 已添加"};
constexpr Caption kRemoved{" removed", " 已删除"};
constexpr Caption kNoDifferences{"No differences.", "没有差异。"};
constexpr Caption kOneDifference{"1 difference", "1 处差异"};
constexpr Caption kDifferences{" differences", " 处差异"};
constexpr Caption kCountSeparator{", ", "，"};
constexpr Caption kCountsFollow{": ", "："};

constexpr std::array<Caption, 4> kSectionTitles{{
    {"Channel Information", "信道信息"},
    {"Optional Features", "可选功能"},
    {"Local Information", "本机信息"},
    {"Band", "频段"},
}};
constexpr std::array<const char*, 4> kSectionKeys{"Channels", "OptionSettings", "LocalInformation", "Band"};

} // namespace

std::string channelLabel(int group, int channel) {
    std::string label(1, static_cast<char>('A' + group));
    label += '-';
    if (channel < 10) label += '0';
    return label + std::to_string(channel);
}

std::string differenceItem(const Difference& d, Language language) {
    switch (d.kind) {
    case DiffKind::ChannelAdded:
        return kChannelWord.pick(language) + channelLabel(d.group, d.channel) + kAdded.pick(language);
    case DiffKind::ChannelRemoved:
        return kChannelWord.pick(language) + channelLabel(d.group, d.channel) + kRemoved.pick(language);
    case DiffKind::Changed:
        break;
    }
    if (d.channel > 0) return channelLabel(d.group, d.channel) + " " + d.caption;
    return d.caption;
}

std::string differenceLine(const Difference& d, Language language) {
    std::string line = differenceItem(d, language);
    if (d.kind == DiffKind::Changed) line += ": " + escapedText(d.a.value_or("")) + " -> " + escapedText(d.b.value_or(""));
    return line;
}

std::string shownRecordText(std::string_view stored) { return "\"" + bytesAsUtf8(stored) + "\""; }

std::optional<std::string> plainValue(const Difference& d, const std::optional<std::string>& shown) {
    if (!shown || d.section != DiffSection::LocalInformation || shown->size() < 2) return shown;
    return shown->substr(1, shown->size() - 2);
}

std::string noDifferencesText(Language language) { return kNoDifferences.pick(language); }

std::string sectionTitle(DiffSection section, Language language) {
    return kSectionTitles[static_cast<std::size_t>(section)].pick(language);
}

const char* sectionKey(DiffSection section) { return kSectionKeys[static_cast<std::size_t>(section)]; }

std::string differenceCounts(const std::vector<Difference>& differences, Language language) {
    if (differences.empty()) return noDifferencesText(language);
    std::array<int, kSectionTitles.size()> counts{};
    for (const Difference& d : differences) ++counts[static_cast<std::size_t>(d.section)];
    std::string text = differences.size() == 1 ? std::string(kOneDifference.pick(language))
                                               : std::to_string(differences.size()) + kDifferences.pick(language);
    text += kCountsFollow.pick(language);
    bool first = true;
    for (std::size_t s = 0; s < counts.size(); ++s) {
        if (counts[s] == 0) continue;
        if (!first) text += kCountSeparator.pick(language);
        text += std::string(kSectionTitles[s].pick(language)) + " " + std::to_string(counts[s]);
        first = false;
    }
    return text;
}

} // namespace zt
