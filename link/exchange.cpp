#include "link/exchange.h"

#include "link/image_map.h"

#include <iterator>

namespace zt::link {
namespace {

// "PROGRAM" as one array: begin and end of a string_view constant may be
// taken from two copies of its literal by some compilers with sanitizers.
constexpr std::uint8_t kProgramBytes[] = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
static_assert(sizeof kProgramBytes == frames::kProgram.size());

/// Where the band code sits in the band block.
constexpr std::size_t kBandByteInBlock = image_map::kBandCode - image_map::kBandBlock;

} // namespace

Exchange::Exchange(SerialLine& line, ReplyTimer& timer) : m_line(line), m_timer(timer) {
    m_frame.reserve(64 + frames::kBlockOverhead);
}

void Exchange::send(Form form, std::size_t replyLength) {
    m_form = form;
    m_timer.start(kReplyTimeout);
    m_line.setReceiveThreshold(replyLength);
    m_line.clear();
    m_line.write(m_frame);
}

void Exchange::sendProgram() {
    m_frame.assign(std::begin(kProgramBytes), std::end(kProgramBytes));
    send(Form::Ack, 1);
}

void Exchange::sendIdentRequest() {
    m_frame.assign(1, frames::kIdentRequest);
    send(Form::Identification, frames::kIdentLength);
}

void Exchange::sendAck() {
    m_frame.assign(1, frames::kAck);
    send(Form::Ack, 1);
}

void Exchange::sendLeave() {
    m_frame.assign(1, frames::kLeave);
    send(Form::Ack, 1);
}

void Exchange::sendReadBlock(std::uint16_t address, std::uint8_t length) {
    m_frame.assign({frames::kRead, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF),
                    length});
    m_address = address;
    m_length = length;
    send(Form::Block, length + frames::kBlockOverhead);
}

void Exchange::sendBandRead(std::uint8_t length) {
    sendReadBlock(image_map::kBandBlock, length);
    m_form = Form::BandBlock;
}

void Exchange::sendWriteBlock(std::uint16_t address, std::span<const std::uint8_t> data) {
    m_frame.clear();
    frames::appendBlockFrame(m_frame, address, data);
    send(Form::Ack, 1);
}

std::optional<Received> Exchange::take(std::span<const std::uint8_t> bytes) {
    const frames::Reply reply = frames::classifyReply(bytes);
    bool awaited = false;
    switch (m_form) {
    case Form::Ack: awaited = reply.kind == frames::ReplyKind::Ack; break;
    case Form::Identification: awaited = reply.kind == frames::ReplyKind::Identification; break;
    case Form::Block:
        // The block asked for, and it lies inside the image.
        awaited = reply.kind == frames::ReplyKind::DataBlock && reply.address == m_address &&
                  reply.data.size() == m_length && m_address + reply.data.size() <= kImageSize;
        break;
    case Form::BandBlock:
        awaited = reply.kind == frames::ReplyKind::DataBlock && reply.address == image_map::kBandBlock &&
                  reply.data.size() > kBandByteInBlock;
        break;
    }
    if (!awaited) return std::nullopt;
    m_timer.stop();
    return Received{reply, bytes};
}

} // namespace zt::link
