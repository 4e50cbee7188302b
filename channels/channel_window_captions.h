#pragma once
// The words of the channel window and of what it opens (its row commands,
// Set for Selection, the find bar, the ready-made lists), English and
// Chinese: one table for the desktop's widgets and the programmer in a
// browser, which shows the same window in a page.
#include "base/messages.h"

#include <array>

namespace zt {

// --- the window -------------------------------------------------------------------
/// Followed by the current channel number, "]---" and the group letter.
inline constexpr Caption kChannelWindowTitle{"Channel Information[Channel -", "信道信息[信道 -"};
/// The group selector's label (the window has always called groups so).
inline constexpr Caption kGroupSelectorLabel{"Band", "组"};
inline constexpr Caption kBandSelectorLabel{"Select Frequency Band", "频段选择"};
inline constexpr Caption kCheckBandButton{"Check Radio &Band", "检查机器频段(&B)"};
inline constexpr Caption kChannelEditButton{"Channel E&dit", "信道编辑(&D)"};
/// Followed by the group letter: what a screen reader calls the grid.
inline constexpr Caption kChannelGridName{"Channels of group", "信道组"};

// --- the commands on the grid's rows (ChannelRowCommands::Command's order) ----------
inline constexpr std::array<Caption, 11> kRowCommandCaptions = {{
    {"&Copy", "复制(&C)"},
    {"&Paste", "粘贴(&P)"},
    {"&Delete", "删除(&D)"},
    {"&Set for Selection…", "设置所选信道(&S)…"},
    {"Fi&ll Down", "向下填充(&L)"},
    {"I&nsert Channel", "插入信道(&N)"},
    {"Delete and S&hift Up", "删除并上移(&H)"},
    {"Sort &by Frequency", "按频率排序(&B)"},
    {"Compac&t", "压缩编号(&T)"},
    {"&Move Channel…", "移动信道(&M)…"},
    {"&Find Frequency…", "查找频率(&F)…"},
}};
inline constexpr Caption kNoChannelList{"The clipboard holds no channel list.", "剪贴板上没有信道列表。"};
inline constexpr Caption kNotPasted{"Some rows were not pasted as they were:", "有些行未按原样粘贴："};
inline constexpr Caption kNothingPasted{"No row was pasted:", "没有粘贴任何行："};
inline constexpr Caption kValuesRefused{"Some values were not set:", "有些值未设置："};

// --- Set for Selection ---------------------------------------------------------------
inline constexpr Caption kSetSelectionTitle{"Set for Selection", "设置所选信道"};
/// %1 how many channels, %2 the group letter.
inline constexpr Caption kSetSelectionHeading{"The %1 selected channels of group %2: only the ticked fields change.",
                                              "组 %2 中所选的 %1 个信道：只改变勾选的项目。"};
/// %1 the channel ("A-7").
inline constexpr Caption kSetSelectionHeadingOne{"Channel %1: only the ticked fields change.",
                                                 "信道 %1：只改变勾选的项目。"};
/// The transmit frequency's choices, in TransmitChoice's order.
inline constexpr std::array<Caption, 4> kTransmitChoiceCaptions = {{
    {"Same as receive", "与接收频率相同"},
    {"Receive minus (MHz)", "接收频率减 (MHz)"},
    {"Receive plus (MHz)", "接收频率加 (MHz)"},
    {"Fixed frequency (MHz)", "固定频率 (MHz)"},
}};

// --- the find bar ----------------------------------------------------------------------
inline constexpr Caption kFindFrequencyLabel{"Find frequency:", "查找频率："};
inline constexpr Caption kFindNextButton{"Find &Next", "查找下一个(&N)"};
inline constexpr Caption kFindNotFound{"Not found", "未找到"};
inline constexpr Caption kFindCloseName{"Close the find bar", "关闭查找栏"};

// --- the ready-made lists and the group a list goes into -----------------------------
inline constexpr Caption kReadyListTitle{"Ready-made List", "现成信道表"};
inline constexpr Caption kReadyListLabel{"&List:", "信道表(&L)："};
inline constexpr Caption kImportGroupLabel{"Into &group:", "导入到组(&G)："};
/// %1 the group letter.
inline constexpr Caption kListReplacesGroup{"The list replaces the channels of group %1.", "该信道表将替换组 %1 的信道。"};

} // namespace zt
