// The information block at 0x1F00-0x1FFF: each text at its address, taken up
// to its length or its first 0xFF or 0x00.
#include "image/information_block.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zt {
namespace {

void putText(image::RadioImage& image, std::size_t at, const char* text) {
    std::memcpy(image.data() + at, text, std::strlen(text));
}

TEST(ImageInformation, FieldsDecodeFromTheirAddresses) {
    image::RadioImage image;
    image::blankImage(image);
    putText(image, 0x1F08, "0086");
    putText(image, 0x1F10, "SN-0001234567890"); // all 16 bytes: stored without NUL
    putText(image, 0x1F20, "2026-01-15  ");     // trailing spaces trimmed
    putText(image, 0x1F30, "MC01");
    image[0x1F34] = 0x00;
    putText(image, 0x1F35, "XYZ");              // after a NUL: not part of the field
    putText(image, 0x1F38, "U7");
    putText(image, 0x1F40, "2026-03-01");
    putText(image, 0x1F50, "DLR-42");
    putText(image, 0x1F60, "2026-02-01");
    putText(image, 0x1F70, "2026-02-10");
    putText(image, 0x1F80, "Harbour \xC9lectro"); // raw byte above 127 kept
    putText(image, 0x1F90, "Replaced the final stage after a lightning strike");

    RmgRecord r;
    r.Seller.setNulPadded("old value");
    image::decodeInformationBlock(image, r);
    EXPECT_EQ(r.AreaCode, "0086");
    EXPECT_EQ(r.SerialNumber.untilNul(), "SN-0001234567890");
    EXPECT_EQ(r.ProductionDate.untilNul(), "2026-01-15");
    EXPECT_EQ(r.ProductionDate.bytes[10], '\0');
    EXPECT_EQ(r.ManufactureCode.untilNul(), "MC01");
    EXPECT_EQ(r.UserCode.untilNul(), "U7");
    EXPECT_EQ(r.MaintenanceDate.text(), "2026-03-01");
    EXPECT_EQ(r.DealerCode.text(), "DLR-42");
    EXPECT_EQ(r.StockDate.text(), "2026-02-01");
    EXPECT_EQ(r.SellDate.text(), "2026-02-10");
    EXPECT_EQ(r.Seller.text(), "Harbour \xC9lectro");
    EXPECT_EQ(r.MaintenanceReason.text(), "Replaced the final stage after a lightning strike");

    // Encoding the record gives the same texts back.
    image::RadioImage again;
    image::blankImage(again);
    image::encodeInformationBlock(r, again);
    RmgRecord back;
    image::decodeInformationBlock(again, back);
    EXPECT_EQ(back.AreaCode, r.AreaCode);
    EXPECT_EQ(back.SerialNumber, r.SerialNumber);
    EXPECT_EQ(back.ManufactureCode, r.ManufactureCode);
    EXPECT_EQ(back.Seller, r.Seller);
    EXPECT_EQ(back.MaintenanceReason, r.MaintenanceReason);
}

TEST(ImageInformation, BlankBlockClearsEveryField) {
    image::RadioImage image;
    image::blankImage(image);
    RmgRecord r;
    r.AreaCode = "12";
    r.SerialNumber.setNulPadded("stale");
    r.MaintenanceReason.setNulPadded("stale");
    image::decodeInformationBlock(image, r);
    EXPECT_EQ(r.AreaCode, "");
    EXPECT_EQ(r.SerialNumber.untilNul(), "");
    EXPECT_EQ(r.MaintenanceReason.untilNul(), "");
}

} // namespace
} // namespace zt
