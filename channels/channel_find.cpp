#include "channels/channel_find.h"

#include "base/text_parsing.h"
#include "channels/channel_store.h"
#include "document/stored_frequency.h"

#include <string>

namespace zt {
namespace {

bool shownBeginsWith(const FixedText<8>& field, std::string_view typed) {
    const StoredFrequency f = StoredFrequency::read(field.text());
    return f.kind == StoredFrequency::Kind::Frequency && formatMegahertz(f.hz).starts_with(typed);
}

} // namespace

std::optional<ChannelPlace> findFrequency(const RadioDocument& doc, std::string_view typed, ChannelPlace after,
                                          bool backwards) {
    const std::string_view text = trimBlanks(typed);
    if (text.empty() || !parseMegahertz(text)) return std::nullopt;
    constexpr int kPlaces = kGroupCount * kChannelsPerGroup;
    const int start = after.group * kChannelsPerGroup + after.channel - 1;
    for (int step = 1; step <= kPlaces; ++step) {
        const int place = ((backwards ? start - step : start + step) % kPlaces + kPlaces) % kPlaces;
        const int g = place / kChannelsPerGroup;
        const int n = place % kChannelsPerGroup + 1;
        const ChannelRecord* c = findChannel(doc, g, n);
        if (!c) continue;
        if (shownBeginsWith(c->RxFrequency, text)) return ChannelPlace{g, n, kFieldRxFrequency};
        if (shownBeginsWith(c->TxFrequency, text)) return ChannelPlace{g, n, kFieldTxFrequency};
    }
    return std::nullopt;
}

} // namespace zt
