#include "compare/difference_text.h"

#include "base/messages.h"
#include "base/text_parsing.h"

#include <array>
#include <cstdio>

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

/// A value as a line shows it, so that the line reads back to the value: the
/// backslash that starts every escape doubled, the C1 controls (U+0080 to
/// U+009F, the bytes 0x80 to 0x9F of a Latin-1 text) as \xNN like the other
/// controls, the rest as escapedText shows it.
std::string lineValue(std::string_view text) {
    std::string out;
    std::size_t plain = 0; // the start of what escapedText takes as it is
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const bool c1 = b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (b != '\\' && !c1) continue;
        out += escapedText(text.substr(plain, i - plain));
        if (c1) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[++i]));
            out += hex;
        } else {
            out += "\\\\";
        }
        plain = i + 1;
    }
    return out + escapedText(text.substr(plain));
}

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
    if (d.kind == DiffKind::Changed) line += ": " + lineValue(d.a.value_or("")) + " -> " + lineValue(d.b.value_or(""));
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
