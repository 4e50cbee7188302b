#include "channels/channel_store.h"

#include "document/app_state.h"
#include "base/prompter.h"
#include "channels/frequency_rules.h"
#include "channels/stored_frequency.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace zt {
namespace {

struct DocumentViews {
    std::vector<ChannelStoreObserver*> observers;
    int currentChannel = 1;
};

// The windows showing each document. Everything runs on the one UI thread.
std::map<const RadioDocument*, DocumentViews>& views() {
    static std::map<const RadioDocument*, DocumentViews> all;
    return all;
}

template <class F> void forEachObserver(const RadioDocument& doc, F f) {
    auto it = views().find(&doc);
    if (it == views().end()) return;
    // A copy: an observer may close (and unregister) while being told.
    const std::vector<ChannelStoreObserver*> observers = it->second.observers;
    for (auto* o : observers) {
        auto now = views().find(&doc);
        if (now == views().end()) return;
        if (std::find(now->second.observers.begin(), now->second.observers.end(), o) != now->second.observers.end())
            f(*o);
    }
}

std::int16_t& switchField(ChannelRecord& c, int code) {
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

std::optional<std::int16_t> parseInt16(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(v);
}

int usedCount(const RadioDocument& doc, int g) {
    return std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup);
}

ChannelChange setField(RadioDocument& doc, const AppState& app, Prompter& prompter, int g, int n, int code,
                       std::string_view typed) {
    std::string value(typed);
    const bool frequency = code == kFieldRxFrequency || code == kFieldTxFrequency;
    if (!value.empty() && frequency)
        value = FormatFrequency(value, code == kFieldTxFrequency, true, app, prompter);

    const int s = findChannelSlot(doc, g, n);
    if (s > 0) {
        ChannelRecord& c = doc.slot(g, s);
        if (code == kFieldRxFrequency && value.empty()) {
            // Only a receive frequency the user emptied deletes the channel;
            // one refused as out of range leaves it as it was.
            if (!typed.empty()) return ChannelChange::OutOfRange;
            if (usedCount(doc, g) <= 1) return ChannelChange::LastChannelKept;
            DeleteChannel(doc, s, g);
            RefreshChannelRefs(doc);
            return ChannelChange::Deleted;
        }
        if (frequency) {
            if (code == kFieldTxFrequency && value.empty())
                value = StoredToFrequency(c.RxFrequency.text(), app, prompter);
            auto& field = code == kFieldRxFrequency ? c.RxFrequency : c.TxFrequency;
            const auto before = field;
            field.setPadded(FrequencyToStored(value, app));
            return field == before ? ChannelChange::Unchanged : ChannelChange::Updated;
        }
        if (code >= kFieldBusy && code <= kFieldScan) {
            const auto v = parseInt16(value);
            if (!v) return ChannelChange::Refused;
            std::int16_t& field = switchField(c, code);
            if (field == *v) return ChannelChange::Unchanged;
            field = *v;
            return ChannelChange::Updated;
        }
        return ChannelChange::Unchanged;
    }
    if (code != kFieldRxFrequency) return ChannelChange::NoSuchChannel;
    if (value.empty()) return typed.empty() ? ChannelChange::NoSuchChannel : ChannelChange::OutOfRange;
    if (!AddChannel(doc, n, g, value, app)) return ChannelChange::Refused;
    RefreshChannelRefs(doc);
    return ChannelChange::Created;
}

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

ChannelChange SetChannelField(RadioDocument& doc, const AppState& app, Prompter& prompter, int n, int code,
                              std::string_view value) {
    const int g = doc.CurrentGroup;
    if (g < 0 || g >= kGroupCount || n < 1 || n > kChannelsPerGroup) return ChannelChange::Refused;
    const ChannelChange change = setField(doc, app, prompter, g, n, code, value);
    notifyChannelRowChanged(doc, g, n);
    return change;
}

ChannelChange SetChannelField(RadioDocument& doc, const AppState& app, Prompter& prompter, int n, int code,
                              int value) {
    return SetChannelField(doc, app, prompter, n, code, std::to_string(value));
}

bool AddChannel(RadioDocument& doc, int n, int g, std::string_view display, const AppState& app) {
    if (g < 0 || g >= kGroupCount) return false;
    const int count = usedCount(doc, g);
    if (count >= kChannelsPerGroup) return false;
    doc.GroupChannelCount[g] = static_cast<std::int16_t>(count + 1);
    ChannelRecord& c = doc.slot(g, count + 1);
    c.ChannelNumber = static_cast<std::int16_t>(n);
    c.InUse = 1;
    const std::string stored = FrequencyToStored(display, app);
    c.RxFrequency.setPadded(stored);
    c.TxFrequency.setPadded(stored);
    c.Scan = 1;
    c.Busy = 0;
    c.Echo = 1;
    c.HiCut = 0;
    c.Plus10kHz = 0;
    c.NbAnl = 0;
    c.Rb = 0;
    return true;
}

void DeleteChannel(RadioDocument& doc, int s, int g) {
    if (g < 0 || g >= kGroupCount) return;
    const int count = usedCount(doc, g);
    if (s < 1 || s > count) return;
    for (int i = s; i < count; ++i) doc.slot(g, i) = doc.slot(g, i + 1);
    doc.GroupChannelCount[g] = static_cast<std::int16_t>(count - 1);
}

int ResolveChannelRef(const RadioDocument& doc, int g, int n) {
    if (g < 0 || g >= kGroupCount || usedCount(doc, g) == 0) return 0;
    return findChannelSlot(doc, g, n) > 0 ? n : doc.slot(g, 1).ChannelNumber;
}

void RefreshChannelRefs(RadioDocument& doc) {
    auto& refs = doc.OptionSettings.EmergencyChannel;
    for (int k = 0; k < kGroupCount; ++k)
        refs[k] = static_cast<std::int16_t>(ResolveChannelRef(doc, k, refs[k] + 1) - 1);
    notifyChannelRefsChanged(doc);
}

void SetEmergencyChannel(RadioDocument& doc, int g, int n) {
    if (g < 0 || g >= kGroupCount || n < 1 || n > kChannelsPerGroup) return;
    doc.OptionSettings.EmergencyChannel[g] = static_cast<std::int16_t>(n - 1);
}

ChannelObserverRegistration::ChannelObserverRegistration(const RadioDocument& doc, ChannelStoreObserver& observer)
    : m_doc(&doc), m_observer(&observer) {
    views()[m_doc].observers.push_back(m_observer);
}

ChannelObserverRegistration::~ChannelObserverRegistration() {
    auto it = views().find(m_doc);
    if (it == views().end()) return;
    auto& list = it->second.observers;
    list.erase(std::remove(list.begin(), list.end(), m_observer), list.end());
}

void notifyChannelRowChanged(const RadioDocument& doc, int g, int n) {
    forEachObserver(doc, [&](ChannelStoreObserver& o) { o.channelRowChanged(g, n); });
}

void notifyChannelRefsChanged(const RadioDocument& doc) {
    forEachObserver(doc, [](ChannelStoreObserver& o) { o.channelRefsChanged(); });
}

void notifyChannelsReplaced(const RadioDocument& doc) {
    forEachObserver(doc, [](ChannelStoreObserver& o) { o.channelsReplaced(); });
}

int currentGridChannel(const RadioDocument& doc) {
    auto it = views().find(&doc);
    return it == views().end() ? 1 : it->second.currentChannel;
}

void setCurrentGridChannel(const RadioDocument& doc, int n) {
    if (n >= 1 && n <= kChannelsPerGroup) views()[&doc].currentChannel = n;
}

} // namespace zt
