#pragma once
// A document with every channel slot in use: six groups of 60 channels, the
// largest document the radio holds.
#include "channels/channel_store.h"
#include "document/document_defaults.h"

namespace zt::bench {

inline RadioDocument fullDocument(const Band& band = Band{}) {
    RadioDocument doc;
    applyNewDocumentDefaults(doc, band, "20261212");
    for (int g = 0; g < kGroupCount; ++g) {
        doc.GroupChannelCount[g] = 0;
        for (int n = 1; n <= kChannelsPerGroup; ++n)
            addChannel(doc, n, g, band.low + 4'500 * (g * kChannelsPerGroup + n));
    }
    return doc;
}

} // namespace zt::bench
