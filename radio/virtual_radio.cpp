#include "radio/virtual_radio.h"

#include <algorithm>
#include <charconv>

namespace zt::radio {

using wire::Request;
using wire::Taken;

namespace {

/// A whole non-negative number, decimal or (with `hexAllowed`) 0x hex.
std::optional<int> wholeNumber(std::string_view text, bool hexAllowed) {
    const bool hex = hexAllowed && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string_view digits = hex ? text.substr(2) : text;
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    if (ec != std::errc{} || end != digits.data() + digits.size() || value < 0) return std::nullopt;
    return value;
}

} // namespace

std::optional<Fault> parseFault(std::string_view text) {
    if (text == "silent") return Fault{Fault::Kind::Silent, 0};
    if (text == "echo") return Fault{Fault::Kind::Echo, 0};
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view name = text.substr(0, colon);
    std::string_view number = text.substr(colon + 1);
    if (name == "late") {
        // late:N:MS
        const auto second = number.find(':');
        if (second == std::string_view::npos) return std::nullopt;
        const auto n = wholeNumber(number.substr(0, second), false);
        const auto ms = wholeNumber(number.substr(second + 1), false);
        if (!n || !ms) return std::nullopt;
        return Fault{Fault::Kind::Late, *n, *ms};
    }
    const auto value = wholeNumber(number, name == "stuck");
    if (!value) return std::nullopt;
    static constexpr std::pair<std::string_view, Fault::Kind> kNames[] = {
        {"drop", Fault::Kind::Drop},     {"corrupt", Fault::Kind::Corrupt}, {"garbage", Fault::Kind::Garbage},
        {"hangup", Fault::Kind::Hangup}, {"delay", Fault::Kind::Delay},     {"stuck", Fault::Kind::Stuck},
        {"ackflood", Fault::Kind::AckFlood},
    };
    for (const auto& [n, kind] : kNames)
        if (name == n) return Fault{kind, *value};
    return std::nullopt;
}

VirtualRadio::VirtualRadio(const image::RadioImage& memory, Identity identity, std::vector<Fault> faults)
    : m_memory(memory), m_identity(std::move(identity)), m_faults(std::move(faults)) {
    for (const Fault& f : m_faults)
        if (f.kind == Fault::Kind::Delay) m_delay += std::chrono::milliseconds(f.value);
}

bool VirtualRadio::hasFault(Fault::Kind kind, int n) const {
    return std::any_of(m_faults.begin(), m_faults.end(),
                       [&](const Fault& f) { return f.kind == kind && (kind == Fault::Kind::Silent || f.value == n); });
}

bool VirtualRadio::echoes() const {
    return std::any_of(m_faults.begin(), m_faults.end(), [](const Fault& f) { return f.kind == Fault::Kind::Echo; });
}

std::vector<Turn> VirtualRadio::receive(std::span<const std::uint8_t> bytes) {
    std::vector<Turn> out;
    if (m_hungUp) return out;
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    std::size_t used = 0;
    while (used < m_pending.size() && !m_hungUp) {
        const Taken request = wire::takeRequest(std::span(m_pending).subspan(used));
        if (request.request == Request::Incomplete) break;
        const auto first = m_pending.begin() + static_cast<std::ptrdiff_t>(used);
        const Bytes received(first, first + static_cast<std::ptrdiff_t>(request.size));
        used += request.size;
        if (request.request == Request::Noise) {
            // Line noise: one turn for the whole run of stray bytes.
            if (!out.empty() && !out.back().recognised) out.back().received.push_back(received[0]);
            else out.push_back(Turn{received, {}, false});
            continue;
        }
        Turn e{received};
        ++m_frames;
        Bytes reply = answer(request, e);
        if (!reply.empty() && !hasFault(Fault::Kind::Silent, 0) && !hasFault(Fault::Kind::Drop, m_frames)) {
            ++m_replies;
            if (hasFault(Fault::Kind::Corrupt, m_replies)) reply.back() = static_cast<std::uint8_t>(~reply.back());
            if (hasFault(Fault::Kind::Garbage, m_replies)) e.reply.assign(std::begin(kNoise), std::end(kNoise));
            e.reply.insert(e.reply.end(), reply.begin(), reply.end());
            e.delay = m_delay;
            for (const Fault& f : m_faults)
                if (f.kind == Fault::Kind::Late && f.value == m_replies) e.delay += std::chrono::milliseconds(f.ms);
        }
        if (hasFault(Fault::Kind::Hangup, m_frames)) e.hangUp = m_hungUp = true;
        out.push_back(std::move(e));
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(used));
    return out;
}

Bytes VirtualRadio::answer(const Taken& request, Turn& turn) {
    // A flooding radio has stopped listening.
    if (m_flooding) return {};
    if (request.request == Request::Program) {
        m_programming = true;
        return wire::acknowledge();
    }
    // Outside programming mode the radio listens for "PROGRAM" only.
    if (!m_programming) return {};
    switch (request.request) {
    case Request::Identify:
        return wire::identification(m_identity.modelCode, m_identity.firmware);
    case Request::Acknowledge:
        return wire::acknowledge();
    case Request::Read: {
        // Addresses beyond the memory read as unprogrammed bytes.
        Bytes data(request.length, 0xFF);
        for (std::size_t i = 0; i < data.size() && request.address + i < m_memory.size(); ++i)
            data[i] = m_memory[request.address + i];
        return wire::dataBlock(request.address, data);
    }
    case Request::Write:
        // A damaged frame is neither stored nor answered; the PC times out.
        if (!request.sumMatches) return {};
        ++m_writes;
        for (const Fault& f : m_faults)
            if (f.kind == Fault::Kind::AckFlood && m_writes > f.value) m_flooding = true;
        if (m_flooding) return {};
        for (std::size_t i = 0; i < request.data.size() && request.address + i < m_memory.size(); ++i)
            if (!hasFault(Fault::Kind::Stuck, static_cast<int>(request.address + i)))
                m_memory[request.address + i] = request.data[i];
        return wire::acknowledge();
    case Request::Leave:
        m_programming = false;
        turn.leftProgramming = true;
        return wire::acknowledge();
    default:
        return {};
    }
}

} // namespace zt::radio
