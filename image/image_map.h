#pragma once
// Where each part of the document lives in the radio's memory and how it is
// encoded. One table of option fields drives both the pack and the unpack.
//
//   0x0010-0x195F  360 channel slots of 18 bytes (group g, channel n at
//                  0x0010 + 18 * (60g + n - 1))
//   0x1D00-0x1D2F  channel-present bitmaps, 8 bytes a group
//   0x1D30-0x1D5F  scan bitmaps, 8 bytes a group
//   0x1D60-0x1D8B  option settings (0x1D87 band code)
//   0x1D90-0x1D97  identity block; the 14 identification bytes land at 0x1D90
//   0x1DA0-0x1DDF  two 32-byte local-information lines
//   0x1F00-0x1FFF  information block (0x1F10-0x1F1F the serial number)
#include "document/radio_document.h"

#include <array>
#include <cstdint>
#include <span>

namespace zt::image {

inline constexpr std::uint16_t kFirstSlot = 0x0010;
inline constexpr std::uint16_t kSlotSize = 18;
inline constexpr std::uint16_t kPresentBitmap = 0x1D00;
inline constexpr std::uint16_t kScanBitmap = 0x1D30;
inline constexpr std::uint16_t kBitmapBytesPerGroup = 8;
inline constexpr std::uint16_t kBitmapsEnd = 0x1D60;
inline constexpr std::uint16_t kOptionsStart = 0x1D60;
inline constexpr std::uint16_t kOptionsEnd = 0x1D8C;
inline constexpr std::uint16_t kBandCode = 0x1D87;
inline constexpr std::uint16_t kIdentity = 0x1D90;
inline constexpr std::uint16_t kModelNumberAddress = 0x1D96;
inline constexpr std::uint16_t kLine1 = 0x1DA0;
inline constexpr std::uint16_t kLine2 = 0x1DC0;
inline constexpr std::uint16_t kLineLength = 32;
inline constexpr std::uint16_t kInfoBlock = 0x1F00;
/// The block of the information area that holds the serial number: a
/// transfer that changes a radio reads it to know which radio it is.
inline constexpr std::uint16_t kSerialBlock = 0x1F10;
inline constexpr std::uint8_t kSerialBlockLength = 16;

// What the transfers move.
/// Read-all and write-all stop below this address.
inline constexpr std::uint16_t kTransferEnd = 0x1DE0;
/// A write-all starts here: 0x0000-0x000F are never written.
inline constexpr std::uint16_t kWriteFirst = 0x0010;
/// The block a band read asks for; it holds the band code at kBandCode.
inline constexpr std::uint16_t kBandBlock = 0x1D80;

// Offsets inside a channel slot.
inline constexpr std::uint16_t kRxFrequency = 0;  ///< 3 bytes packed BCD, 10 MHz .. 100 Hz
inline constexpr std::uint16_t kRxFine = 3;       ///< low byte, then sign (bit 7) and high bits; 10 Hz units
inline constexpr std::uint16_t kTxFrequency = 5;
inline constexpr std::uint16_t kTxFine = 8;
inline constexpr std::uint16_t kSwitches = 10;

/// Address of channel n (1..60) of group g (0..5).
constexpr std::uint16_t slotAddress(int group, int channel) {
    return static_cast<std::uint16_t>(kFirstSlot + kSlotSize * (kChannelsPerGroup * group + channel - 1));
}

struct BitPosition {
    std::uint16_t address;
    std::uint8_t mask;
};
constexpr BitPosition bitOf(std::uint16_t bitmap, int group, int channel) {
    return {static_cast<std::uint16_t>(bitmap + kBitmapBytesPerGroup * group + (channel - 1) / 8),
            static_cast<std::uint8_t>(1u << ((channel - 1) % 8))};
}
constexpr BitPosition presentBit(int group, int channel) { return bitOf(kPresentBitmap, group, channel); }
constexpr BitPosition scanBit(int group, int channel) { return bitOf(kScanBitmap, group, channel); }

/// The switch bits of a channel slot (and of the option byte 0x1D6E, which
/// holds the defaults of the same switches).
struct SwitchBit {
    std::uint8_t mask;
    std::int16_t ChannelRecord::* channel;
    std::int16_t OptionSettings::* option;
};
inline constexpr std::array<SwitchBit, 6> kSwitchBits{{
    {1u << 1, &ChannelRecord::Busy, &OptionSettings::Busy},
    {1u << 3, &ChannelRecord::Echo, &OptionSettings::Echo},
    {1u << 4, &ChannelRecord::HiCut, &OptionSettings::HiCut},
    {1u << 5, &ChannelRecord::Plus10kHz, &OptionSettings::Plus10kHz},
    {1u << 6, &ChannelRecord::NbAnl, &OptionSettings::NbAnl},
    {1u << 7, &ChannelRecord::Rb, &OptionSettings::Rb},
}};

enum class Encoding {
    Byte,      ///< one byte; packs the low byte, unpacks 0..255
    Word,      ///< 16 bits, high byte first; the bit pattern of the signed field
    Bit,       ///< one bit of a byte whose other bits are 0
    Volume,    ///< one byte; above 63 unpacks as 0
    Backlight, ///< one byte; 0 unpacks as 1, above 8 as 8
    BandCode,  ///< one byte written from the band the radio reported
    Clarifier, ///< low byte, then sign (bit 7) and high bits; magnitude above 1000 is 0
};

/// One field of the document as an integer, read and written by plain
/// functions so that the table can be a constant.
struct FieldAccess {
    int (*get)(const RadioDocument&) = nullptr;
    void (*set)(RadioDocument&, int) = nullptr;
};

struct OptionEntry {
    std::uint16_t address;
    Encoding encoding;
    std::uint8_t mask; ///< Bit only
    FieldAccess field; ///< empty for BandCode
};

/// The option area 0x1D60-0x1D8B, in address order.
std::span<const OptionEntry> optionTable();

// --- encodings -------------------------------------------------------------

/// Sign-and-magnitude, low byte first: bit 7 of the second byte is the sign.
struct SignMagnitude {
    std::uint8_t low;
    std::uint8_t high;
};
constexpr SignMagnitude toSignMagnitude(int value) {
    const unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    return {static_cast<std::uint8_t>(magnitude & 0xFF),
            static_cast<std::uint8_t>(((magnitude >> 8) & 0x7F) | (value < 0 ? 0x80 : 0))};
}
constexpr int fromSignMagnitude(std::uint8_t low, std::uint8_t high) {
    const int magnitude = (high & 0x7F) * 256 + low;
    return (high & 0x80) ? -magnitude : magnitude;
}

} // namespace zt::image
