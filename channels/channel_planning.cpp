/*
 * Carries out the many-channel operations on a group. Each public operation checks its arguments,
 * then hands a lambda to onCopy, which runs it on a copy of the workspace standing on the target
 * group. The workspace takes that copy only when nothing refused the change and the document
 * really differs. Inside the lambdas, values go through the channel store with a QuietPrompter, so
 * nothing is shown and what could not be stored is gathered in the outcome. Renumbering operations
 * build a map from old to new numbers and pass it to renumber, which also carries the group's
 * emergency channel along. The last functions turn outcomes into the texts callers show.
 */
#include "channels/channel_planning.h"

#include "base/messages.h"
#include "base/prompter.h"
#include "channels/channel_changes.h"
#include "channels/channel_captions.h"
#include "channels/channel_store.h"
#include "channels/frequency_rules.h"
#include "document/stored_frequency.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace zt {
namespace {

constexpr Caption kNoReceive{"no receive frequency for the transmit frequency to follow",
                             "没有可供发射频率参照的接收频率"};
constexpr Caption kGroupFull{"Channel 60 is in use: no channel can move down to make room.",
                             "信道 60 已被使用：无法下移信道以腾出位置。"};
constexpr Caption kReplaceOne{"Replace 1 channel?", "替换 1 个信道？"};
constexpr Caption kReplaceMany{"Replace %1 channels?", "替换 %1 个信道？"};
constexpr Caption kWholeGroup{"A group keeps at least one channel: not every channel of it can be deleted.",
                              "每组至少保留一个信道：不能删除该组的全部信道。"};

/// The operations judge every value before they store it, so the store has
/// nothing to say that the outcome does not already hold.
class QuietPrompter final : public Prompter {
public:
    Answer ask(const Prompt&) override { return Answer::Ok; }
};

// The stored count is clamped to 0..kChannelsPerGroup, so loops over slots 1..count stay inside
// the group even when the document holds a negative or too large count.
int usedCount(const RadioDocument& doc, int g) { return std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup); }

bool validGroup(int g) { return g >= 0 && g < kGroupCount; }

/// The frequency a stored field stands for; nothing when it holds none or is unreadable.
std::optional<Hertz> storedHertz(const FixedText<8>& field) {
    // Only Kind::Frequency yields a value; every other kind a field can read as gives nothing.
    const StoredFrequency f = StoredFrequency::read(field.text());
    if (f.kind != StoredFrequency::Kind::Frequency) return std::nullopt;
    return f.hz;
}

/// Runs `change` on a copy of the workspace standing on group `group`; the
/// workspace takes the copy when it differs, and its views redraw.
template <class Change> PlanOutcome onCopy(Workspace& ws, int group, ChangeName name, Change change) {
    PlanOutcome out;
    out.name = std::move(name);
    Workspace work = ws;
    // The store functions act on the document's current group, so the copy is switched to `group`
    // before the change runs.
    work.doc.CurrentGroup = static_cast<std::int16_t>(group);
    change(work, out);
    // The current group is put back before the comparison, so switching groups alone never counts
    // as a change and the real workspace keeps the group it shows.
    work.doc.CurrentGroup = ws.doc.CurrentGroup;
    // A refusal discards the copy whole, even when the change had already altered part of it.
    if (out.refusal != PlanRefusal::None || work.doc == ws.doc) return out;
    ws.doc = work.doc;
    out.changed = true;
    ws.views.replaced();
    return out;
}

/// Gives channels of group `g` new numbers: `numbers` maps a channel's old
/// number to its new one; channels not in it keep theirs. The emergency
/// channel follows its channel.
void renumber(RadioDocument& doc, int g, const std::map<int, int>& numbers) {
    // The emergency channel is held zero-based, so emergency + 1 is its channel number: with
    // EmergencyChannel 4 (channel 5) and 5 mapped to 6, it becomes 5.
    std::int16_t& emergency = doc.OptionSettings.EmergencyChannel[g];
    if (const auto it = numbers.find(emergency + 1); it != numbers.end())
        emergency = static_cast<std::int16_t>(it->second - 1);
    const int count = usedCount(doc, g);
    // Each slot is visited once and looks up its old number, so chains such as 5→6 and 6→7 move
    // each channel by one and never compound.
    for (int s = 1; s <= count; ++s) {
        ChannelRecord& c = doc.slot(g, s);
        if (const auto it = numbers.find(c.ChannelNumber); it != numbers.end())
            c.ChannelNumber = static_cast<std::int16_t>(it->second);
    }
}

