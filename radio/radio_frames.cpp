#include "radio/radio_frames.h"

#include <algorithm>

namespace zt::radio::wire {
namespace {

constexpr std::uint8_t kEnterText[] = {0x50, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D}; // "PROGRAM"
constexpr std::uint8_t kIdentify = 0x02;
constexpr std::uint8_t kRead = 0x52;  // 'R'
constexpr std::uint8_t kBlock = 0x57; // 'W', a written block and a data block alike
constexpr std::uint8_t kLeave = 0x45; // 'E'
constexpr std::uint8_t kIdentMarker = 0x50; // 'P'
constexpr std::size_t kReadSize = 4;

std::uint16_t addressAt(std::span<const std::uint8_t> b) { return static_cast<std::uint16_t>(b[1] * 256 + b[2]); }

Taken whole(Request request, std::size_t size) {
    Taken t;
    t.request = request;
    t.size = size;
    return t;
}

} // namespace

std::uint8_t sum(std::span<const std::uint8_t> addressToData) {
    std::uint8_t s = 0;
    for (std::uint8_t b : addressToData) s = static_cast<std::uint8_t>(s + b); // wraps modulo 256
    return s;
}

Taken takeRequest(std::span<const std::uint8_t> buffer) {
    if (buffer.empty()) return {};
    switch (buffer[0]) {
    case kIdentify: return whole(Request::Identify, 1);
    case kAcknowledge: return whole(Request::Acknowledge, 1);
    case kLeave: return whole(Request::Leave, 1);
    case kRead: {
        if (buffer.size() < kReadSize) return {};
        Taken t = whole(Request::Read, kReadSize);
        t.address = addressAt(buffer);
        t.length = buffer[3];
        return t;
    }
    case kBlock: {
        if (buffer.size() < 4) return {};
        const std::size_t size = buffer[3] + kBlockFraming;
        if (buffer.size() < size) return {};
        Taken t = whole(Request::Write, size);
        t.address = addressAt(buffer);
        t.length = buffer[3];
        t.data = buffer.subspan(4, t.length);
        t.sumMatches = buffer[size - 1] == sum(buffer.subspan(1, size - 2));
        return t;
    }
    default: {
        // "PROGRAM", possibly still arriving; anything else is noise.
        const std::size_t n = std::min(buffer.size(), std::size(kEnterText));
        if (!std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n), kEnterText))
            return whole(Request::Noise, 1);
        if (n < std::size(kEnterText)) return {};
        return whole(Request::Program, std::size(kEnterText));
    }
    }
}

Bytes acknowledge() { return {kAcknowledge}; }

Bytes identification(std::string_view modelCode, std::string_view firmware) {
    Bytes out(kIdentificationSize, ' ');
    out[0] = kIdentMarker;
    std::copy_n(modelCode.begin(), std::min<std::size_t>(modelCode.size(), 4), out.begin() + 1);
    std::copy_n(firmware.begin(), std::min<std::size_t>(firmware.size(), 4), out.begin() + 8);
    return out;
}

Bytes dataBlock(std::uint16_t address, std::span<const std::uint8_t> data) {
    Bytes out{kBlock, static_cast<std::uint8_t>(address / 256), static_cast<std::uint8_t>(address % 256),
              static_cast<std::uint8_t>(data.size())};
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(sum(std::span(out).subspan(1)));
    return out;
}

} // namespace zt::radio::wire
