#include "link/transfer_document_ops.h"

#include "channels/frequency_rules.h"
#include "link/information_block.h"

namespace zt::link {

void StandardDocumentOps::blank(RadioImage& image) { BlankImage(image); }

void StandardDocumentOps::pack(RadioImage& image, Session& session, int bandCode) {
    // The identity block follows the program's model and band, as a save
    // would write them; the working document itself is left as it is.
    RadioDocument doc = session.ws.doc;
    packModelInfo(doc, session.app);
    PackDocument(doc, static_cast<std::int16_t>(bandCode), image);
}

void StandardDocumentOps::unpack(RadioImage& image, Session& session) {
    UnpackDocument(image, session.ws.doc, session.app);
}

void StandardDocumentOps::decodeInformation(RadioImage& image, RmgRecord& record) {
    DecodeInformationBlock(image, record);
}

bool StandardDocumentOps::anyChannelOutOfRange(const Session& session) {
    return AnyChannelOutOfRange(session.ws.doc, session.app, m_prompter);
}

void StandardDocumentOps::fixChannelFrequencies(Session& session) {
    FixChannelFrequencies(session.ws.doc, session.app, m_prompter);
}

} // namespace zt::link
