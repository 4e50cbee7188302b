#include "channels/frequency_rules.h"

#include "base/prompter.h"
#include "document/session.h"
#include "channels/channel_store.h"
#include "document/radio_document.h"

namespace zt {
namespace {

/// The check on an exact value; the result in hertz, 0 for "none".
Hertz checkHertz(const ExactMegahertz& f, bool clamp, bool warn, const AppState& app, Prompter& prompter) {
    const Hertz low = toHertz(app.bandLow);
    const Hertz high = toHertz(app.bandHigh);
    if (f.compare(low) < 0 || f.compare(high) > 0) {
        if (warn) prompter.tell(MessageId::OutOfRange, Icon::Warning);
        if (!clamp) return 0;
        return f.compare(low) < 0 ? low : high;
    }
    return snapToStep(f.roundedHertz(), low);
}

} // namespace

Hertz snapToStep(Hertz f, Hertz lowHz) {
    const Hertz r = (f - lowHz) % 10;
    return r != 0 ? f - r : f;
}

double SnapToStep(double mhz, const AppState& app) {
    return static_cast<double>(snapToStep(toHertz(mhz), toHertz(app.bandLow))) / 1e6;
}

double CheckFrequency(double mhz, bool clamp, bool warn, const AppState& app, Prompter& prompter) {
    return static_cast<double>(checkHertz(exactFromDouble(mhz), clamp, warn, app, prompter)) / 1e6;
}

std::string FormatFrequency(std::string_view value, bool clamp, bool warn, const AppState& app,
                            Prompter& prompter) {
    Hertz hz = 0;
    if (const auto f = parseMegahertz(value)) {
        hz = checkHertz(*f, clamp, warn, app, prompter);
    } else {
        if (warn) prompter.tell(MessageId::OutOfRange, Icon::Warning);
        hz = clamp ? toHertz(app.bandLow) : 0;
    }
    return hz == 0 ? std::string() : formatMegahertz(hz);
}

void findFrequencyFaults(const RadioDocument& doc, const AppState& app, Prompter& prompter,
                         const std::function<bool(const FrequencyFault&)>& found) {
    for (int g = 0; g < kGroupCount; ++g) {
        const int count = std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup);
        for (int s = 1; s <= count; ++s) {
            const ChannelRecord& c = doc.slot(g, s);
            for (const bool transmit : {false, true}) {
                const auto& field = transmit ? c.TxFrequency : c.RxFrequency;
                const std::string shown = StoredToFrequency(field.text(), app, prompter);
                // Receive frequencies are not clamped by the check: an empty
                // one stays empty and is no fault.
                const std::string checked = FormatFrequency(shown, transmit, false, app, prompter);
                if (checked == shown) continue;
                FrequencyFault fault{g, s, c.ChannelNumber, transmit, field.text(), shown,
                                     FormatFrequency(shown, true, false, app, prompter)};
                if (!found(fault)) return;
            }
        }
    }
}

bool AnyChannelOutOfRange(const RadioDocument& doc, const AppState& app, Prompter& prompter) {
    bool any = false;
    findFrequencyFaults(doc, app, prompter, [&](const FrequencyFault&) {
        any = true;
        return false;
    });
    return any;
}

int FixChannelFrequencies(RadioDocument& doc, const AppState& app, Prompter& prompter) {
    int changed = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        const int count = std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup);
        for (int s = 1; s <= count; ++s) {
            ChannelRecord& c = doc.slot(g, s);
            for (auto* field : {&c.RxFrequency, &c.TxFrequency}) {
                const std::string shown = StoredToFrequency(field->text(), app, prompter);
                const std::string fixed = FormatFrequency(shown, true, false, app, prompter);
                if (fixed == shown) continue;
                field->setPadded(FrequencyToStored(fixed, app));
                ++changed;
            }
        }
    }
    if (changed > 0) notifyChannelsReplaced(doc);
    return changed;
}

bool runFrequencyCheck(Session& session, Prompter& prompter, bool reportAllInRange) {
    if (AnyChannelOutOfRange(session.ws.doc, session.app, prompter)) {
        const Answer a = prompter.ask(Prompt{MessageId::OfferRepair, Icon::Question, Buttons::YesNo});
        if (a != Answer::Yes) return false;
        FixChannelFrequencies(session.ws.doc, session.app, prompter);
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