/// The channel numbers of group `g`, ascending.
std::vector<int> numbersOf(const RadioDocument& doc, int g) {
    // Sorted by number, since slot order need not follow channel numbers.
    std::vector<int> out;
    for (int s = 1; s <= usedCount(doc, g); ++s) out.push_back(doc.slot(g, s).ChannelNumber);
    std::sort(out.begin(), out.end());
    return out;
}

/// Where a transmit setting puts the transmit frequency of `c`, or why it cannot.
struct TransmitTarget {
    // Set only when the frequency can be stored; otherwise either reason or outOfBand says why.
    std::optional<ExactMegahertz> value;
    // Filled whenever a frequency was worked out, so even an out-of-band refusal can name it.
    std::string shown; ///< the value as the report names it
    const Caption* reason = nullptr;
    bool outOfBand = false;
};

TransmitTarget transmitTarget(const ChannelRecord& c, const TransmitSetting& setting, const Band& band) {
    TransmitTarget target;
    ExactMegahertz value = setting.fixed;
    if (setting.kind != TransmitSetting::Kind::Fixed) {
        const std::optional<Hertz> rx = storedHertz(c.RxFrequency);
        if (!rx) {
            target.reason = &kNoReceive;
            return target;
        }
        // The offset is added in hertz and is negative for Below: a receive frequency of 27 000
        // 000 Hz with an offset of -500 000 Hz gives 26 500 000 Hz. SameAsReceive adds 0.
        value = ExactMegahertz::ofHertz(*rx + (setting.kind == TransmitSetting::Kind::Offset ? setting.offset : 0));
    }
    target.shown = formatMegahertz(value.roundedHertz());
    // The quiet prompter keeps checkFrequency from showing anything; an out-of-band value becomes
    // a refusal listed in the outcome instead.
    QuietPrompter quiet;
    if (!checkFrequency(value, false, false, band, quiet)) {
        target.outOfBand = true;
        return target;
    }
    target.value = value;
    return target;
}

} // namespace

std::optional<TransmitSetting> transmitSetting(TransmitChoice choice, std::string_view typed, const Band& band,
                                               Prompter& prompter) {
    TransmitSetting t;
    // A default TransmitSetting is already SameAsReceive, and the typed text is ignored.
    if (choice == TransmitChoice::SameAsReceive) return t;
    if (choice == TransmitChoice::Fixed) {
        // The frequency must lie in the band, as typed into the grid.
        if (!checkEntry(FrequencyEntry::parse(typed), false, true, band, prompter)) return std::nullopt;
        t.kind = TransmitSetting::Kind::Fixed;
        t.fixed = parseMegahertz(typed).value_or(ExactMegahertz{});
        return t;
    }
    // Below and Above share this path and differ only in sign: "0.6" with Below gives an offset of
    // -600 000 Hz.
    const auto offset = parseMegahertz(typed);
    if (!offset) {
        prompter.tell(MessageId::NotNumeric, Icon::Warning);
        return std::nullopt;
    }
    t.kind = TransmitSetting::Kind::Offset;
    t.offset = choice == TransmitChoice::Below ? -offset->roundedHertz() : offset->roundedHertz();
    return t;
}

bool SelectionSettings::empty() const {
    // Nothing to set when there is no transmit setting and every switch is left unset.
    return !transmit && std::none_of(switches.begin(), switches.end(), [](const auto& s) { return s.has_value(); });
}

PlanOutcome setForSelection(Workspace& ws, const std::vector<ChannelRef>& channels, const SelectionSettings& settings,
                            Language language) {
    return onCopy(ws, ws.doc.CurrentGroup, selectionSetChange(), [&](Workspace& work, PlanOutcome& out) {
        RadioDocument& doc = work.doc;
        QuietPrompter quiet;
        std::set<ChannelRef> done;
        for (const ChannelRef& ref : channels) {
            const ChannelRecord* c = findChannel(doc, ref.group, ref.channel);
            // Channels that do not exist and references given twice are both passed over, so each
            // channel is set once.
            if (!c || !done.insert(ref).second) continue;
            // References may name different groups, and the store works on the current group;
            // onCopy puts the group back afterwards.
            doc.CurrentGroup = static_cast<std::int16_t>(ref.group);
            if (settings.transmit) {
                const TransmitTarget target = transmitTarget(*c, *settings.transmit, work.band);
                if (target.value) {
                    setChannelFrequency(work, quiet, ref.channel, true, FrequencyEntry::number(*target.value));
                } else {
                    // An out-of-band value names the band in its reason; otherwise the reason is
                    // the missing receive frequency.
                    const std::string reason = target.outOfBand
                                                   ? messageText(MessageId::OutOfRange, language, {work.band.text})
                                                   : std::string(target.reason->pick(language));
                    out.refused.push_back({ref, kFieldTxFrequency, target.shown, reason});
                }
            }
            // Switch fields are indexed from kFieldBusy, and only switches the settings give are
            // written.
            for (int code = kFieldBusy; code <= kFieldScan; ++code)
                if (const auto& v = settings.switches[static_cast<std::size_t>(code - kFieldBusy)])
                    setChannelField(work, quiet, ref.channel, code, *v);
        }
    });
}

