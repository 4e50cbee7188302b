#include "channels/channel_store.h"

#include "base/prompter.h"
#include "base/text_parsing.h"
#include "document/document_defaults.h"
#include "channels/frequency_rules.h"
#include "document/stored_frequency.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace zt {

std::int16_t& channelSwitch(ChannelRecord& c, int code) {
    switch (code) {
    case kFieldBusy: return c.Busy;
    case kFieldEcho: return c.Echo;
    case kFieldHiCut: return c.HiCut;
    case kFieldPlus10kHz: return c.Plus10kHz;
    case kFieldNbAnl: return c.NbAnl;
    case kFieldRb: return c.Rb;
    default: return c.Scan;
    }
}

namespace {

std::optional<std::int16_t> parseInt16(std::string_view s) {
    const auto v = parseInteger(trimBlanks(s));
    if (!v || *v < std::numeric_limits<std::int16_t>::min() || *v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(*v);
}

int usedCount(const RadioDocument& doc, int g) {
    return std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup);
}

ChannelChange setFrequency(RadioDocument& doc, const Band& band, Prompter& prompter, int g, int n, bool transmit,
                           const FrequencyEntry& entry) {
    const bool empty = entry.kind == FrequencyEntry::Kind::Empty;
    // A receive frequency out of the band is refused; a transmit frequency
    // is moved to the nearest limit.
    const std::optional<Hertz> hz = empty ? std::nullopt : checkEntry(entry, transmit, true, band, prompter);
    const int s = findChannelSlot(doc, g, n);
    if (s == 0) {
        if (transmit || !hz) return transmit || empty ? ChannelChange::NoSuchChannel : ChannelChange::OutOfRange;
        if (!addChannel(doc, n, g, *hz)) return ChannelChange::Refused;
        refreshChannelRefs(doc);
        return ChannelChange::Created;
    }
    ChannelRecord& c = doc.slot(g, s);
    if (!transmit && !hz) {
        // Only a receive frequency the user emptied deletes the channel;
        // one refused as out of range leaves it as it was.
        if (!empty) return ChannelChange::OutOfRange;
        if (usedCount(doc, g) <= 1) return ChannelChange::LastChannelKept;
        deleteChannel(doc, s, g);
        refreshChannelRefs(doc);
        return ChannelChange::Deleted;
    }
    // An emptied transmit frequency follows the receive frequency.
    const std::optional<Hertz> value = hz ? hz : showStoredFrequency(c.RxFrequency.text(), band, prompter).hz;
    auto& field = transmit ? c.TxFrequency : c.RxFrequency;
    const auto before = field;
    field.setPadded(value ? storedText(*value) : std::string());
    return field == before ? ChannelChange::Unchanged : ChannelChange::Updated;
}

ChannelChange setSwitch(RadioDocument& doc, int g, int n, int code, std::optional<std::int16_t> value) {
    const int s = findChannelSlot(doc, g, n);
    if (s == 0) return ChannelChange::NoSuchChannel;
    if (code < kFieldBusy || code > kFieldScan) return ChannelChange::Unchanged;
    if (!value) return ChannelChange::Refused;
    std::int16_t& field = channelSwitch(doc.slot(g, s), code);
    if (field == *value) return ChannelChange::Unchanged;
    field = *value;
    return ChannelChange::Updated;
}

template <class Set> ChannelChange change(Workspace& ws, int n, Set set) {
    const int g = ws.doc.CurrentGroup;
    if (g < 0 || g >= kGroupCount || n < 1 || n > kChannelsPerGroup) return ChannelChange::Refused;
    const ChannelChange made = set(g);
    if (made == ChannelChange::Created || made == ChannelChange::Deleted) ws.views.refsChanged();
    ws.views.rowChanged(g, n);
    return made;
}

bool isFrequencyCode(int code) { return code == kFieldRxFrequency || code == kFieldTxFrequency; }

} // namespace

int findChannelSlot(const RadioDocument& doc, int g, int n) {
    if (g < 0 || g >= kGroupCount) return 0;
    const int count = usedCount(doc, g);
    for (int s = 1; s <= count; ++s)
        if (doc.slot(g, s).ChannelNumber == n) return s;
    return 0;
}

const ChannelRecord* findChannel(const RadioDocument& doc, int g, int n) {
    const int s = findChannelSlot(doc, g, n);
    return s > 0 ? &doc.slot(g, s) : nullptr;
}

