#include "channels/frequency_rules.h"

#include "base/prompter.h"
#include "document/radio_document.h"
#include "document/workspace.h"

namespace zt {

Hertz snapToStep(Hertz f, Hertz lowHz) {
    const Hertz r = (f - lowHz) % 10;
    return r != 0 ? f - r : f;
}

namespace {

struct RangeCheck {
    std::optional<Hertz> result;
    bool outside = false;
};

RangeCheck checkRange(const ExactMegahertz& f, bool clamp, const Band& band) {
    const bool below = f.compare(band.low) < 0;
    if (below || f.compare(band.high) > 0) {
        if (!clamp) return {std::nullopt, true};
        return {below ? band.low : band.high, true};
    }
    return {snapToStep(f.roundedHertz(), band.low), false};
}

/// The check's verdict on a stored field: whether it is at fault with the
/// clamp policy given, and what the repair (always clamping) writes. An empty
/// field is a fault only where the policy clamps (it would become the lower
/// limit); an unreadable one always is.
struct Verdict {
    bool faulty = false;
    Hertz repaired = 0;
};

Verdict judge(const StoredFrequency& stored, bool clamp, const Band& band) {
    switch (stored.kind) {
    case StoredFrequency::Kind::None: return {clamp, band.low};
    case StoredFrequency::Kind::NotNumeric: return {true, band.low};
    case StoredFrequency::Kind::Frequency: break;
    }
    const ExactMegahertz f = ExactMegahertz::ofHertz(stored.hz);
    return {checkRange(f, clamp, band).result != stored.hz, *checkRange(f, true, band).result};
}

} // namespace

std::optional<Hertz> checkFrequency(const ExactMegahertz& f, bool clamp, bool warn, const Band& band,
                                    Prompter& prompter) {
    const RangeCheck r = checkRange(f, clamp, band);
    if (r.outside && warn) prompter.tell(MessageId::OutOfRange, Icon::Warning, {band.text});
    return r.result;
}

FrequencyEntry FrequencyEntry::parse(std::string_view typed) {
    if (typed.empty()) return {};
    if (const auto v = parseMegahertz(typed)) return number(*v);
    return {Kind::NotANumber, {}};
}

std::optional<Hertz> checkEntry(const FrequencyEntry& entry, bool clamp, bool warn, const Band& band,
                                Prompter& prompter) {
    if (entry.kind == FrequencyEntry::Kind::Number) return checkFrequency(entry.value, clamp, warn, band, prompter);
    if (warn) prompter.tell(MessageId::OutOfRange, Icon::Warning, {band.text});
    if (clamp) return band.low;
    return std::nullopt;
}

std::string formatFrequency(std::string_view value, bool clamp, bool warn, const Band& band, Prompter& prompter) {
    const auto hz = checkEntry(FrequencyEntry::parse(value), clamp, warn, band, prompter);
    return hz && *hz != 0 ? formatMegahertz(*hz) : std::string();
}

void findFrequencyFaults(const RadioDocument& doc, const Band& band, Prompter& prompter,
                         const std::function<bool(const FrequencyFault&)>& found) {
    for (int g = 0; g < kGroupCount; ++g) {
        const int count = std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup);
        for (int s = 1; s <= count; ++s) {
            const ChannelRecord& c = doc.slot(g, s);
            for (const bool transmit : {false, true}) {
                const auto& field = transmit ? c.TxFrequency : c.RxFrequency;
                // Receive frequencies are not clamped by the check: an empty
                // one stays empty and is no fault.
                const Verdict v = judge(showStoredFrequency(field.text(), band, prompter).stored, transmit, band);
                if (!v.faulty) continue;
                if (!found(FrequencyFault{g, s, c.ChannelNumber, transmit, field.text(), v.repaired})) return;
            }
        }
    }
}

bool anyChannelOutOfRange(const RadioDocument& doc, const Band& band, Prompter& prompter) {
    bool any = false;
    findFrequencyFaults(doc, band, prompter, [&](const FrequencyFault&) {
        any = true;
        return false;
    });
    return any;
}

int fixChannelFrequencies(Workspace& ws, Prompter& prompter) {
    int changed = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        const int count = std::clamp<int>(ws.doc.GroupChannelCount[g], 0, kChannelsPerGroup);
        for (int s = 1; s <= count; ++s) {
            ChannelRecord& c = ws.doc.slot(g, s);
            for (auto* field : {&c.RxFrequency, &c.TxFrequency}) {
                const Verdict v = judge(showStoredFrequency(field->text(), ws.band, prompter).stored, true, ws.band);
                if (!v.faulty) continue;
                field->setPadded(storedText(v.repaired));
                ++changed;
            }
        }
    }
    if (changed > 0) ws.views.replaced();
    return changed;
}

bool runFrequencyCheck(Workspace& ws, Prompter& prompter, bool reportAllInRange) {
    if (anyChannelOutOfRange(ws.doc, ws.band, prompter)) {
        const Answer a = prompter.ask(Prompt{MessageId::OfferRepair, Icon::Question, Buttons::YesNo});
        if (a != Answer::Yes) return false;
        fixChannelFrequencies(ws, prompter);
        return true;
    }
    if (reportAllInRange) prompter.tell(MessageId::AllInRange);
    return false;
}

bool frequencyKeyPasses(int code) {
    if (code == 3 || code == 22 || code == 24) return false;
    if (code > 127 || code < 0) return false;
    if (code >= 32 && code <= 126) return (code >= '0' && code <= '9') || code == '.';
    return true;
}

} // namespace zt
