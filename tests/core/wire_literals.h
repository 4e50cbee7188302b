#pragma once
// Frames of the programming protocol written out by hand from its frame
// tables, for the tests of both ends of the line.
//
// Sums worked by hand (the leading 'W' is not summed; the low byte is kept):
//   write 0x1234, 01 02 .. 10:  12 + 34 + 10 = 56;  01 + 02 + .. + 10 = 88;  56 + 88 = DE
//   block 0x1D80, 16 x FF:      1D + 80 + 10 = AD;  16 x FF = FF0;  AD + FF0 = 109D -> 9D
//   block 0x0000, 01 02 03 04:  00 + 00 + 04 + 01 + 02 + 03 + 04 = 0E
//   block 0x0000, 64 x 11:      00 + 00 + 40 + 64 x 11 (440) = 480 -> 80
//   block 0x0040, 64 x 11:      00 + 40 + 40 + 440 = 4C0 -> C0
//   block 0x0000, 32 x 11:      00 + 00 + 20 + 32 x 11 (220) = 240 -> 40
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace zt::test::wire_literals {

using Bytes = std::vector<std::uint8_t>;

inline Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline const Bytes kOneToSixteen = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                    0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};

// PC -> radio
inline const Bytes kProgram = {0x50, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D}; // "PROGRAM"
inline const Bytes kIdentify = {0x02};
inline const Bytes kAcknowledge = {0x06};
inline const Bytes kRead1D80 = {0x52, 0x1D, 0x80, 0x10};
inline const Bytes kRead1F10 = {0x52, 0x1F, 0x10, 0x10}; // the block of the serial number
inline const Bytes kRead0000 = {0x52, 0x00, 0x00, 0x04};
inline const Bytes kWrite1234 = cat({{0x57, 0x12, 0x34, 0x10}, kOneToSixteen, {0xDE}});
inline const Bytes kLeave = {0x45};

// radio -> PC
inline const Bytes kIdentification = text("P6351   V310  "); // 'P', model, 3 bytes, firmware, 2 bytes
inline const Bytes kBlock1D80 = cat({{0x57, 0x1D, 0x80, 0x10}, Bytes(16, 0xFF), {0x9D}});
inline const Bytes kBlock0000 = {0x57, 0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04, 0x0E};

} // namespace zt::test::wire_literals
