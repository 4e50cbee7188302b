#pragma once
// Byte-order helpers of the data file, which is little-endian (radio frames
// and the radio image are big-endian; their few 16-bit values are written out
// where they are built). Callers pass spans that are long enough.
#include <cstdint>
#include <span>

namespace zt {

inline std::uint16_t readU16Le(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::int16_t readI16Le(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int16_t>(readU16Le(b, at));
}
inline std::int32_t readI32Le(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t v = std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
                      std::uint32_t(b[at + 3]) << 24;
    return static_cast<std::int32_t>(v);
}
inline void writeU16Le(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void writeI16Le(std::span<std::uint8_t> b, std::size_t at, std::int16_t v) {
    writeU16Le(b, at, static_cast<std::uint16_t>(v));
}
inline void writeI32Le(std::span<std::uint8_t> b, std::size_t at, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

} // namespace zt
