#pragma once
// Channel lists that other programs write, recognised by their header line
// and read into this program's own CSV form, so that one import (and one
// paste) applies every channel rule to them:
//
// - the channel list of the common commercial programming software: an
//   unnamed first column with the channel number, then "Receive Frequency",
//   "Transmit Frequency", "Offset Frequency", "Offset Direction" (Simplex,
//   Plus, Minus), "Operating Mode", "Name", "Tone Mode", "CTCSS", "DCS",
//   "Tx Power", "Skip" (Scan, Skip), "Step", "Comment", in any order;
// - a repeater directory's export: "Frequency" (the repeater's output),
//   "Input Freq" or "Offset", "Call" or "Callsign", "Location" or
//   "Landmark", "Use" and "Operational Status"; a repeater that is not open
//   or not on the air is left out.
//
// Columns nobody needs are ignored. What this radio cannot hold (tones,
// modes, power, steps) is said once per column; names and comments go on to
// the import, which says the same of them.
#include "base/language.h"
#include "channels/channel_csv.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

struct ForeignList {
    enum class Kind { CommercialProgrammer, RepeaterDirectory };
    Kind kind = Kind::CommercialProgrammer;
    /// The list in this program's own columns, with an explicit group and
    /// channel; every row stands on the line it had in the file, so that a
    /// report names the lines the user sees.
    std::string csv;
    /// Once per column or kind of row: what was left out, and why.
    std::vector<std::string> notes;
    /// Rows that could not be read into this form.
    std::vector<CsvLineReport> rejected;
};

/// The list `text` in this program's own form, its rows going into group
/// `group` (0..5) in the order of their channel numbers (a directory's in the
/// order of its rows); nothing when `text` is in neither foreign form.
std::optional<ForeignList> readForeignCsv(std::string_view text, Language language, int group);

} // namespace zt
