#include "link/transfer_document_ops.h"

#include "channels/frequency_rules.h"
#include "document/band_table.h"
#include "document/workspace.h"
#include "image/information_block.h"

namespace zt::link {

void StandardDocumentOps::blank(image::RadioImage& image) { image::blankImage(image); }

void StandardDocumentOps::pack(image::RadioImage& image, Session& session, int bandCode) {
    // The identity block follows the program's model and band, as a save
    // would write them; the working document itself is left as it is.
    RadioDocument doc = session.ws.doc;
    packModelInfo(doc, session.ws.band);
    image::packDocument(doc, static_cast<std::int16_t>(bandCode), image);
}

void StandardDocumentOps::unpack(image::RadioImage& image, Session& session) {
    // The document follows the radio's band.
    session.ws.band = bandOfIndex(image::unpackDocument(image, session.ws.doc));
}

void StandardDocumentOps::decodeInformation(image::RadioImage& image, RmgRecord& record) {
    image::decodeInformationBlock(image, record);
}

bool StandardDocumentOps::anyChannelOutOfRange(const Session& session) {
    return zt::anyChannelOutOfRange(session.ws.doc, session.ws.band, m_prompter);
}

void StandardDocumentOps::fixChannelFrequencies(Session& session) {
    zt::fixChannelFrequencies(session.ws, m_prompter);
}

} // namespace zt::link
