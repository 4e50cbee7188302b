#include "channels/channel_changes.h"

#include "base/messages.h"
#include "channels/channel_captions.h"

#include <array>

namespace zt {
namespace {

constexpr Caption kChannel{"Channel ", "信道 "};
constexpr Caption kDelete{"Delete ", "删除"};
constexpr Caption kPaste{"Paste ", "粘贴"};
constexpr Caption kBeforeCount{"", " "};
constexpr Caption kChannelsAfterCount{" Channels", " 个信道"};
constexpr Caption kMove{"Move Channel ", "移动信道 "};
constexpr Caption kMoveTo{" to ", " 到 "};
constexpr Caption kSwap{"Swap Channels ", "交换信道 "};
constexpr Caption kSwapAnd{" and ", " 和 "};
constexpr Caption kImport{"Import Channels", "导入信道"};
constexpr Caption kSetForSelection{"Set for Selection", "设置所选信道"};
constexpr Caption kFillDown{"Fill Down ", "向下填充"};
constexpr Caption kSortGroup{"Sort Group %1 by Frequency", "按频率排序组 %1"};
constexpr Caption kCompactGroup{"Compact Group %1", "压缩组 %1"};
constexpr Caption kInsert{"Insert ", "插入"};
constexpr Caption kDeleteShiftUp{"Delete and Shift Up ", "删除并上移"};

std::string t(const Caption& caption, Language l) { return caption.pick(l); }

/// Builds both languages of a name from its parts.
template <class F> ChangeName both(F&& name) { return {name(Language::English), name(Language::Chinese)}; }

ChangeName channelsChange(const Caption& verb, int group, const std::vector<int>& channels) {
    return both([&](Language l) {
        if (channels.size() == 1) return t(verb, l) + t(kChannel, l) + channelPlace(group, channels.front());
        return t(verb, l) + t(kBeforeCount, l) + std::to_string(channels.size()) + t(kChannelsAfterCount, l);
    });
}

} // namespace

std::string channelPlace(int group, int channel) {
    return std::string(1, static_cast<char>('A' + group)) + "-" + std::to_string(channel);
}

ChangeName channelFieldChange(int group, int channel, int code) {
    const Caption& field = channelFieldCaption(code);
    return both([&](Language l) { return t(kChannel, l) + channelPlace(group, channel) + " " + t(field, l); });
}

ChangeName channelsDeletedChange(int group, const std::vector<int>& channels) {
    return channelsChange(kDelete, group, channels);
}

ChangeName channelsPastedChange(int group, const std::vector<int>& channels) {
    return channelsChange(kPaste, group, channels);
}

ChangeName channelMovedChange(int group, int from, int to, bool swapped) {
    return both([&](Language l) {
        if (swapped) return t(kSwap, l) + channelPlace(group, from) + t(kSwapAnd, l) + channelPlace(group, to);
        return t(kMove, l) + channelPlace(group, from) + t(kMoveTo, l) + channelPlace(group, to);
    });
}

ChangeName emergencyChannelChange(int group) {
    return both([&](Language l) { return t(kEmergencyChannelCaption, l) + " " + std::string(1, static_cast<char>('A' + group)); });
}

ChangeName channelsImportedChange() { return both([](Language l) { return t(kImport, l); }); }

ChangeName selectionSetChange() { return both([](Language l) { return t(kSetForSelection, l); }); }

ChangeName filledDownChange(int code) {
    return both([&](Language l) { return t(kFillDown, l) + t(channelFieldCaption(code), l); });
}

namespace {

ChangeName groupChange(const Caption& caption, int group) {
    return both([&](Language l) {
        return fillText(t(caption, l), {std::string(1, static_cast<char>('A' + group))});
    });
}

} // namespace

ChangeName sortedByFrequencyChange(int group) { return groupChange(kSortGroup, group); }

ChangeName compactedChange(int group) { return groupChange(kCompactGroup, group); }

ChangeName channelInsertedChange(int group, int channel) { return channelsChange(kInsert, group, {channel}); }

ChangeName channelsDeletedShiftedChange(int group, const std::vector<int>& channels) {
    return channelsChange(kDeleteShiftUp, group, channels);
}

} // namespace zt
