#include "link/frame_codec.h"

#include <algorithm>

namespace zt::link::frames {

std::uint8_t checksum(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    return static_cast<std::uint8_t>(sum & 0xFF);
}

Bytes programFrame() { return Bytes(kProgram.begin(), kProgram.end()); }
Bytes identRequestFrame() { return {kIdentRequest}; }
Bytes ackFrame() { return {kAck}; }
Bytes leaveFrame() { return {kLeave}; }

Bytes readBlockFrame(std::uint16_t address, std::uint8_t length) {
    return {kRead, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF), length};
}

Bytes blockFrame(std::uint16_t address, std::span<const std::uint8_t> data) {
    Bytes out;
    out.reserve(data.size() + kBlockOverhead);
    out.push_back(kBlock);
    out.push_back(static_cast<std::uint8_t>(address >> 8));
    out.push_back(static_cast<std::uint8_t>(address & 0xFF));
    out.push_back(static_cast<std::uint8_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(checksum(std::span(out).subspan(1)));
    return out;
}

Reply classifyReply(std::span<const std::uint8_t> bytes) {
    Reply r;
    if (bytes.size() == 1 && bytes[0] == kAck) {
        r.kind = ReplyKind::Ack;
    } else if (bytes.size() == kIdentLength && bytes[0] == kIdentMarker) {
        r.kind = ReplyKind::Identification;
        r.modelCode.assign(bytes.begin() + 1, bytes.begin() + 5);
        r.firmwareVersion.assign(bytes.begin() + 8, bytes.begin() + 12);
    } else if (bytes.size() >= 4 && bytes[0] == kBlock && bytes.size() == bytes[3] + kBlockOverhead &&
               bytes.back() == checksum(bytes.subspan(1, bytes.size() - 2))) {
        r.kind = ReplyKind::DataBlock;
        r.address = static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]);
        r.data = bytes.subspan(4, bytes[3]);
    }
    return r;
}

} // namespace zt::link::frames
