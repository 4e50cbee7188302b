#pragma once
// Changes to many channels at once: set fields on a selection, fill a column
// down, sort a group by frequency, close its gaps, insert a channel and
// delete with the following channels moving up.
//
// Every operation works on a copy of the document through the channel store
// (setChannelField and its companions), so every channel rule applies, and
// the workspace takes the copy as a whole; its views then redraw everything.
// The caller makes the change one step of the undo history:
//
//   const PlanOutcome done = compactGroup(ws, 1);
//   if (done.changed) session.history.record(ws, done.name);
//
// A renumbering keeps everything a channel holds (its slot included) and only
// gives it another number; a group's emergency channel follows its channel.
#include "base/language.h"
#include "document/band_table.h"
#include "document/hertz.h"
#include "document/undo_history.h"
#include "document/workspace.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

class Prompter;

/// A channel of a group: group 0..5, channel number 1..60.
struct ChannelRef {
    int group = 0;
    int channel = 0;
    bool operator==(const ChannelRef&) const = default;
    auto operator<=>(const ChannelRef&) const = default;
};

/// How Set for Selection sets the transmit frequency.
struct TransmitSetting {
    enum class Kind {
        SameAsReceive,
        Offset, ///< receive plus `offset` (negative: below)
        Fixed,  ///< `fixed` on every channel
    };
    Kind kind = Kind::SameAsReceive;
    Hertz offset = 0;
    ExactMegahertz fixed;
};

/// Set for Selection's choices for the transmit frequency, in the order of its list.
enum class TransmitChoice { SameAsReceive, Below, Above, Fixed };

/// The fields Set for Selection changes; a field not given stays as it is.
struct SelectionSettings {
    /// Busy .. Scan by field code 3..9 (index code - 3): 0 or 1.
    std::array<std::optional<int>, 7> switches{};
    std::optional<TransmitSetting> transmit;

    std::optional<int>& switchOf(int code) { return switches[static_cast<std::size_t>(code - 3)]; }
    bool empty() const;
};

/// A value an operation could not store on one channel, and why.
struct RefusedValue {
    ChannelRef place;
    int code = 0;      ///< the field (2: the transmit frequency)
    std::string value; ///< what would have been stored ("27.950000"); may be empty
    std::string reason;
};

/// Why a whole operation changed nothing.
enum class PlanRefusal {
    None,
    /// Insert Channel: channel 60 of the group is in use, so no channel can move down.
    GroupFull,
    /// Delete and Shift Up: the selection holds every channel of the group,
    /// and a group keeps at least one.
    WholeGroup,
};

struct PlanOutcome {
    /// The document changed: one step for the undo history, named `name`.
    bool changed = false;
    ChangeName name;
    std::vector<RefusedValue> refused;
    PlanRefusal refusal = PlanRefusal::None;
};

/// The transmit setting of `choice` with the MHz typed beside it (an offset
/// for Below and Above, the frequency for Fixed; SameAsReceive ignores it).
/// Nothing, after saying why through `prompter`, when a fixed frequency lies
/// outside the band ("Frequency is out of range.") or an offset is no number.
std::optional<TransmitSetting> transmitSetting(TransmitChoice choice, std::string_view typed, const Band& band,
                                               Prompter& prompter);

/// Sets the given fields on every existing channel of `channels`; channels
/// that do not exist are passed over. A transmit frequency that would lie
/// outside the band, or a channel without a readable receive frequency for a
/// transmit relative to it, is refused on that channel (the channel keeps its
/// own) and listed with the reason in `language`.
PlanOutcome setForSelection(Workspace& ws, const std::vector<ChannelRef>& channels, const SelectionSettings& settings,
                            Language language);

/// The cells of field `code` (1..9) of channels `channels` of group `group`,
/// in the order given, take the value of the first one. Rows without a channel
/// take a receive frequency (the channel is made, as typing would) and nothing
/// else. Nothing happens when the first channel does not exist.
PlanOutcome fillDown(Workspace& ws, int group, int code, const std::vector<int>& channels);

/// Gives the channels of group `group` (only those numbered in `channels`
/// when it is not empty) their numbers again in the order of their receive,
/// then transmit frequency; channels of equal frequencies keep their order,
/// and channels without a readable frequency come last. The numbers used stay
/// the same.
PlanOutcome sortByFrequency(Workspace& ws, int group, const std::vector<int>& channels = {});

/// Renumbers group `group` 1..n in the order of its numbers, closing the gaps.
PlanOutcome compactGroup(Workspace& ws, int group);

/// Makes room at channel `n` of group `group`: every channel numbered `n` or
/// more moves down by one. Refused (GroupFull) while channel 60 is in use.
PlanOutcome insertChannel(Workspace& ws, int group, int n);

/// Deletes the rows `channels` of group `group`: their channels go, and every
/// later channel moves up by the number of deleted rows above it. Refused
/// (WholeGroup) when no channel of the group would be left.
PlanOutcome deleteAndShiftUp(Workspace& ws, int group, const std::vector<int>& channels);

/// How many of channels `channels` of group `group` held a channel in
/// `before` that `after` holds otherwise: what a paste would replace.
int replacedChannels(const RadioDocument& before, const RadioDocument& after, int group, const std::vector<int>& channels);
/// "Replace 3 channels?" ("Replace 1 channel?").
std::string replaceQuestion(int count, Language language);

/// A refused value as one line: "A-7 TX Frequency 27.950000: Frequency is out of range. ...".
std::string refusedValueText(const RefusedValue& refused, Language language);
/// Why a whole operation was refused, as a message.
std::string planRefusalText(PlanRefusal refusal, Language language);

} // namespace zt
