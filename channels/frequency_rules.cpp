#include "channels/frequency_rules.h"

#include "base/prompter.h"
#include "channels/channel_store.h"
#include "document/radio_document.h"
#include "document/workspace.h"

namespace zt {

Hertz snapToStep(Hertz f, Hertz lowHz) {
    const Hertz r = (f - lowHz) % 10;
    return r != 0 ? f - r : f;
}

std::optional<Hertz> checkFrequency(const ExactMegahertz& f, bool clamp, bool warn, const Band& band,
                                    Prompter& prompter) {
    if (f.compare(band.low) < 0 || f.compare(band.high) > 0) {
        if (warn) prompter.tell(MessageId::OutOfRange, Icon::Warning);
        if (!clamp) return std::nullopt;
        return f.compare(band.low) < 0 ? band.low : band.high;
    }
    return snapToStep(f.roundedHertz(), band.low);
}

std::string FormatFrequency(std::string_view value, bool clamp, bool warn, const Band& band, Prompter& prompter) {
    std::optional<Hertz> hz;
    if (const auto f = parseMegahertz(value)) {
        hz = checkFrequency(*f, clamp, warn, band, prompter);
    } else {
        if (warn) prompter.tell(MessageId::OutOfRange, Icon::Warning);
        if (clamp) hz = band.low;
    }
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
                const std::string shown = StoredToFrequency(field.text(), band, prompter);
                // Receive frequencies are not clamped by the check: an empty
                // one stays empty and is no fault.
                const std::string checked = FormatFrequency(shown, transmit, false, band, prompter);
                if (checked == shown) continue;
                FrequencyFault fault{g, s, c.ChannelNumber, transmit, field.text(), shown,
                                     FormatFrequency(shown, true, false, band, prompter)};
                if (!found(fault)) return;
            }
        }
    }
}

bool AnyChannelOutOfRange(const RadioDocument& doc, const Band& band, Prompter& prompter) {
    bool any = false;
    findFrequencyFaults(doc, band, prompter, [&](const FrequencyFault&) {
        any = true;
        return false;
    });
    return any;
}

int FixChannelFrequencies(Workspace& ws, Prompter& prompter) {
    RadioDocument& doc = ws.doc;
    const Band& band = ws.band;
    int changed = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        const int count = std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup);
        for (int s = 1; s <= count; ++s) {
            ChannelRecord& c = doc.slot(g, s);
            for (auto* field : {&c.RxFrequency, &c.TxFrequency}) {
                const std::string shown = StoredToFrequency(field->text(), band, prompter);
                const std::string fixed = FormatFrequency(shown, true, false, band, prompter);
                if (fixed == shown) continue;
                field->setPadded(FrequencyToStored(fixed, band));
                ++changed;
            }
        }
    }
    if (changed > 0) ws.views.replaced();
    return changed;
}

bool runFrequencyCheck(Workspace& ws, Prompter& prompter, bool reportAllInRange) {
    if (AnyChannelOutOfRange(ws.doc, ws.band, prompter)) {
        const Answer a = prompter.ask(Prompt{MessageId::OfferRepair, Icon::Question, Buttons::YesNo});
        if (a != Answer::Yes) return false;
        FixChannelFrequencies(ws, prompter);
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
