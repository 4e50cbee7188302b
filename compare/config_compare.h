#pragma once
// What differs between two configurations, named as the user sees it.
//
// Only what the user can see and edit counts: the channels of each group
// (matched by channel number, whatever slot they sit in) with their receive
// and transmit frequencies, six switches and scan field; the 47 option values
// and the backlight colour; the two local-information lines; the band. The
// fine offsets, the in-use flag, the order of the slots, the current group,
// the identity fields and the carried sections do not count.
//
//   A-07 RX Frequency: 28.015000 -> 28.025000
//   channel B-12 added
//   Time Out Timer(TOT)[s]: Off -> 60
//   Local Information 1: "" -> "CLUB"
#include "base/language.h"
#include "document/radio_document.h"

#include <optional>
#include <string>
#include <vector>

namespace zt {

/// The window a difference belongs to; also the order of the list.
enum class DiffSection { Channels, Options, LocalInformation, Band };

enum class DiffKind {
    Changed,        ///< one value, on both sides
    ChannelAdded,   ///< the channel is only in B
    ChannelRemoved, ///< the channel is only in A
};

struct Difference {
    DiffSection section = DiffSection::Channels;
    DiffKind kind = DiffKind::Changed;
    /// 0..5 for a channel and for a group's emergency channel, else -1.
    int group = -1;
    /// 1..60 for a channel, else 0.
    int channel = 0;
    /// The record's field name ("RxFrequency", "TotIndex", "BacklightColor",
    /// "EmergencyChannel", "Line1", "BandCode"); "Channel" for a channel
    /// added or removed.
    std::string field;
    /// The field as the user sees it ("RX Frequency", "Time Out
    /// Timer(TOT)[s]", "Emergency Channel A").
    std::string caption;
    /// The values as the user sees them, UTF-8 (texts of the record as their
    /// bytes read as Latin-1); nothing on the side without the channel (the
    /// other side shows the channel's receive frequency).
    std::optional<std::string> a;
    std::optional<std::string> b;

    bool operator==(const Difference&) const = default;
};

/// Every difference from `a` to `b`, texts in `language`, in the order of
/// DiffSection; channels by group and number, fields in the grid's order,
/// options in the optional features window's order.
std::vector<Difference> compareDocuments(const RadioDocument& a, const RadioDocument& b, Language language);

} // namespace zt
