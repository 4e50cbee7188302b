#pragma once
// The PC-side copy of the radio's programmable memory (index = radio address
// 0x0000-0x1FFF) and its conversion to and from the document.
#include "document/radio_document.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zt::image {

inline constexpr std::size_t kImageSize = 8192;
using RadioImage = std::array<std::uint8_t, kImageSize>;

/// Every byte 0xFF, then the two channel bitmaps (0x1D00-0x1D5F) cleared.
void blankImage(RadioImage& image);

/// Document -> image, over a blanked image: the used channel slots and their
/// bitmaps, the identity block, the option settings with `radioBandCode` at
/// 0x1D87, and the two local-information lines. Bytes the map does not
/// convert are left as they are.
void packDocument(const RadioDocument& doc, std::int16_t radioBandCode, RadioImage& image);

/// Image -> document: the channel groups, ModelInfo (band code of the radio,
/// its model number, the program's model code), the option settings and the
/// local-information lines. Returns the radio's band code (readBandCode): the
/// caller adopts that band for the document.
std::int16_t unpackDocument(const RadioImage& image, RadioDocument& doc);

/// A local-information line as it goes into the radio: right-trimmed first,
/// then cut at its first NUL, so spaces typed before the NUL are kept and the
/// padding after it is not.
std::string packedLine(const FixedText<32>& line);

/// Byte 0x1D87 when it is 0 or 1, otherwise 0.
std::int16_t readBandCode(const RadioImage& image);

} // namespace zt::image
