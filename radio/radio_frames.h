#pragma once
// The programming protocol as the radio speaks it: the requests it takes from
// the PC and the replies it sends back. The radio keeps this code of its own,
// apart from the programmer's, so that each side answers to the wire and a
// fault on one side cannot hide behind the same fault on the other.
//
//   PC -> radio                         radio -> PC
//   50 52 4F 47 52 41 4D  "PROGRAM"     06
//   02                                  50 '6' '3' '5' '1' 20 20 20 'V' '3' '1' '0' 20 20
//   06                                  06
//   52 hi lo len                        57 hi lo len <len bytes> sum
//   57 hi lo len <len bytes> sum        06
//   45                                  06
//
// sum: hi + lo + len + every data byte, modulo 256 (the leading 57 is left
// out). The radio checks it on a written block and puts it on a data block.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zt::radio::wire {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kAcknowledge = 0x06;
inline constexpr std::size_t kIdentificationSize = 14;
/// The bytes of a block frame around its data: 'W' hi lo len ... sum.
inline constexpr std::size_t kBlockFraming = 5;

enum class Request {
    Incomplete, ///< the bytes so far begin a request; more must come
    Program,
    Identify,
    Acknowledge,
    Read,
    Write,
    Leave,
    Noise, ///< one byte that begins no request
};

struct Taken {
    Request request = Request::Incomplete;
    std::size_t size = 0;              ///< bytes of the buffer this request spans
    std::uint16_t address = 0;         ///< Read, Write
    std::uint8_t length = 0;           ///< Read, Write
    std::span<const std::uint8_t> data; ///< Write: the length data bytes
    bool sumMatches = false;           ///< Write: the sum byte is right
};

/// The request at the start of `buffer`.
Taken takeRequest(std::span<const std::uint8_t> buffer);

/// The radio's sum over the address, length and data bytes.
std::uint8_t sum(std::span<const std::uint8_t> addressToData);

Bytes acknowledge();
/// 'P', the four characters of the model code, three spaces, the four of the
/// firmware version, two spaces (shorter texts space-padded, longer ones cut).
Bytes identification(std::string_view modelCode, std::string_view firmware);
/// 'W' hi lo len, the data, the sum.
Bytes dataBlock(std::uint16_t address, std::span<const std::uint8_t> data);

} // namespace zt::radio::wire
