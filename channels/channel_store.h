#pragma once
// The channel store: the only way windows (and imports) change channels.
//
// A group's used slots are 1..GroupChannelCount without gaps; slots are not
// sorted, so every lookup searches for the channel number. A channel number
// occurs at most once per group, and a group that has channels keeps at
// least one. Every change goes through setChannelField, which applies the
// frequency rules: an out-of-range receive frequency is refused with a
// warning, a transmit frequency is moved to the nearest band limit.
#include "channels/frequency_rules.h"
#include "document/band_table.h"
#include "document/radio_document.h"
#include "document/workspace.h"

#include <string_view>

namespace zt {

class Prompter;

// Field codes of setChannelField; also the grid column that shows them.
inline constexpr int kFieldChannelNumber = 0; ///< not settable
inline constexpr int kFieldRxFrequency = 1;
inline constexpr int kFieldTxFrequency = 2;
inline constexpr int kFieldBusy = 3;
inline constexpr int kFieldEcho = 4;
inline constexpr int kFieldHiCut = 5;
inline constexpr int kFieldPlus10kHz = 6;
inline constexpr int kFieldNbAnl = 7;
inline constexpr int kFieldRb = 8;
inline constexpr int kFieldScan = 9;

enum class ChannelChange {
    Unchanged,       ///< a code that stores nothing, or the same value again
    Updated,
    Created,
    Deleted,
    LastChannelKept, ///< emptying the receive frequency of a group's only channel
    OutOfRange,      ///< the receive frequency was refused (message shown)
    NoSuchChannel,   ///< a transmit frequency or switch for a channel that does not exist
    Refused,         ///< channel number outside 1..60, group full, or a switch value that is no 16-bit integer
};

/// The switch of field code `code` (3..9); Scan for any other code.
std::int16_t& channelSwitch(ChannelRecord& channel, int code);

/// Slot (1..count) of channel number `n` in group `g`, or 0.
int findChannelSlot(const RadioDocument& doc, int g, int n);
/// The channel numbered `n` in group `g`, or nullptr.
const ChannelRecord* findChannel(const RadioDocument& doc, int g, int n);

/// Sets one field of channel `n` of the workspace's group CurrentGroup,
/// against the workspace's band:
/// - code 1 with a value on a channel that does not exist creates it with
///   transmit = receive;
/// - code 1 with the empty value deletes the channel unless it is the
///   group's only one;
/// - code 2 with the empty value makes transmit follow receive;
/// - codes 3..9 store the value as a 16-bit integer; other codes change nothing.
/// The workspace's views are told to redraw row `n`, and to refill their
/// channel lists when a channel was created or deleted.
ChannelChange setChannelField(Workspace& ws, Prompter& prompter, int n, int code, std::string_view value);
ChannelChange setChannelField(Workspace& ws, Prompter& prompter, int n, int code, int value);
/// setChannelField of a frequency already read (code 2 when `transmit`, else 1).
ChannelChange setChannelFrequency(Workspace& ws, Prompter& prompter, int n, bool transmit, const FrequencyEntry& entry);

/// Gives channel `from` of the workspace's group CurrentGroup the number
/// `to`, or swaps the two channels when `to` is taken. A channel keeps all
/// it holds and its slot; an emergency channel follows its channel. Refused
/// for numbers outside 1..60, NoSuchChannel when `from` has no channel,
/// Unchanged for `to` = `from`. The views redraw both rows and refill their
/// channel lists.
ChannelChange moveChannel(Workspace& ws, int from, int to);

/// Appends channel `n` to group `g` with both frequencies set to `frequency`
/// and the new-channel switches (Scan "Add", Echo on, others off). The fine
/// offsets keep what the slot held. False (and nothing changes) when the
/// group already holds 60 channels.
bool addChannel(RadioDocument& doc, int n, int g, Hertz frequency);
/// Removes slot `s` of group `g`; later slots move down by one.
void deleteChannel(RadioDocument& doc, int s, int g);
/// `n` when group `g` has that channel, else the number of its first slot,
/// or 0 for an empty group.
int resolveChannelRef(const RadioDocument& doc, int g, int n);
/// Points each group's emergency channel at an existing channel of its own
/// group (the first one when its channel is gone).
void refreshChannelRefs(RadioDocument& doc);
/// Emergency channel of group `g` := channel number `n`.
void setEmergencyChannel(RadioDocument& doc, int g, int n);

} // namespace zt
