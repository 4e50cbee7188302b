#include "link/exchange.h"

#include "image/image_map.h"
#include "image/radio_image.h"

#include <algorithm>
#include <cstdio>

namespace zt::link {
namespace {

/// Where the band code sits in the band block.
constexpr std::size_t kBandByteInBlock = image::kBandCode - image::kBandBlock;

} // namespace

Exchange::Exchange(SerialLine& line, ReplyTimer& timer) : m_line(line), m_timer(timer) {
    m_frame.reserve(64 + frames::kBlockOverhead);
    m_received.reserve(2 * (64 + frames::kBlockOverhead));
    m_reply.reserve(64 + frames::kBlockOverhead);
}

bool Exchange::open(const SerialSettings& settings, PortFailure& why) {
    m_echoes = false;
    m_programming = false;
    m_awaiting = false;
    m_received.clear();
    m_opened = m_line.open(settings, why);
    if (m_opened) m_line.setReceiveThreshold(1);
    return m_opened;
}

void Exchange::close() {
    m_opened = false;
    m_awaiting = false;
    m_line.close();
}

// --- sending ---------------------------------------------------------------------

void Exchange::send(Form form) {
    m_form = form;
    m_awaiting = true;
    // What followed the last reply, what arrived for a frame that got no
    // reply and what still waits on the line belong to no frame of ours.
    countTrouble(m_received.size() + m_line.clear());
    m_received.clear();
    m_timer.start(kReplyTimeout);
    askForMore();
    m_line.write(m_frame);
}

void Exchange::sendProgram() {
    m_frame = frames::programFrame();
    m_programming = true;
    send(Form::Ack);
}

void Exchange::sendIdentRequest() {
    m_frame = frames::identRequestFrame();
    send(Form::Identification);
}

void Exchange::sendAck() {
    m_frame = frames::ackFrame();
    send(Form::Ack);
}

void Exchange::sendLeave() {
    m_frame = frames::leaveFrame();
    m_programming = false;
    send(Form::Ack);
}

void Exchange::sendReadBlock(std::uint16_t address, std::uint8_t length) {
    m_frame = frames::readBlockFrame(address, length);
    m_address = address;
    m_length = length;
    send(Form::Block);
}

void Exchange::sendBandRead(std::uint8_t length) {
    m_frame = frames::readBlockFrame(image::kBandBlock, length);
    m_address = image::kBandBlock;
    m_length = length;
    send(Form::BandBlock);
}

void Exchange::sendWriteBlock(std::uint16_t address, std::span<const std::uint8_t> data) {
    m_frame = frames::blockFrame(address, data);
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

std::string Exchange::awaitedText() const {
    switch (m_form) {
    case Form::Ack: return "the acknowledge";
    case Form::Identification: return "the identification";
    case Form::Block: {
        char text[48];
        std::snprintf(text, sizeof text, "the block of %zu bytes at 0x%04X", m_length, static_cast<unsigned>(m_address));
        return text;
    }
    case Form::BandBlock: return "the band block";
    }
    return "a reply";
}

// --- receiving -------------------------------------------------------------------

void Exchange::discard() {
    countTrouble(m_received.size() + (m_line.isOpen() ? m_line.clear() : 0));
    m_received.clear();
}

void Exchange::listen(std::chrono::milliseconds quiet) {
    m_awaiting = false;
    m_timer.start(quiet);
    m_line.setReceiveThreshold(1);
}

Exchange::Window Exchange::window() const {
    const std::span<const std::uint8_t> got(m_received);
    const std::size_t n = m_frame.size();
    Window w;
    w.echoStart = got.size();
    // A frame of several bytes that came back whole shows that the line
    // echoes; a single byte may as well be noise.
    const auto echo = std::search(got.begin(), got.end(), m_frame.begin(), m_frame.end());
    if (echo != got.end() && (n > 1 || m_echoes)) {
        w.from = static_cast<std::size_t>(echo - got.begin()) + n;
        w.afterEcho = true;
        return w;
    }
    // The earliest tail of what arrived that is the start of the frame: an
    // echo that may still be coming in. Nothing from there on is a reply.
    if (n > 1 || m_echoes) {
        for (std::size_t j = got.size() >= n ? got.size() - n + 1 : 0; j < got.size(); ++j) {
            if (std::equal(got.begin() + static_cast<std::ptrdiff_t>(j), got.end(), m_frame.begin())) {
                w.echoStart = j;
                break;
            }
        }
    }
    // A line known to echo has its reply after the echo only.
    w.echoDue = m_echoes;
    return w;
}

std::optional<std::size_t> Exchange::replyAt(std::size_t at) const {
    const auto rest = std::span<const std::uint8_t>(m_received).subspan(at);
    if (rest.empty()) return std::nullopt;
    switch (m_form) {
    case Form::Ack:
        if (rest[0] == frames::kAck) return 1;
        return std::nullopt;
    case Form::Identification:
        if (rest[0] == frames::kIdentMarker && rest.size() >= frames::kIdentLength) return frames::kIdentLength;
        return std::nullopt;
    case Form::Block:
    case Form::BandBlock: {
        if (rest.size() < 4 || rest[0] != frames::kBlock) return std::nullopt;
        const std::size_t total = rest[3] + frames::kBlockOverhead;
        if (rest.size() < total || !awaitedBlock(frames::classifyReply(rest.first(total)))) return std::nullopt;
        return total;
    }
    }
    return std::nullopt;
}

std::optional<Exchange::Found> Exchange::find() const {
    const Window w = window();
    if (w.echoDue) return std::nullopt;
    // Every byte may start the reply; the first whole one of the awaited form is it.
    for (std::size_t at = w.from; at < w.echoStart; ++at)
        if (const auto length = replyAt(at)) return Found{at, *length, w.afterEcho};
    return std::nullopt;
}

void Exchange::askForMore() {
    const std::size_t got = m_received.size();
    const Window w = window();
    std::size_t wanted = 0;
    if (w.echoDue) {
        // The rest of the echo, then the reply.
        wanted = w.echoStart + m_frame.size() + shortestReply();
    } else {
        // The nearest end of a reply that may have begun, or of one that
        // starts with the next byte.
        wanted = got + shortestReply();
        const std::span<const std::uint8_t> bytes(m_received);
        const std::uint8_t marker = m_form == Form::Ack              ? frames::kAck
                                    : m_form == Form::Identification ? frames::kIdentMarker
                                                                     : frames::kBlock;
        for (std::size_t at = w.from; at < std::min(got, w.echoStart); ++at) {
            if (bytes[at] != marker) continue;
            std::size_t end = at + shortestReply();
            if ((m_form == Form::Block || m_form == Form::BandBlock) && at + 4 <= got)
                end = at + bytes[at + 3] + frames::kBlockOverhead;
            if (end > got) wanted = std::min(wanted, end);
        }
    }
    m_line.setReceiveThreshold(wanted > got ? wanted - got : 1);
}

std::optional<Received> Exchange::take(std::span<const std::uint8_t> bytes) {
    m_received.insert(m_received.end(), bytes.begin(), bytes.end());
    if (!m_awaiting) return std::nullopt;
    if (m_frame.size() > 1 && window().afterEcho) m_echoes = true;
    const auto found = find();
    if (!found) {
        askForMore();
        return std::nullopt;
    }
    countTrouble(found->start - (found->afterEcho ? m_frame.size() : 0));
    const auto first = m_received.begin() + static_cast<std::ptrdiff_t>(found->start);
    m_reply.assign(first, first + static_cast<std::ptrdiff_t>(found->length));
    // What follows the reply stays for what comes next.
    m_received.erase(m_received.begin(), first + static_cast<std::ptrdiff_t>(found->length));
    m_awaiting = false;
    m_timer.stop();
    return Received{frames::classifyReply(m_reply), m_reply};
}

bool Exchange::awaitedBlock(const frames::Reply& reply) const {
    if (reply.kind != frames::ReplyKind::DataBlock || reply.address != m_address) return false;
    // A band read takes the band block whatever its length, as long as it
    // holds the band code.
    if (m_form == Form::BandBlock) return reply.data.size() > kBandByteInBlock;
    // The block asked for, and it lies inside the image.
    return reply.data.size() == m_length && m_address + reply.data.size() <= image::kImageSize;
}

} // namespace zt::link
