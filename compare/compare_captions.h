#pragma once
// The words of the comparison window, English and Chinese: one table for the
// desktop's window and the page in a browser, which groups the differences
// the same way (a section per window, "Item", "Document", then "File" or
// "Radio").
#include "base/messages.h"

namespace zt {

inline constexpr Caption kCompareWithFileTitle{"Compare with File", "与文件比较"};
inline constexpr Caption kCompareWithRadioTitle{"Compare with Radio", "与对讲机比较"};
inline constexpr Caption kCompareItemColumn{"Item", "项目"};
inline constexpr Caption kCompareDocumentColumn{"Document", "当前文档"};
inline constexpr Caption kCompareFileColumn{"File", "文件"};
inline constexpr Caption kCompareRadioColumn{"Radio", "对讲机"};
inline constexpr Caption kDifferencesName{"Differences", "差异"};
/// Shown for the side that has no such channel.
inline constexpr const char* kNoSuchChannel = "—";

} // namespace zt
