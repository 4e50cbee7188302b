#pragma once
// Channels and fields as the command line names them:
//
//   zt640hn-cli set club.dat A1-20 NbAnl=1 Skip=S
//   zt640hn-cli set club.dat A1,A5,B3 Tx=rx-0.1
//
// A selection is "all", or items separated by commas, each a group letter
// alone (the whole group), with a channel number ("A5") or with a range of
// them ("A1-20"). A setting is a CSV column name of a switch (Busy, Echo,
// HiCut, Plus10kHz, NbAnl, Rb: 0 or 1), Skip ("": scanned; S: skipped; no P,
// this radio has no priority channels) or
// Tx: "rx", "rx-0.1", "rx+0.1" (MHz from the receive frequency) or MHz.
#include "channels/channel_planning.h"
#include "document/radio_document.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

struct ChannelSelection {
    /// The existing channels selected, by group, then number.
    std::vector<ChannelRef> channels;
    /// Channels named one by one ("A5") that do not exist; a group or a
    /// range only selects what exists in it.
    std::vector<ChannelRef> missing;
};

/// The selection `text` names in `doc`; nothing when it is no selection
/// (an unknown group, a channel outside 1..60, a range running backwards).
std::optional<ChannelSelection> resolveSelection(std::string_view text, const RadioDocument& doc);

/// The channels named one by one that do not exist, as refused values.
std::vector<RefusedValue> missingChannels(const ChannelSelection& selection, Language language);

/// Adds "FIELD=VALUE" to `settings`; the empty text, or why the assignment
/// cannot be read (in `language`). Field names are matched without regard to case.
std::string addSetting(std::string_view assignment, SelectionSettings& settings, Language language = Language::English);
/// Why `text` is no selection, in `language`.
std::string selectionRefusal(std::string_view text, Language language);

} // namespace zt
