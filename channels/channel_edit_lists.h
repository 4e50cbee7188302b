#pragma once
// The pick lists of the channel edit window.
#include "base/language.h"

#include <string>
#include <vector>

namespace zt {

/// "OFF", the 50 CTCSS tones ("67.0" .. "254.1"), the 107 DCS codes with
/// normal polarity ("D017N" .. "D754N"), then inverted ("D017I" .. "D754I").
const std::vector<std::string>& toneList();

/// "SP Unmute" choices for the decode tone and option signalling chosen.
std::vector<std::string> speakerUnmuteList(Language lang, bool decodeTone, bool optionSignalling);
/// "Busy Channel Lockout" choices likewise.
std::vector<std::string> busyLockoutList(Language lang, bool decodeTone, bool optionSignalling);

} // namespace zt
