#pragma once
// The differences of two configurations as text: one line each, the section
// titles and counts of the compare window, the empty state.
#include "base/language.h"
#include "compare/config_compare.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

/// "A-07": group letter and two-digit channel number.
std::string channelLabel(int group, int channel);

/// What a difference is about: "A-07 RX Frequency", "channel B-12 added",
/// "Emergency Channel A", "Time Out Timer(TOT)[s]".
std::string differenceItem(const Difference& d, Language language);
/// One line: the item, then ": a -> b" for a changed value; control
/// characters in a value escaped ("\n"), so that a difference is one line.
std::string differenceLine(const Difference& d, Language language);
/// A text of the record as a difference shows it: its bytes read as Latin-1,
/// in quotes, so that an empty line and trailing spaces can be seen ("CLUB").
std::string shownRecordText(std::string_view stored);
/// A value of a difference as JSON gives it: as shown, a text of the record
/// without its quotes.
std::optional<std::string> plainValue(const Difference& d, const std::optional<std::string>& shown);
/// "No differences." / "没有差异。"
std::string noDifferencesText(Language language);

/// The window a section stands for: "Channel Information", "Optional Features", ...
std::string sectionTitle(DiffSection section, Language language);
/// The section in the JSON form: "Channels", "OptionSettings", "LocalInformation", "Band".
const char* sectionKey(DiffSection section);

/// The counts over a list: "3 differences: Channel Information 2, Local
/// Information 1"; the empty state for an empty list.
std::string differenceCounts(const std::vector<Difference>& differences, Language language);

} // namespace zt
