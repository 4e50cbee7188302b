// Any 8192 bytes as a radio's memory: unpacking and decoding must never
// index outside the image or the document, and what was unpacked must pack
// and unpack to the same document.
#include "document/document_defaults.h"
#include "image/information_block.h"
#include "image/radio_image.h"
#include "settings/embedded_message.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zt::image::RadioImage image;
    image.fill(0xFF);
    std::copy_n(data, std::min(size, image.size()), image.begin());
    zt::RadioDocument doc;
    zt::applyNewDocumentDefaults(doc, zt::Band{}, "20260101");
    const std::int16_t band = zt::image::unpackDocument(image, doc);
    if (band != 0 && band != 1) abort();
    if (!zt::hasUsableContent(doc)) abort();
    zt::RmgRecord record;
    zt::image::decodeInformationBlock(image, record);

    zt::image::RadioImage again;
    zt::image::blankImage(again);
    zt::image::packDocument(doc, band, again);
    zt::RadioDocument doc2 = doc;
    zt::image::unpackDocument(again, doc2);
    for (int g = 0; g < zt::kGroupCount; ++g) {
        if (doc2.GroupChannelCount[g] != doc.GroupChannelCount[g]) abort();
        for (int s = 1; s <= doc.GroupChannelCount[g]; ++s) {
            const auto& a = doc.slot(g, s);
            const auto& b = doc2.slot(g, s);
            if (a.ChannelNumber != b.ChannelNumber || a.RxFrequency != b.RxFrequency || a.Scan != b.Scan ||
                a.Busy != b.Busy || a.Rb != b.Rb)
                abort();
        }
    }
    if (!(doc2.OptionSettings == doc.OptionSettings) || doc2.BacklightColor != doc.BacklightColor) abort();
    return 0;
}