PlanOutcome fillDown(Workspace& ws, int group, int code, const std::vector<int>& channels) {
    // An invalid request returns a default outcome: unchanged, with nothing refused.
    if (!validGroup(group) || code < kFieldRxFrequency || code > kFieldScan || channels.empty()) return {};
    return onCopy(ws, group, filledDownChange(code), [&](Workspace& work, PlanOutcome&) {
        // The first channel in the order given is the source, whatever its number.
        const ChannelRecord* source = findChannel(work.doc, group, channels.front());
        if (!source) return;
        QuietPrompter quiet;
        if (code == kFieldRxFrequency || code == kFieldTxFrequency) {
            const bool transmit = code == kFieldTxFrequency;
            // The frequency is copied as read from the stored field; when the source holds none,
            // no channel changes.
            const std::optional<Hertz> hz = storedHertz(transmit ? source->TxFrequency : source->RxFrequency);
            if (!hz) return;
            for (int n : channels)
                setChannelFrequency(work, quiet, n, transmit, FrequencyEntry::number(ExactMegahertz::ofHertz(*hz)));
            return;
        }
        // The value is read once before the loop, so it stays fixed even when the source itself is
        // among the channels being set.
        ChannelRecord copy = *source;
        const int value = channelSwitch(copy, code);
        for (int n : channels) setChannelField(work, quiet, n, code, value);
    });
}

PlanOutcome sortByFrequency(Workspace& ws, int group, const std::vector<int>& channels) {
    if (!validGroup(group)) return {};
    return onCopy(ws, group, sortedByFrequencyChange(group), [&](Workspace& work, PlanOutcome&) {
        RadioDocument& doc = work.doc;
        // An empty list means the whole group.
        const std::set<int> only(channels.begin(), channels.end());
        // Unreadable frequencies sort after every frequency; equal ones keep
        // the order of their numbers.
        using Key = std::tuple<bool, Hertz, bool, Hertz, int>;
        std::vector<Key> keys;
        for (int s = 1; s <= usedCount(doc, group); ++s) {
            const ChannelRecord& c = doc.slot(group, s);
            if (!only.empty() && !only.contains(c.ChannelNumber)) continue;
            const auto rx = storedHertz(c.RxFrequency);
            const auto tx = storedHertz(c.TxFrequency);
            keys.emplace_back(!rx, rx.value_or(0), !tx, tx.value_or(0), c.ChannelNumber);
        }
        // The set of numbers stays the same, and only who holds them changes. For channels 3 (27.1
        // MHz), 5 (26.9 MHz) and 9 (27.0 MHz), the numbers are [3, 5, 9] and the key order is 5,
        // 9, 3, so 5→3, 9→5 and 3→9.
        std::vector<int> numbers;
        for (const Key& k : keys) numbers.push_back(std::get<4>(k));
        std::sort(numbers.begin(), numbers.end());
        std::sort(keys.begin(), keys.end());
        std::map<int, int> renumbered;
        for (std::size_t i = 0; i < keys.size(); ++i) renumbered[std::get<4>(keys[i])] = numbers[i];
        renumber(doc, group, renumbered);
    });
}

PlanOutcome compactGroup(Workspace& ws, int group) {
    if (!validGroup(group)) return {};
    return onCopy(ws, group, compactedChange(group), [&](Workspace& work, PlanOutcome&) {
        std::map<int, int> renumbered;
        int next = 1;
        // The numbers are taken in ascending order, so channels 2, 5 and 9 become 1, 2 and 3.
        for (int n : numbersOf(work.doc, group)) renumbered[n] = next++;
        renumber(work.doc, group, renumbered);
    });
}

PlanOutcome insertChannel(Workspace& ws, int group, int n) {
    if (!validGroup(group) || n < 1 || n > kChannelsPerGroup) return {};
    return onCopy(ws, group, channelInsertedChange(group, n), [&](Workspace& work, PlanOutcome& out) {
        const std::vector<int> numbers = numbersOf(work.doc, group);
        // The numbers are ascending, so the last one is the highest; when it is already 60,
        // nothing can move down.
        if (!numbers.empty() && numbers.back() >= kChannelsPerGroup) {
            out.refusal = PlanRefusal::GroupFull;
            return;
        }
        std::map<int, int> renumbered;
        // Only room is made here: with n = 4 and channels 3, 4 and 7, channel 4 becomes 5 and 7
        // becomes 8, and no channel is created at 4.
        for (int c : numbers)
            if (c >= n) renumbered[c] = c + 1;
        renumber(work.doc, group, renumbered);
    });
}

