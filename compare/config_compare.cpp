#include "compare/config_compare.h"

#include "base/messages.h"
#include "base/text_parsing.h"
#include "channels/channel_captions.h"
#include "channels/channel_store.h"
#include "compare/difference_text.h"
#include "document/stored_frequency.h"
#include "document/band_table.h"
#include "image/radio_image.h"
#include "settings/option_settings.h"

#include <algorithm>
#include <array>

namespace zt {
namespace {

constexpr Caption kNoFrequency{"(none)", "(无)"};
constexpr Caption kLocalLine[2]{{"Local Information 1", "本机信息 1"}, {"Local Information 2", "本机信息 2"}};
constexpr Caption kBand{"Band", "频段"};

struct FrequencyField {
    FixedText<8> ChannelRecord::*member;
    Caption caption;
};
constexpr std::array<FrequencyField, 2> kFrequencyFields{{
    {&ChannelRecord::RxFrequency, channelFieldCaption(kFieldRxFrequency)},
    {&ChannelRecord::TxFrequency, channelFieldCaption(kFieldTxFrequency)},
}};

/// The switches in the grid's column order, then the scan field.
struct SwitchField {
    std::int16_t ChannelRecord::*member;
    Caption caption;
};
constexpr std::array<SwitchField, 7> kSwitchFields{{
    {&ChannelRecord::Busy, channelFieldCaption(kFieldBusy)},
    {&ChannelRecord::Echo, channelFieldCaption(kFieldEcho)},
    {&ChannelRecord::HiCut, channelFieldCaption(kFieldHiCut)},
    {&ChannelRecord::Plus10kHz, channelFieldCaption(kFieldPlus10kHz)},
    {&ChannelRecord::NbAnl, channelFieldCaption(kFieldNbAnl)},
    {&ChannelRecord::Rb, channelFieldCaption(kFieldRb)},
    {&ChannelRecord::Scan, channelFieldCaption(kFieldScan)},
}};

/// The record's own name of a field, found by walking the record: the names
/// live in one place, the walk that also writes the file.
struct NameFinder {
    const void* target;
    const char* found = "";
    void enter(const char*, int) {}
    void leave() {}
    template <class T> void field(const char* name, const T& value) {
        if (static_cast<const void*>(&value) == target) found = name;
    }
};

template <class T> const char* channelFieldCaption(T ChannelRecord::*member) {
    static const ChannelRecord probe{};
    NameFinder finder{&(probe.*member)};
    visitChannel(probe, finder);
    return finder.found;
}

const char* optionFieldName(std::int16_t OptionSettings::*member) {
    static const OptionSettings probe{};
    NameFinder finder{&(probe.*member)};
    visitOptionSettings(probe, finder);
    return finder.found;
}

/// A stored frequency as a value: its hertz, no frequency, or a text that is
/// no number (kept as stored).
struct FrequencyValue {
    std::optional<Hertz> hz;
    bool none = false;
    std::string raw;
    bool operator==(const FrequencyValue&) const = default;
};

FrequencyValue frequencyValue(const FixedText<8>& stored) {
    const StoredFrequency v = StoredFrequency::read(stored.text());
    switch (v.kind) {
    case StoredFrequency::Kind::None: return {std::nullopt, true, {}};
    case StoredFrequency::Kind::Frequency: return {v.hz, false, {}};
    case StoredFrequency::Kind::NotNumeric: break;
    }
    // Bytes that are no number, read as Latin-1 as every text of the record.
    return {std::nullopt, false, bytesAsUtf8(stored.text())};
}

std::string frequencyShown(const FrequencyValue& v, Language language) {
    if (v.hz) return formatMegahertz(*v.hz);
    return v.none ? kNoFrequency.pick(language) : v.raw;
}

class Comparison {
public:
    Comparison(const RadioDocument& a, const RadioDocument& b, Language language) : m_a(a), m_b(b), m_l(language) {}

    std::vector<Difference> run() {
        for (int g = 0; g < kGroupCount; ++g) {
            compareGroup(g);
            compareEmergencyChannel(g);
        }
        compareOptions();
        compareLocalInformation();
        compareBand();
        return std::move(m_out);
    }

private:
    /// Adds a changed value. Two stored values that show alike still differ
    /// in what goes into the radio: the stored numbers tell them apart.
    void changed(Difference d, std::string shownA, std::string shownB, int storedA, int storedB) {
        if (shownA == shownB) {
            shownA += " [" + std::to_string(storedA) + "]";
            shownB += " [" + std::to_string(storedB) + "]";
        }
        d.a = std::move(shownA);
        d.b = std::move(shownB);
        m_out.push_back(std::move(d));
    }

    /// Slot of each channel number of a group, 0 where there is none.
    static std::array<int, kChannelsPerGroup + 1> slotsOf(const RadioDocument& doc, int g) {
        std::array<int, kChannelsPerGroup + 1> slots{};
        const int count = std::clamp<int>(doc.GroupChannelCount[g], 0, kChannelsPerGroup);
        for (int s = 1; s <= count; ++s) {
            const int n = doc.slot(g, s).ChannelNumber;
            if (n >= 1 && n <= kChannelsPerGroup && slots[n] == 0) slots[n] = s;
        }
        return slots;
    }

    void compareGroup(int g) {
        const auto slotsA = slotsOf(m_a, g);
        const auto slotsB = slotsOf(m_b, g);
        for (int n = 1; n <= kChannelsPerGroup; ++n) {
            if (!slotsA[n] && !slotsB[n]) continue;
            Difference d{DiffSection::Channels, DiffKind::Changed, g, n};
            if (!slotsA[n] || !slotsB[n]) {
                d.kind = slotsA[n] ? DiffKind::ChannelRemoved : DiffKind::ChannelAdded;
                d.field = "Channel";
                const RadioDocument& present = slotsA[n] ? m_a : m_b;
                const std::string rx =
                    frequencyShown(frequencyValue(present.slot(g, std::max(slotsA[n], slotsB[n])).RxFrequency), m_l);
                (slotsA[n] ? d.a : d.b) = rx;
                m_out.push_back(std::move(d));
                continue;
            }
            compareChannel(d, m_a.slot(g, slotsA[n]), m_b.slot(g, slotsB[n]));
        }
    }

