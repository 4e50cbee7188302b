#pragma once
// How the channel grid shows a channel's switches and scan field, and the
// caption of a group's emergency channel: shared by the grid and every other
// place that names these values as the user sees them.
#include "base/messages.h"

#include <array>

namespace zt {

inline constexpr Caption kSwitchOffCaption{"Disable", "不使用"};
inline constexpr Caption kSwitchOnCaption{"Enable", "使用"};
/// Scan 0 ("Del") and any other value ("Add").
inline constexpr Caption kScanDelCaption{"Del", "删除"};
inline constexpr Caption kScanAddCaption{"Add", "添加"};
/// Followed by the group letter: "Emergency Channel A".
inline constexpr Caption kEmergencyChannelCaption{"Emergency Channel", "紧急信道"};

/// A channel field by its field code (1..9): the grid's column headers, the
/// names of the steps that change it and the comparison's lines.
inline constexpr std::array<Caption, 10> kChannelFieldCaptions = {{
    {"", ""},
    {"RX Frequency", "接收频率"},
    {"TX Frequency", "发射频率"},
    {"BUSY", "BUSY"},
    {"ECHO", "ECHO"},
    {"HI-CUT", "HI-CUT"},
    {"+10KHz", "+10KHz"},
    {"NB/ANL", "NB/ANL"},
    {"RB", "RB"},
    {"Scan", "扫描"},
}};
constexpr const Caption& channelFieldCaption(int code) {
    return kChannelFieldCaptions[code >= 1 && code <= 9 ? code : 0];
}

/// The grid's header of column 0, the channel number.
inline constexpr Caption kChannelNumberHeader{"CH No.", "信道"};
/// The grid's header of the transmit column has a spelling of its own,
/// "TX FreQuency", the one users find the column by; the steps to undo and
/// the comparison name the field as everywhere else ("TX Frequency").
inline constexpr Caption kTxFrequencyHeader{"TX FreQuency", "发射频率"};

} // namespace zt
