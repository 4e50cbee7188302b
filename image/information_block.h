#pragma once
// The identity, production and dealer record at 0x1F00-0x1FFF of the radio's
// memory. Only the information read decodes it; the virtual radio writes one
// into its factory memory.
#include "image/radio_image.h"
#include "settings/embedded_message.h"

#include <span>
#include <string>

namespace zt::image {

/// Overwrites the eleven texts the block holds (every one, also when its
/// field is empty). Each field is taken up to its length or its first 0xFF or
/// 0x00, as raw bytes; the fixed-width ones are right-trimmed and stored with
/// a NUL and space padding. FirmwareVersion, RadioType and valid are the
/// transfer's to set.
void decodeInformationBlock(const RadioImage& image, RmgRecord& record);

/// The reverse: each text (up to its first NUL, trailing spaces removed) at
/// its address, the rest of its field 0xFF. Bytes outside the fields are kept.
void encodeInformationBlock(const RmgRecord& record, RadioImage& image);

/// The serial number held by the 16 bytes of its block (kSerialBlock), read
/// as decodeInformationBlock reads it: raw bytes, right-trimmed; empty when
/// the radio holds none.
std::string serialNumberText(std::span<const std::uint8_t> block);

} // namespace zt::image
