#pragma once
// The words of the progress window of a read or write, English and Chinese:
// the desktop's window and the page in a browser show the same.
#include "base/messages.h"

namespace zt::link {

inline constexpr Caption kReadProgressTitle{"Read data from radio", "从对讲机读取数据"};
inline constexpr Caption kWriteProgressTitle{"Write data to radio", "向对讲机写入数据"};
inline constexpr Caption kProgressLabel{"Completion percentage:", "完成进度:"};

} // namespace zt::link
