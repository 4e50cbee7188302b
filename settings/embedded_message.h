#pragma once
// The identity, production and dealer record a radio keeps about itself
// (its information block), as decoded after an information read.
#include "base/language.h"
#include "document/fixed_text.h"

#include <string>
#include <utility>
#include <vector>

namespace zt {

struct RmgRecord {
    std::string AreaCode;           ///< up to 4 characters
    FixedText<16> SerialNumber;
    FixedText<16> ProductionDate;
    FixedText<16> MaintenanceDate;
    FixedText<96> MaintenanceReason;
    std::string FirmwareVersion;    ///< as the radio reported it in this read
    FixedText<8> ManufactureCode;
    FixedText<4> UserCode;
    FixedText<16> DealerCode;
    FixedText<16> StockDate;
    FixedText<16> SellDate;
    FixedText<16> Seller;
    std::string RadioType;          ///< model code the radio reported in this read
    bool valid = false;             ///< filled by a completed information read
};

/// The captions of the embedded message view, top to bottom.
enum class RmgCaptionId {
    AreaCode,
    ManufactureCode,
    UserCode,
    RadioType,
    Frequency,
    SerialNumber,
    ProductionDate,
    MaintenanceDate,
    Version,
    MaintenanceReason,      ///< two lines: "Maintained" and below it "Description"
    DealerFrame,            ///< the frame around the dealer fields (untitled in Chinese)
    DealerCode,
    StockDate,
    SellDate,
    Seller,
    Title,
    Count_
};

std::string rmgCaption(RmgCaptionId id, Language language);

/// The text the view shows for each field: the area code right-trimmed and
/// cut at its first NUL, fixed-width fields up to their first NUL.
std::string shownAreaCode(const RmgRecord& record);
template <std::size_t N> std::string shownRmgText(const FixedText<N>& field) { return field.untilNul(); }


} // namespace zt
