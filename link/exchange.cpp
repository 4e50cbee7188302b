#include "link/exchange.h"

#include "image/image_map.h"

#include <algorithm>
#include <iterator>

namespace zt::link {
namespace {

// "PROGRAM" as one array: begin and end of a string_view constant may be
// taken from two copies of its literal by some compilers with sanitizers.
constexpr std::uint8_t kProgramBytes[] = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
static_assert(sizeof kProgramBytes == frames::kProgram.size());

/// Where the band code sits in the band block.
constexpr std::size_t kBandByteInBlock = image::kBandCode - image::kBandBlock;

} // namespace

Exchange::Exchange(SerialLine& line, ReplyTimer& timer) : m_line(line), m_timer(timer) {
    m_frame.reserve(64 + frames::kBlockOverhead);
    m_received.reserve(2 * (64 + frames::kBlockOverhead));
}

bool Exchange::open(const SerialSettings& settings, PortFailure& why) {
    m_echo = Echo::Unknown;
    m_programming = false;
    m_awaiting = false;
    m_received.clear();
    if (!m_line.open(settings, why)) return false;
    m_line.setReceiveThreshold(1);
    return true;
}

// --- sending ---------------------------------------------------------------------

void Exchange::send(Form form) {
    m_form = form;
    m_awaiting = true;
    m_received.clear();
    m_timer.start(kReplyTimeout);
    askForMore();
    m_line.clear();
    m_line.write(m_frame);
}

void Exchange::sendProgram() {
    m_frame.assign(std::begin(kProgramBytes), std::end(kProgramBytes));
    m_programming = true;
    send(Form::Ack);
}

void Exchange::sendIdentRequest() {
    m_frame.assign(1, frames::kIdentRequest);
    send(Form::Identification);
}

void Exchange::sendAck() {
    m_frame.assign(1, frames::kAck);
    send(Form::Ack);
}

void Exchange::sendLeave() {
    m_frame.assign(1, frames::kLeave);
    m_programming = false;
    send(Form::Ack);
}

void Exchange::sendReadBlock(std::uint16_t address, std::uint8_t length) {
    m_frame.assign({frames::kRead, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF),
                    length});
    m_address = address;
    m_length = length;
    send(Form::Block);
}

void Exchange::sendBandRead(std::uint8_t length) {
    m_frame.assign({frames::kRead, static_cast<std::uint8_t>(image::kBandBlock >> 8),
                    static_cast<std::uint8_t>(image::kBandBlock & 0xFF), length});
    m_address = image::kBandBlock;
    m_length = length;
    send(Form::BandBlock);
}

void Exchange::sendWriteBlock(std::uint16_t address, std::span<const std::uint8_t> data) {
    m_frame.clear();
    frames::appendBlockFrame(m_frame, address, data);
    send(Form::Ack);
}

std::size_t Exchange::shortestReply() const {
    switch (m_form) {
    case Form::Ack: return 1;
    case Form::Identification: return frames::kIdentLength;
    case Form::Block: return m_length + frames::kBlockOverhead;
    case Form::BandBlock: return kBandByteInBlock + 1 + frames::kBlockOverhead;
    }
    return 1;
}

void Exchange::askForMore() {
    const std::size_t wanted = (m_echo == Echo::Yes ? m_frame.size() : 0) + shortestReply();
    m_line.setReceiveThreshold(wanted > m_received.size() ? wanted - m_received.size() : 1);
}

// --- receiving -------------------------------------------------------------------

void Exchange::discard() { m_received.clear(); }

std::optional<Received> Exchange::take(std::span<const std::uint8_t> bytes) {
    if (!m_awaiting) return std::nullopt;
    m_received.insert(m_received.end(), bytes.begin(), bytes.end());
    const auto rest = afterEcho();
    std::optional<Received> found;
    if (rest) found = find(*rest);
    if (!found) {
        askForMore();
        return std::nullopt;
    }
    // A reply that came alone, without the frame before it: this line does
    // not echo. (A one-byte frame that is its own reply cannot tell, nor can
    // a reply after stray bytes.)
    if (m_echo == Echo::Unknown && found->bytes.size() == m_received.size() &&
        !(m_frame.size() == 1 && m_form == Form::Ack))
        m_echo = Echo::No;
    m_awaiting = false;
    m_timer.stop();
    return found;
}

std::optional<std::span<const std::uint8_t>> Exchange::afterEcho() {
    const std::span<const std::uint8_t> all(m_received);
    if (m_echo == Echo::No || all.empty()) return all;
    const std::size_t n = std::min(all.size(), m_frame.size());
    // Not the frame: noise or a damaged echo, judged as it is.
    if (!std::equal(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n), m_frame.begin())) return all;
    if (n < m_frame.size()) {
        // The start of the frame came back: the rest of its echo is on its way.
        if (m_echo == Echo::Yes || m_frame.size() > 1) return std::nullopt;
        return all;
    }
    if (m_echo == Echo::Unknown) {
        // 06 after 06 on a line not yet known: taken as the reply.
        if (m_frame.size() == 1 && m_form == Form::Ack) return all;
        m_echo = Echo::Yes;
    }
    return all.subspan(n);
}

bool Exchange::awaitedBlock(const frames::Reply& reply) const {
    if (reply.kind != frames::ReplyKind::DataBlock || reply.address != m_address) return false;
    // A band read takes the band block whatever its length, as long as it
    // holds the band code.
    if (m_form == Form::BandBlock) return reply.data.size() > kBandByteInBlock;
    // The block asked for, and it lies inside the image.
    return reply.data.size() == m_length && m_address + reply.data.size() <= image::kImageSize;
}

std::optional<Received> Exchange::find(std::span<const std::uint8_t> bytes) const {
    switch (m_form) {
    case Form::Ack:
        // An acknowledge is a single byte: the one that ends what arrived.
        if (!bytes.empty() && bytes.back() == frames::kAck) {
            const auto last = bytes.last(1);
            return Received{frames::classifyReply(last), last};
        }
        return std::nullopt;
    case Form::Identification:
        if (bytes.size() >= frames::kIdentLength) {
            const auto last = bytes.last(frames::kIdentLength);
            if (last[0] == frames::kIdentMarker) return Received{frames::classifyReply(last), last};
        }
        return std::nullopt;
    case Form::Block:
    case Form::BandBlock:
        // Every 'W' may start the block; its address, length and checksum decide.
        for (std::size_t i = 0; i + frames::kBlockOverhead <= bytes.size(); ++i) {
            if (bytes[i] != frames::kBlock) continue;
            const std::size_t total = bytes[i + 3] + frames::kBlockOverhead;
            if (i + total > bytes.size()) continue;
            const auto candidate = bytes.subspan(i, total);
            const frames::Reply reply = frames::classifyReply(candidate);
            if (awaitedBlock(reply)) return Received{reply, candidate};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace zt::link
