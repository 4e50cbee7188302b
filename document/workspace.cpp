/*
 * Decides whether the working document still matches its snapshot, rewrites ModelInfo from the
 * model code and band, and takes a file name from a path.
 */
#include "document/workspace.h"

#include "document/band_table.h"

namespace zt {
namespace {

bool sameChannel(const ChannelRecord& a, const ChannelRecord& b) {
    return a.ChannelNumber == b.ChannelNumber && a.InUse == b.InUse && a.RxFrequency == b.RxFrequency &&
           a.TxFrequency == b.TxFrequency && a.Scan == b.Scan && a.Busy == b.Busy && a.Echo == b.Echo &&
           a.HiCut == b.HiCut && a.Plus10kHz == b.Plus10kHz && a.NbAnl == b.NbAnl && a.Rb == b.Rb;
}

// A damaged count is held within 0..kChannelsPerGroup so the slot loop cannot index past the
// group: a negative count reads as 0, and one above the limit reads as the limit.
int clampedCount(const RadioDocument& d, int g) {
    const int n = d.GroupChannelCount[g];
    return n < 0 ? 0 : (n > kChannelsPerGroup ? kChannelsPerGroup : n);
}

} // namespace

bool isUnchanged(const Workspace& ws) {
    const RadioDocument& doc = ws.doc;
    const RadioDocument& snap = ws.snapshot;
    for (int g = 0; g < kGroupCount; ++g) {
        // Raw counts are compared before clamping, so any difference in a count is a change.
        if (doc.GroupChannelCount[g] != snap.GroupChannelCount[g]) return false;
        const int count = clampedCount(snap, g);
        for (int s = 1; s <= count; ++s) {
            const ChannelRecord& want = snap.slot(g, s);
            const ChannelRecord* found = nullptr;
            // A channel is matched first at its own slot, then at any of the group's first count
            // slots, so channels that only moved within a group compare equal: snapshot slots
            // holding channels 5 and 9 match document slots holding 9 and 5.
            if (doc.slot(g, s).ChannelNumber == want.ChannelNumber) {
                found = &doc.slot(g, s);
            } else {
                for (int k = 1; k <= count && !found; ++k)
                    if (doc.slot(g, k).ChannelNumber == want.ChannelNumber) found = &doc.slot(g, k);
            }
            // A snapshot channel with no document channel of its number, or with any compared
            // field different, makes the document modified.
            if (!found || !sameChannel(*found, want)) return false;
        }
    }
    const ModelInfo& a = doc.ModelInfo;
    const ModelInfo& b = snap.ModelInfo;
    if (!(a.ModelCodeText == b.ModelCodeText && a.RadioTypeText == b.RadioTypeText &&
          a.SerialNumber == b.SerialNumber && a.VersionText == b.VersionText && a.ModelNumber == b.ModelNumber &&
          a.BandCode == b.BandCode && a.InfoBandCode == b.InfoBandCode && a.InfoMarker == b.InfoMarker))
        return false;
    return doc.LocalInformation == snap.LocalInformation && doc.OptionSettings == snap.OptionSettings &&
           doc.BacklightColor == snap.BacklightColor;
}

void packModelInfo(RadioDocument& doc, const Band& band) {
    doc.ModelInfo.ModelCodeText.setNulPadded(kModelCode);
    doc.ModelInfo.RadioTypeText.setNulPadded(kModelCode);
    doc.ModelInfo.ModelNumber = modelNumberOf(kModelCode);
    // Only the two texts, ModelNumber and BandCode are written; InfoBandCode and the other
    // ModelInfo fields keep what they held.
    doc.ModelInfo.BandCode = static_cast<std::int16_t>(band.index());
}

std::string fileNameOf(const std::string& path) {
    // Both separators count on every platform. A path with neither comes back whole, and one
    // ending in a separator gives an empty name.
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace zt
