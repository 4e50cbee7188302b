#pragma once
// The document conversions a transfer uses: the radio image mapping and the
// channel repair offered after the band check adopts the radio's band.
#include "link/transfer_types.h"

namespace zt::link {

class StandardDocumentOps : public DocumentOps {
public:
    /// `prompter` takes whatever the frequency rules report while checking;
    /// it is only used from an answer to a question, never from a serial
    /// callback.
    explicit StandardDocumentOps(Prompter& prompter) : m_prompter(prompter) {}

    void blank(image::RadioImage& image) override;
    void pack(image::RadioImage& image, Session& session, int bandCode) override;
    void unpack(image::RadioImage& image, Session& session) override;
    void decodeInformation(image::RadioImage& image, RmgRecord& record) override;
    bool anyChannelOutOfRange(const Session& session) override;
    void fixChannelFrequencies(Session& session) override;

private:
    Prompter& m_prompter;
};

} // namespace zt::link