ChannelChange setChannelField(Workspace& ws, Prompter& prompter, int n, int code, std::string_view value) {
    if (isFrequencyCode(code)) return setChannelFrequency(ws, prompter, n, code == kFieldTxFrequency, FrequencyEntry::parse(value));
    return change(ws, n, [&](int g) { return setSwitch(ws.doc, g, n, code, parseInt16(value)); });
}

ChannelChange setChannelField(Workspace& ws, Prompter& prompter, int n, int code, int value) {
    if (isFrequencyCode(code)) return setChannelField(ws, prompter, n, code, std::to_string(value));
    const bool fits = value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
    return change(ws, n, [&](int g) {
        return setSwitch(ws.doc, g, n, code, fits ? std::optional(static_cast<std::int16_t>(value)) : std::nullopt);
    });
}

ChannelChange setChannelFrequency(Workspace& ws, Prompter& prompter, int n, bool transmit, const FrequencyEntry& entry) {
    return change(ws, n, [&](int g) { return setFrequency(ws.doc, ws.band, prompter, g, n, transmit, entry); });
}

ChannelChange moveChannel(Workspace& ws, int from, int to) {
    RadioDocument& doc = ws.doc;
    const int g = doc.CurrentGroup;
    if (g < 0 || g >= kGroupCount || from < 1 || from > kChannelsPerGroup || to < 1 || to > kChannelsPerGroup)
        return ChannelChange::Refused;
    const int s = findChannelSlot(doc, g, from);
    if (s == 0) return ChannelChange::NoSuchChannel;
    if (to == from) return ChannelChange::Unchanged;
    if (const int other = findChannelSlot(doc, g, to)) doc.slot(g, other).ChannelNumber = static_cast<std::int16_t>(from);
    doc.slot(g, s).ChannelNumber = static_cast<std::int16_t>(to);
    std::int16_t& emergency = doc.OptionSettings.EmergencyChannel[g];
    if (emergency == from - 1) emergency = static_cast<std::int16_t>(to - 1);
    else if (emergency == to - 1) emergency = static_cast<std::int16_t>(from - 1);
    refreshChannelRefs(doc);
    ws.views.refsChanged();
    ws.views.rowChanged(g, from);
    ws.views.rowChanged(g, to);
    return ChannelChange::Updated;
}

bool addChannel(RadioDocument& doc, int n, int g, Hertz frequency) {
    if (g < 0 || g >= kGroupCount) return false;
    const int count = usedCount(doc, g);
    if (count >= kChannelsPerGroup) return false;
    doc.GroupChannelCount[g] = static_cast<std::int16_t>(count + 1);
    ChannelRecord& c = doc.slot(g, count + 1);
    c.ChannelNumber = static_cast<std::int16_t>(n);
    c.InUse = 1;
    c.RxFrequency.setPadded(storedText(frequency));
    c.TxFrequency = c.RxFrequency;
    setNewChannelSwitches(c);
    return true;
}

void deleteChannel(RadioDocument& doc, int s, int g) {
    if (g < 0 || g >= kGroupCount) return;
    const int count = usedCount(doc, g);
    if (s < 1 || s > count) return;
    for (int i = s; i < count; ++i) doc.slot(g, i) = doc.slot(g, i + 1);
    doc.GroupChannelCount[g] = static_cast<std::int16_t>(count - 1);
}

int resolveChannelRef(const RadioDocument& doc, int g, int n) {
    if (g < 0 || g >= kGroupCount || usedCount(doc, g) == 0) return 0;
    return findChannelSlot(doc, g, n) > 0 ? n : doc.slot(g, 1).ChannelNumber;
}

void refreshChannelRefs(RadioDocument& doc) {
    auto& refs = doc.OptionSettings.EmergencyChannel;
    for (int k = 0; k < kGroupCount; ++k)
        refs[k] = static_cast<std::int16_t>(resolveChannelRef(doc, k, refs[k] + 1) - 1);
}

void setEmergencyChannel(RadioDocument& doc, int g, int n) {
    if (g < 0 || g >= kGroupCount || n < 1 || n > kChannelsPerGroup) return;
    doc.OptionSettings.EmergencyChannel[g] = static_cast<std::int16_t>(n - 1);
}

} // namespace zt