PlanOutcome deleteAndShiftUp(Workspace& ws, int group, const std::vector<int>& channels) {
    if (!validGroup(group)) return {};
    // Out-of-range rows are dropped, and duplicates merge. The same sorted rows also name the
    // change.
    std::set<int> rows;
    for (int n : channels)
        if (n >= 1 && n <= kChannelsPerGroup) rows.insert(n);
    const std::vector<int> deleted(rows.begin(), rows.end());
    return onCopy(ws, group, channelsDeletedShiftedChange(group, deleted), [&](Workspace& work, PlanOutcome& out) {
        RadioDocument& doc = work.doc;
        const std::vector<int> numbers = numbersOf(doc, group);
        // The refusal applies only when every existing channel is selected; an empty group goes on
        // and changes nothing.
        if (!numbers.empty() && std::all_of(numbers.begin(), numbers.end(), [&](int n) { return rows.contains(n); })) {
            out.refusal = PlanRefusal::WholeGroup;
            return;
        }
        std::int16_t& emergency = doc.OptionSettings.EmergencyChannel[group];
        // Decided before anything is deleted, and only when the emergency channel exists and is
        // among the deleted rows.
        const bool emergencyGoes = rows.contains(emergency + 1) && findChannel(doc, group, emergency + 1);
        // Walks the slots from the last one down, so the slots still to be visited stay where they
        // were while slot s is deleted.
        for (int s = usedCount(doc, group); s >= 1; --s)
            if (rows.contains(doc.slot(group, s).ChannelNumber)) deleteChannel(doc, s, group);
        std::map<int, int> renumbered;
        for (int c : numbersOf(doc, group)) {
            // `above` counts the deleted rows numbered below c. Deleting 2 and 5 moves channel 7
            // up by 2 to 5, and channel 3 up by 1 to 2.
            const int above = static_cast<int>(std::distance(rows.begin(), rows.lower_bound(c)));
            if (above > 0) renumbered[c] = c - above;
        }
        renumber(doc, group, renumbered);
        // The emergency channel of a deleted channel falls back to the group's first.
        if (emergencyGoes) emergency = static_cast<std::int16_t>(doc.slot(group, 1).ChannelNumber - 1);
    });
}

int replacedChannels(const RadioDocument& before, const RadioDocument& after, int group, const std::vector<int>& channels) {
    if (!validGroup(group)) return 0;
    int replaced = 0;
    // Duplicate numbers count once.
    for (int n : std::set<int>(channels.begin(), channels.end())) {
        const ChannelRecord* old = findChannel(before, group, n);
        const ChannelRecord* now = findChannel(after, group, n);
        // Counts only channels that existed before and are now gone or different; filling an empty
        // row replaces nothing.
        replaced += old && (!now || !(*old == *now));
    }
    return replaced;
}

std::string replaceQuestion(int count, Language language) {
    // Only a count of exactly 1 is singular; 0 and larger counts use the plural text.
    if (count == 1) return kReplaceOne.pick(language);
    return fillCaption(kReplaceMany, language, {std::to_string(count)});
}

std::string refusedValueText(const RefusedValue& refused, Language language) {
    std::string text = channelPlace(refused.place.group, refused.place.channel);
    // A field with an empty caption, or an empty value, is left out of the line.
    if (const std::string field = channelFieldCaption(refused.code).pick(language); !field.empty()) text += " " + field;
    if (!refused.value.empty()) text += " " + refused.value;
    std::string reason = refused.reason;
    // Line breaks in the reason become spaces, so each refused value stays one line when the lines
    // are joined into a message.
    for (std::size_t at; (at = reason.find("\r\n")) != std::string::npos;) reason.replace(at, 2, " ");
    // Chinese text takes the full-width colon.
    return text + (language == Language::Chinese ? "：" : ": ") + reason;
}

std::string planRefusalText(PlanRefusal refusal, Language language) {
    switch (refusal) {
    case PlanRefusal::GroupFull: return kGroupFull.pick(language);
    case PlanRefusal::WholeGroup: return kWholeGroup.pick(language);
    case PlanRefusal::None: break;
    }
    // No refusal gives an empty text.
    return {};
}

} // namespace zt
