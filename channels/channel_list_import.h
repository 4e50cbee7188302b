#pragma once
// File > Import Channels as every program shows it: the list goes into the
// document as one step to undo, and one message says what was taken, left
// out or changed; before that, the group a list goes into is chosen, with a
// line saying what that replaces. The desktop and the page in a browser use
// the same words.
//
//   if (importChannelList(csv, ws, history, group, language, prompter)) redraw();
#include "base/language.h"
#include "base/messages.h"
#include "document/undo_history.h"
#include "document/workspace.h"

#include <string>
#include <string_view>

namespace zt {

class Prompter;

/// The window that asks into which group a list goes (its group label is
/// kImportGroupLabel of channel_window_captions.h).
inline constexpr Caption kImportChannelsTitle{"Import Channels", "导入信道"};
inline constexpr Caption kImportFileLabel{"File:", "文件："};
inline constexpr Caption kImportGroupHelp{"The group the list's rows go into where they name none.",
                                          "信道表中未指定组的行导入到此组。"};

inline constexpr Caption kNotAList{"The file holds no channel list:", "文件中没有信道列表："};
inline constexpr Caption kChannelsImported{"Channels imported.", "信道已导入。"};
/// %1 the group letter.
inline constexpr Caption kGroupKept{"Group %1: no row could be taken; its channels are kept.",
                                    "组 %1：没有可用的行，保留原有信道。"};
/// %1 the group letters ("A, C").
inline constexpr Caption kListReplacesGroups{"The list replaces the channels of groups %1.", "该信道表将替换组 %1 的信道。"};
inline constexpr Caption kListReplacesNothing{"No row of the list can be taken: nothing is replaced.",
                                              "信道表中没有可用的行：不会替换任何信道。"};

/// Imports the channel list `csv` (its rows without a group into `group`)
/// as one step of `history`; a list of one group shows that group. Tells
/// through `prompter` why a file is no channel list, or in one message what
/// was taken and every row left out or changed. True when the document changed.
bool importChannelList(std::string_view csv, Workspace& ws, UndoHistory& history, int group, Language language,
                       Prompter& prompter);

/// Whether `csv` is a channel list at all (tried on a copy of the workspace).
bool isChannelList(std::string_view csv, const Workspace& ws, Language language);

/// What importing `csv` with its rows without a group into `group` replaces,
/// tried on a copy: "The list replaces the channels of group B.", of
/// groups "A, C", or that no row can be taken.
std::string importReplaces(std::string_view csv, const Workspace& ws, int group, Language language);

} // namespace zt
