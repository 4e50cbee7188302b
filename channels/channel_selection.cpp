#include "channels/channel_selection.h"

#include "base/messages.h"
#include "base/text_parsing.h"
#include "channels/channel_csv.h"
#include "channels/channel_store.h"

#include <algorithm>
#include <set>

namespace zt {
namespace {

constexpr Caption kNoSuchChannel{"no such channel", "没有此信道"};
constexpr Caption kNoSelection{"SELECTION \"%1\" is not A, A1-20, A1,A5,B3 or all",
                               "选择 \"%1\" 不是 A、A1-20、A1,A5,B3 或 all"};
constexpr Caption kNoAssignment{"\"%1\" is no FIELD=VALUE", "\"%1\" 不是 字段=值"};
constexpr Caption kTxValue{"Tx takes rx, rx-MHZ, rx+MHZ or MHz, not \"%1\"", "Tx 的值应为 rx、rx-MHZ、rx+MHZ 或 MHz，而不是 \"%1\""};
constexpr Caption kSkipValue{"Skip takes \"\" (scanned) or S (skipped), not \"%1\"",
                             "Skip 的值应为 \"\"（扫描）或 S（跳过），而不是 \"%1\""};
/// A CSV of another radio marks a priority channel with P; this radio has
/// no priority scan per channel, so set refuses what it cannot store.
constexpr Caption kNoPriority{"Skip=%1: this radio has no priority scan per channel; Skip takes \"\" (scanned) or S "
                              "(skipped)",
                              "Skip=%1：本机没有按信道的优先扫描；Skip 的值应为 \"\"（扫描）或 S（跳过）"};
constexpr Caption kSwitchValue{"%1 takes 0 or 1, not \"%2\"", "%1 的值应为 0 或 1，而不是 \"%2\""};
constexpr Caption kUnknownField{"unknown field \"%1\" (Busy, Echo, HiCut, Plus10kHz, NbAnl, Rb, Skip or Tx)",
                                "未知字段 \"%1\"（Busy、Echo、HiCut、Plus10kHz、NbAnl、Rb、Skip 或 Tx）"};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<int> channelNumber(std::string_view s) {
    if (!allDigits(s) || s.size() > 2) return std::nullopt;
    const int n = static_cast<int>(*parseInteger(s));
    if (n < 1 || n > kChannelsPerGroup) return std::nullopt;
    return n;
}

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at; (at = text.find(separator)) != std::string_view::npos; text.remove_prefix(at + 1))
        parts.push_back(text.substr(0, at));
    parts.push_back(text);
    return parts;
}

/// A frequency relative to the receive frequency ("rx", "rx-0.1") or on its own ("29.6").
std::optional<TransmitSetting> transmitSetting(std::string_view value) {
    TransmitSetting setting;
    const std::string v = lower(trimBlanks(value));
    if (v == "rx") return setting;
    if (v.starts_with("rx") && v.size() > 3 && (v[2] == '+' || v[2] == '-')) {
        const auto offset = parseMegahertz(std::string_view(v).substr(3));
        if (!offset || v[3] == '+' || v[3] == '-') return std::nullopt;
        setting.kind = TransmitSetting::Kind::Offset;
        setting.offset = v[2] == '-' ? -offset->roundedHertz() : offset->roundedHertz();
        return setting;
    }
    const auto fixed = parseMegahertz(v);
    if (!fixed || fixed->microHertz <= 0) return std::nullopt;
    setting.kind = TransmitSetting::Kind::Fixed;
    setting.fixed = *fixed;
    return setting;
}

} // namespace

std::optional<ChannelSelection> resolveSelection(std::string_view text, const RadioDocument& doc) {
    std::set<ChannelRef> chosen, missing;
    auto addRange = [&](int g, int first, int last) {
        for (int s = 1; s <= std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup); ++s) {
            const int n = doc.slot(g, s).ChannelNumber;
            if (n >= first && n <= last) chosen.insert({g, n});
        }
    };
    if (lower(trimBlanks(text)) == "all") {
        for (int g = 0; g < kGroupCount; ++g) addRange(g, 1, kChannelsPerGroup);
    } else {
        for (std::string_view item : splitAt(text, ',')) {
            item = trimBlanks(item);
            if (item.empty()) return std::nullopt;
            const char letter = lower(item.substr(0, 1))[0];
            if (letter < 'a' || letter > 'f') return std::nullopt;
            const int g = letter - 'a';
            item.remove_prefix(1);
            if (item.empty()) {
                addRange(g, 1, kChannelsPerGroup);
                continue;
            }
            const auto bounds = splitAt(item, '-');
            if (bounds.size() > 2) return std::nullopt;
            const auto first = channelNumber(bounds.front());
            const auto last = channelNumber(bounds.back());
            if (!first || !last || *last < *first) return std::nullopt;
            if (bounds.size() == 2) {
                addRange(g, *first, *last);
            } else if (findChannel(doc, g, *first)) {
                chosen.insert({g, *first});
            } else {
                missing.insert({g, *first});
            }
        }
    }
    return ChannelSelection{{chosen.begin(), chosen.end()}, {missing.begin(), missing.end()}};
}

std::vector<RefusedValue> missingChannels(const ChannelSelection& selection, Language language) {
    std::vector<RefusedValue> refused;
    for (const ChannelRef& ref : selection.missing) refused.push_back({ref, 0, {}, kNoSuchChannel.pick(language)});
    return refused;
}

std::string selectionRefusal(std::string_view text, Language language) {
    return fillCaption(kNoSelection, language, {std::string(text)});
}

std::string addSetting(std::string_view assignment, SelectionSettings& settings, Language language) {
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos) return fillCaption(kNoAssignment, language, {std::string(assignment)});
    const std::string field = lower(trimBlanks(assignment.substr(0, equals)));
    const std::string_view value = trimBlanks(assignment.substr(equals + 1));
    if (field == "tx") {
        settings.transmit = transmitSetting(value);
        return settings.transmit ? std::string() : fillCaption(kTxValue, language, {std::string(value)});
    }
    if (field == lower(csvColumnOfField(kFieldScan))) {
        const std::string v = lower(value);
        if (v == "p") return fillCaption(kNoPriority, language, {std::string(value)});
        if (v != "" && v != "s") return fillCaption(kSkipValue, language, {std::string(value)});
        settings.switchOf(kFieldScan) = v == "s" ? 0 : 1;
        return {};
    }
    for (int code = kFieldBusy; code < kFieldScan; ++code) {
        if (field != lower(csvColumnOfField(code))) continue;
        if (value != "0" && value != "1")
            return fillCaption(kSwitchValue, language, {std::string(csvColumnOfField(code)), std::string(value)});
        settings.switchOf(code) = value == "1" ? 1 : 0;
        return {};
    }
    return fillCaption(kUnknownField, language, {std::string(trimBlanks(assignment.substr(0, equals)))});
}

} // namespace zt
