#include "link/transfer_context.h"

#include "base/versions.h"
#include "document/band_table.h"

namespace zt::link {

void TransferContext::queue(MessageId id, std::vector<std::string> args) {
    if (queued.size() >= MessageQueue::kCapacity) return;
    queued.push_back({id, std::move(args)});
}

std::string TransferContext::modelCode() const { return std::string(kModelCode); }

std::string TransferContext::programVersion() const { return session.paths.programVersion; }

bool TransferContext::radioBandIsDocuments() const { return bandTextOf(radioBandCode) == session.ws.band.text; }

bool TransferContext::firmwareCompatible(const std::string& firmware) const {
    return isCompatible(session.versions, session.paths.programVersion, firmware);
}

void TransferContext::adoptRadioBand() { session.ws.band = bandOfIndex(radioBandCode); }

void TransferContext::documentFromRadio() { session.ws.makeUntitled(); }

std::string cleanModelCode(std::string text) {
    if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

Refusal checkIdentification(const TransferContext& ctx, TransferKind kind) {
    if (cleanModelCode(ctx.radioModelCode) != cleanModelCode(ctx.modelCode())) return Refusal::Model;
    if (!ctx.firmwareCompatible(ctx.radioFirmware)) return Refusal::Version;
    // Only a write-all cares about the band: a read takes the radio's band over.
    if (kind == TransferKind::WriteAll && !ctx.radioBandIsDocuments()) return Refusal::Band;
    return Refusal::None;
}

} // namespace zt::link
