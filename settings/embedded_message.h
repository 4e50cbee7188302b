#pragma once
// The identity, production and dealer record a radio keeps about itself
// (its information block), as decoded after an information read.
#include "document/fixed_text.h"

#include <string>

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

} // namespace zt
