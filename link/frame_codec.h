#pragma once
// Frames of the programming protocol, both directions. Raw bytes, 9600 8N1.
//
//   PC → radio                          radio → PC
//   "PROGRAM"                           06                        enter programming
//   02                                  'P' + 13 bytes            identification
//   06                                  06                        acknowledge
//   'R' hi lo len                       'W' hi lo len data… sum   read a block
//   'W' hi lo len data… sum             06                        write a block
//   'E'                                 06                        leave programming
//
// The checksum is the low byte of the sum of every byte after the first up to
// the byte before the checksum ('W' itself is not summed).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zt::link::frames {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::array<std::uint8_t, 7> kProgram{'P', 'R', 'O', 'G', 'R', 'A', 'M'};
inline constexpr std::uint8_t kIdentRequest = 0x02;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kRead = 'R';
inline constexpr std::uint8_t kBlock = 'W';
inline constexpr std::uint8_t kLeave = 'E';
inline constexpr std::uint8_t kIdentMarker = 'P';
inline constexpr std::size_t kIdentLength = 14;
/// Header ('W', hi, lo, len) and checksum around the data of a block.
inline constexpr std::size_t kBlockOverhead = 5;

std::uint8_t checksum(std::span<const std::uint8_t> bytes);

Bytes programFrame();
Bytes identRequestFrame();
Bytes ackFrame();
Bytes leaveFrame();
Bytes readBlockFrame(std::uint16_t address, std::uint8_t length);
/// 'W' hi lo len data checksum: a write frame from the PC and a data-block
/// reply from the radio have the same form.
Bytes blockFrame(std::uint16_t address, std::span<const std::uint8_t> data);

// --- replies from the radio, classified in this order ----------------------

enum class ReplyKind { None, Ack, Identification, DataBlock };

struct Reply {
    ReplyKind kind = ReplyKind::None;
    std::uint16_t address = 0;                ///< DataBlock
    std::span<const std::uint8_t> data;       ///< DataBlock: the len data bytes
    std::string modelCode;                    ///< Identification: bytes 1..4
    std::string firmwareVersion;              ///< Identification: bytes 8..11
};

/// Acknowledge: exactly one 06. Identification: exactly 14 bytes starting with
/// 'P'. Data block: 'W', at least 4 bytes, total length len + 5 and a good
/// checksum. Anything else is None. The returned data refers into `bytes`.
Reply classifyReply(std::span<const std::uint8_t> bytes);

} // namespace zt::link::frames
