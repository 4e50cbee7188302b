#include "image/information_block.h"

#include "image/image_map.h"

#include <algorithm>
#include <string>

namespace zt::image {
namespace {

constexpr std::uint16_t kAreaCode = kInfoBlock + 0x08;
constexpr std::size_t kAreaCodeLength = 4;

/// The fixed-width texts of the block: address, bytes, and the field.
template <std::size_t N> struct TextField {
    std::uint16_t address;
    FixedText<N> RmgRecord::* field;
};

constexpr TextField<16> kText16[] = {
    {kSerialBlock, &RmgRecord::SerialNumber}, {kInfoBlock + 0x20, &RmgRecord::ProductionDate},
    {kInfoBlock + 0x40, &RmgRecord::MaintenanceDate}, {kInfoBlock + 0x50, &RmgRecord::DealerCode},
    {kInfoBlock + 0x60, &RmgRecord::StockDate},       {kInfoBlock + 0x70, &RmgRecord::SellDate},
    {kInfoBlock + 0x80, &RmgRecord::Seller},
};
constexpr TextField<8> kManufactureCode{kInfoBlock + 0x30, &RmgRecord::ManufactureCode};
constexpr TextField<4> kUserCode{kInfoBlock + 0x38, &RmgRecord::UserCode};
constexpr TextField<96> kMaintenanceReason{kInfoBlock + 0x90, &RmgRecord::MaintenanceReason};

/// Bytes from `at`, up to `length` or the first 0xFF or 0x00.
std::string fieldBytes(const RadioImage& image, std::size_t at, std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length && at + i < image.size(); ++i) {
        const std::uint8_t b = image[at + i];
        if (b == 0xFF || b == 0x00) break;
        s.push_back(static_cast<char>(b));
    }
    return s;
}

std::string rightTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void putBytes(RadioImage& image, std::size_t at, std::size_t length, const std::string& text) {
    for (std::size_t i = 0; i < length; ++i)
        image[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0xFF;
}

template <std::size_t N> void decode(const RadioImage& image, const TextField<N>& f, RmgRecord& r) {
    (r.*f.field).setNulPadded(rightTrimmed(fieldBytes(image, f.address, N)));
}

template <std::size_t N> void encode(const RmgRecord& r, const TextField<N>& f, RadioImage& image) {
    putBytes(image, f.address, N, (r.*f.field).text());
}

} // namespace

void decodeInformationBlock(const RadioImage& image, RmgRecord& record) {
    record.AreaCode = fieldBytes(image, kAreaCode, kAreaCodeLength);
    for (const auto& f : kText16) decode(image, f, record);
    decode(image, kManufactureCode, record);
    decode(image, kUserCode, record);
    decode(image, kMaintenanceReason, record);
}

void encodeInformationBlock(const RmgRecord& record, RadioImage& image) {
    putBytes(image, kAreaCode, kAreaCodeLength, record.AreaCode.substr(0, std::min(record.AreaCode.size(), kAreaCodeLength)));
    for (const auto& f : kText16) encode(record, f, image);
    encode(record, kManufactureCode, image);
    encode(record, kUserCode, image);
    encode(record, kMaintenanceReason, image);
}

std::string serialNumberText(std::span<const std::uint8_t> block) {
    RadioImage image;
    image.fill(0xFF);
    std::copy_n(block.begin(), std::min<std::size_t>(block.size(), kSerialBlockLength), image.begin() + kSerialBlock);
    RmgRecord record;
    decode(image, kText16[0], record);
    return record.SerialNumber.text();
}

} // namespace zt::image
