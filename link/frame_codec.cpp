#include "link/frame_codec.h"

#include <algorithm>

namespace zt::frames {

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

void appendBlockFrame(Bytes& out, std::uint16_t address, std::span<const std::uint8_t> data) {
    const std::size_t start = out.size();
    out.push_back(kBlock);
    out.push_back(static_cast<std::uint8_t>(address >> 8));
    out.push_back(static_cast<std::uint8_t>(address & 0xFF));
    out.push_back(static_cast<std::uint8_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(checksum(std::span(out).subspan(start + 1)));
}

Bytes blockFrame(std::uint16_t address, std::span<const std::uint8_t> data) {
    Bytes out;
    out.reserve(data.size() + kBlockOverhead);
    appendBlockFrame(out, address, data);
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

Bytes identificationReply(std::string_view modelCode, std::string_view firmware) {
    Bytes out(kIdentLength, ' ');
    out[0] = kIdentMarker;
    std::copy_n(modelCode.begin(), std::min<std::size_t>(4, modelCode.size()), out.begin() + 1);
    std::copy_n(firmware.begin(), std::min<std::size_t>(4, firmware.size()), out.begin() + 8);
    return out;
}

Request parseRequest(std::span<const std::uint8_t> buffer) {
    Request r;
    if (buffer.empty()) return r;
    switch (buffer[0]) {
    case kIdentRequest: r.kind = RequestKind::IdentRequest, r.consumed = 1; return r;
    case kAck: r.kind = RequestKind::Ack, r.consumed = 1; return r;
    case kLeave: r.kind = RequestKind::Leave, r.consumed = 1; return r;
    case kRead:
        if (buffer.size() < 4) return r;
        r.kind = RequestKind::ReadBlock;
        r.address = static_cast<std::uint16_t>(buffer[1] << 8 | buffer[2]);
        r.length = buffer[3];
        r.consumed = 4;
        return r;
    case kBlock: {
        if (buffer.size() < 4) return r;
        const std::size_t total = buffer[3] + kBlockOverhead;
        if (buffer.size() < total) return r;
        r.kind = RequestKind::WriteBlock;
        r.address = static_cast<std::uint16_t>(buffer[1] << 8 | buffer[2]);
        r.length = buffer[3];
        r.data = buffer.subspan(4, r.length);
        r.checksumOk = buffer[total - 1] == checksum(buffer.subspan(1, total - 2));
        r.consumed = total;
        return r;
    }
    case 'P': {
        const std::size_t n = std::min(buffer.size(), kProgram.size());
        if (!std::equal(buffer.begin(), buffer.begin() + n, kProgram.begin())) break;
        if (n < kProgram.size()) return r;
        r.kind = RequestKind::Program;
        r.consumed = kProgram.size();
        return r;
    }
    default:
        break;
    }
    r.kind = RequestKind::Unknown;
    r.consumed = 1;
    return r;
}

} // namespace zt::frames
