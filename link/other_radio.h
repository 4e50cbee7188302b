#pragma once
// An image kept in the history goes back into a radio (or is compared with
// one) only after the radio on the cable has said its serial number: when it
// is another radio than the entry's, or either of them gives none, the user
// is asked first, No the answer Enter gives. The desktop and the page in a
// browser ask the same question.
#include "base/language.h"
#include "base/prompter.h"

#include <optional>
#include <string>

namespace zt::link {

/// How the question names a radio whose serial number is not known.
inline constexpr Caption kEntryNotIdentified{"an unidentified radio (its entry has no serial number)",
                                             "未识别的对讲机（该记录没有序列号）"};
inline constexpr Caption kRadioGivesNoSerial{"unknown (it gives no serial number)", "未知（它没有提供序列号）"};

/// "This image is of SIM-A000003; the radio on the cable is
/// ZT640HN-0012345. Write it anyway?" (`writing`; else "Compare anyway?"),
/// Yes/No with No the default; nothing when both name the same radio.
std::optional<Prompt> otherRadioQuestion(bool writing, const std::string& entrySerial, const std::string& cableSerial,
                                         Language language);

} // namespace zt::link