    void compareChannel(const Difference& at, const ChannelRecord& a, const ChannelRecord& b) {
        for (const FrequencyField& f : kFrequencyFields) {
            const FrequencyValue va = frequencyValue(a.*f.member);
            const FrequencyValue vb = frequencyValue(b.*f.member);
            if (va == vb) continue;
            Difference d = at;
            d.field = channelFieldCaption(f.member);
            d.caption = f.caption.pick(m_l);
            d.a = frequencyShown(va, m_l);
            d.b = frequencyShown(vb, m_l);
            m_out.push_back(std::move(d));
        }
        for (const SwitchField& f : kSwitchFields) {
            const int va = a.*f.member;
            const int vb = b.*f.member;
            if (va == vb) continue;
            const bool scan = f.member == &ChannelRecord::Scan;
            auto shown = [&](int v) -> std::string {
                if (scan) return (v == 0 ? kScanDelCaption : kScanAddCaption).pick(m_l);
                return (v == 0 ? kSwitchOffCaption : kSwitchOnCaption).pick(m_l);
            };
            Difference d = at;
            d.field = channelFieldCaption(f.member);
            d.caption = f.caption.pick(m_l);
            changed(std::move(d), shown(va), shown(vb), va, vb);
        }
    }

    void compareEmergencyChannel(int g) {
        // Stored as the channel number less one.
        const int va = m_a.OptionSettings.EmergencyChannel[g];
        const int vb = m_b.OptionSettings.EmergencyChannel[g];
        if (va == vb) return;
        Difference d{DiffSection::Channels, DiffKind::Changed, g, 0, "EmergencyChannel"};
        d.caption = std::string(kEmergencyChannelCaption.pick(m_l)) + " " + static_cast<char>('A' + g);
        changed(std::move(d), std::to_string(va + 1), std::to_string(vb + 1), va, vb);
    }

    void compareOptions() {
        for (int id : kOptionListDisplayOrder) {
            const auto member = optionListField(id);
            const int va = member ? m_a.OptionSettings.*member : m_a.BacklightColor;
            const int vb = member ? m_b.OptionSettings.*member : m_b.BacklightColor;
            if (va == vb) continue;
            Difference d{DiffSection::Options, DiffKind::Changed, -1, 0,
                         member ? optionFieldName(member) : "BacklightColor", optionListCaption(id, m_l)};
            changed(std::move(d), shownListText(id, m_a, m_l), shownListText(id, m_b, m_l), va, vb);
        }
        for (int id : kOptionCheckDisplayOrder) {
            const auto member = optionCheckField(id);
            const int va = m_a.OptionSettings.*member;
            const int vb = m_b.OptionSettings.*member;
            if (va == vb) continue;
            Difference d{DiffSection::Options, DiffKind::Changed, -1, 0, optionFieldName(member),
                         optionCheckCaption(id, m_l)};
            changed(std::move(d), shownCheckText(id, m_a, m_l), shownCheckText(id, m_b, m_l), va, vb);
        }
        const std::pair<std::int16_t OptionSettings::*, const char*> offsets[] = {
            {&OptionSettings::RxClarifierOffset, kRxOffsetCaption},
            {&OptionSettings::TxClarifierOffset, kTxOffsetCaption},
        };
        for (const auto& [member, caption] : offsets) {
            const int va = m_a.OptionSettings.*member;
            const int vb = m_b.OptionSettings.*member;
            if (va == vb) continue;
            Difference d{DiffSection::Options, DiffKind::Changed, -1, 0, optionFieldName(member), caption};
            changed(std::move(d), std::to_string(va * 10), std::to_string(vb * 10), va, vb);
        }
    }

    void compareLocalInformation() {
        const FixedText<32> LocalInformation::*lines[] = {&LocalInformation::Line1, &LocalInformation::Line2};
        const char* names[] = {"Line1", "Line2"};
        for (int i = 0; i < 2; ++i) {
            // The lines as they go into the radio: spaces typed before the
            // end of a line reach it and count; the padding after it does not.
            // Quoted, so that the user sees the spaces that differ.
            const std::string ta = image::packedLine(m_a.LocalInformation.*lines[i]);
            const std::string tb = image::packedLine(m_b.LocalInformation.*lines[i]);
            if (ta == tb) continue;
            Difference d{DiffSection::LocalInformation, DiffKind::Changed, -1, 0, names[i], kLocalLine[i].pick(m_l)};
            d.a = shownRecordText(ta);
            d.b = shownRecordText(tb);
            m_out.push_back(std::move(d));
        }
    }

    void compareBand() {
        const std::string ta = bandTextOf(m_a.ModelInfo.BandCode);
        const std::string tb = bandTextOf(m_b.ModelInfo.BandCode);
        if (ta == tb) return;
        Difference d{DiffSection::Band, DiffKind::Changed, -1, 0, "BandCode", kBand.pick(m_l), ta, tb};
        m_out.push_back(std::move(d));
    }

    const RadioDocument& m_a;
    const RadioDocument& m_b;
    Language m_l;
    std::vector<Difference> m_out;
};

} // namespace

std::vector<Difference> compareDocuments(const RadioDocument& a, const RadioDocument& b, Language language) {
    return Comparison(a, b, language).run();
}

} // namespace zt
