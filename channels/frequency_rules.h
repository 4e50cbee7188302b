#pragma once
// The rules a frequency must meet: inside the selected band (both limits
// inclusive) and on the 10 Hz grid anchored at the band's lower limit. Also
// the whole-document check and repair of channel frequencies.
#include "document/stored_frequency.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

struct RadioDocument;
struct Workspace;
class Prompter;

/// Puts a frequency onto the 10 Hz grid anchored at `lowHz`, always moving
/// it down: the remainder of (f - low) mod 10, taken with the sign of the
/// dividend, is subtracted.
Hertz snapToStep(Hertz f, Hertz lowHz);

/// Range check of an exact value (compared with the limits before it is
/// rounded to whole hertz). Inside the band: the snapped value. Below: the
/// lower limit when `clamp`, else nothing. Above: the upper limit when
/// `clamp`, else nothing. Outside the band with `warn` set, "Frequency is out
/// of range." is shown (warning, OK), the band's range on its second line.
std::optional<Hertz> checkFrequency(const ExactMegahertz& f, bool clamp, bool warn, const Band& band,
                                    Prompter& prompter);

/// A frequency as it was entered: nothing (the empty text), a number, or text
/// that is no number ("28..5", ".").
struct FrequencyEntry {
    enum class Kind { Empty, Number, NotANumber };
    Kind kind = Kind::Empty;
    ExactMegahertz value; ///< Number only

    static FrequencyEntry parse(std::string_view typed);
    static FrequencyEntry number(const ExactMegahertz& value) { return {Kind::Number, value}; }
};

/// The check every typing path applies: a number goes through
/// checkFrequency; anything else (the empty text included) gives nothing, or
/// the lower limit with `clamp`, and with `warn` shows the out-of-range message.
std::optional<Hertz> checkEntry(const FrequencyEntry& entry, bool clamp, bool warn, const Band& band,
                                Prompter& prompter);

/// checkEntry of a typed text, formatted "#0.000000"; nothing gives "".
std::string formatFrequency(std::string_view value, bool clamp, bool warn, const Band& band, Prompter& prompter);

/// One channel frequency that the check finds out of range or off the grid.
struct FrequencyFault {
    int group = 0;         ///< 0..5
    int slot = 0;          ///< 1..count
    int channelNumber = 0;
    bool transmit = false;
    std::string stored;    ///< the stored text as it is
    Hertz repaired = 0;    ///< what the repair writes
};

/// Walks every used channel of every group (receive, then transmit) and
/// reports the faulty ones to `found`, which returns false to stop the walk.
void findFrequencyFaults(const RadioDocument& doc, const Band& band, Prompter& prompter,
                         const std::function<bool(const FrequencyFault&)>& found);

/// True at the first channel frequency outside the band or off the grid. An
/// empty transmit frequency counts (it would become BandLow); an empty
/// receive frequency does not.
bool anyChannelOutOfRange(const RadioDocument& doc, const Band& band, Prompter& prompter);

/// Overwrites every faulty receive and transmit frequency of the workspace's
/// document with its clamped, snapped value, and tells the views when any
/// changed. Returns how many fields changed.
int fixChannelFrequencies(Workspace& ws, Prompter& prompter);

/// The frequency-check command: when a channel is out of range, asks "Some
/// channel frequency is out of range.Automatically modify?" and repairs on
/// Yes; otherwise says "All frequencys is in of range." when
/// `reportAllInRange` is set. True when channels were repaired, so the
/// channel window must be opened anew to show them.
bool runFrequencyCheck(Workspace& ws, Prompter& prompter, bool reportAllInRange);

/// The keystroke filter of every frequency text box: digits, the point,
/// control characters and DEL pass; Ctrl+C/V/X (3, 22, 24), other printable
/// characters and codes above 127 do not.
bool frequencyKeyPasses(int code);

} // namespace zt
