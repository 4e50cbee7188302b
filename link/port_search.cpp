#include "link/port_search.h"

#include "image/image_map.h"

#include <algorithm>

namespace zt::link {
namespace {

constexpr std::size_t kMaxSearchPorts = 256;
constexpr int kCombinationsPerPort = 8; // stop bits 1, 2 times handshaking 0..3
constexpr int kProgramTries = 3;

} // namespace

PortSearch::PortSearch(TransferContext& ctx, Exchange& exchange) : m_ctx(ctx), m_x(exchange) {}

PortSearch::Outcome PortSearch::begin(image::RadioImage& target, std::int16_t cable) {
    m_target = &target;
    m_cable = cable;
    m_otherModel.reset();
    m_x.close();
    m_candidates = m_ctx.line.portNumbers();
    if (m_candidates.size() > kMaxSearchPorts) m_candidates.resize(kMaxSearchPorts);
    m_combination = 0;
    return tryCombination();
}

PortSearch::Outcome PortSearch::tryCombination() {
    const std::size_t total = m_candidates.size() * kCombinationsPerPort;
    while (m_combination < total) {
        const std::size_t within = m_combination % kCombinationsPerPort;
        const auto handshaking = static_cast<std::int16_t>(within % 4);
        // A setting that is the same on the line as one tried before is not
        // tried again.
        if (static_cast<std::int16_t>(lineHandshaking(handshaking)) != handshaking) {
            ++m_combination;
            continue;
        }
        m_combo = SerialSettings{};
        m_combo.portNumber = m_candidates[m_combination / kCombinationsPerPort];
        m_combo.handshaking = handshaking;
        m_combo.stopBits = static_cast<std::int16_t>(1 + within / 4);
        m_combo.cable = m_cable;
        PortFailure why;
        if (m_x.open(m_combo, why)) {
            m_programTries = 0;
            m_step = Step::AwaitProgramAck;
            m_x.sendProgram();
            return Outcome::Trying;
        }
        // A port that does not open is skipped whole.
        m_combination = (m_combination / kCombinationsPerPort + 1) * kCombinationsPerPort;
    }
    return Outcome::Exhausted;
}

PortSearch::Outcome PortSearch::nextCombination() {
    m_x.close();
    ++m_combination;
    return tryCombination();
}

PortSearch::Outcome PortSearch::timedOut() {
    if (m_step != Step::AwaitProgramAck || ++m_programTries >= kProgramTries) return nextCombination();
    m_x.sendProgram();
    return Outcome::Trying;
}

PortSearch::Outcome PortSearch::replied(const Received& received) {
    switch (m_step) {
    case Step::AwaitProgramAck:
        m_step = Step::AwaitIdentification;
        m_x.sendIdentRequest();
        return Outcome::Trying;
    case Step::AwaitIdentification:
        m_ctx.radioModelCode = received.reply.modelCode;
        m_ctx.radioFirmware = received.reply.firmwareVersion;
        std::copy(received.bytes.begin(), received.bytes.end(), m_target->begin() + image::kIdentity);
        m_step = Step::AwaitIdentAck;
        m_x.sendAck();
        return Outcome::Trying;
    default:
        if (cleanModelCode(m_ctx.radioModelCode) == cleanModelCode(m_ctx.modelCode())) return Outcome::Found;
        if (!m_otherModel) m_otherModel = m_combo;
        return nextCombination();
    }
}

} // namespace zt::link
