#pragma once
// Finding a frequency among the channels of all six groups.
#include "document/radio_document.h"

#include <optional>
#include <string_view>

namespace zt {

/// A channel and the frequency column (1 receive, 2 transmit) that matched.
struct ChannelPlace {
    int group = 0;
    int channel = 0;
    int column = 1;
    bool operator==(const ChannelPlace&) const = default;
};

/// The next channel after channel `after` (wrapping past F-60 to A-1, and
/// ending with `after` itself) whose receive or transmit frequency, as the
/// grid shows it ("28.500000"), begins with `typed`: "28.5" finds
/// 28.500000 and 28.512340. Groups in order, channels by number; the
/// receive frequency is preferred. Nothing for an empty or non-numeric text.
std::optional<ChannelPlace> findFrequency(const RadioDocument& doc, std::string_view typed, ChannelPlace after,
                                          bool backwards = false);

} // namespace zt
