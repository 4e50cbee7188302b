#include "settings/embedded_message.h"

#include "base/messages.h"

#include <array>

namespace zt {

namespace {

const std::array<Caption, static_cast<int>(RmgCaptionId::Count_)> kCaptions{{
    {"Area Code", "销售区号"},
    {"Manufacture Code", "生产批号"},
    {"User Code", "客户代码"},
    {"Radio Type", "机型"},
    {"Frequency", "频段"},
    {"Serial Number", "序列号"},
    {"Producted Date", "出厂日期"},
    {"Maintained Date", "维修日期"},
    {"Version", "固件版本"},
    {"Maintained\nDescription", "维修原因\n"},
    {"Dealer Information", ""},
    {"Dealer Code", "经销商代码"},
    {"Stock Date", "入库时间"},
    {"Sell Date", "销售时间"},
    {"Seller", "经手人"},
    {"Embedded Message", "嵌入信息"},
}};

std::string firstLine(std::string s) {
    if (auto nl = s.find('\n'); nl != std::string::npos) s.resize(nl);
    return s;
}

} // namespace

std::string rmgCaption(RmgCaptionId id, Language language) {
    const int i = static_cast<int>(id);
    if (i < 0 || i >= static_cast<int>(kCaptions.size())) return {};
    return kCaptions[i].pick(language);
}

std::string shownAreaCode(const RmgRecord& record) {
    std::string s = record.AreaCode;
    if (auto nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::vector<std::pair<std::string, std::string>> embeddedMessageReport(const RmgRecord& r, const std::string& bandText,
                                                                       Language l) {
    auto c = [l](RmgCaptionId id) { return firstLine(rmgCaption(id, l)); };
    return {
        {c(RmgCaptionId::AreaCode), shownAreaCode(r)},
        {c(RmgCaptionId::ManufactureCode), shownRmgText(r.ManufactureCode)},
        {c(RmgCaptionId::UserCode), shownRmgText(r.UserCode)},
        {c(RmgCaptionId::RadioType), r.RadioType},
        {c(RmgCaptionId::Frequency), bandText},
        {c(RmgCaptionId::SerialNumber), shownRmgText(r.SerialNumber)},
        {c(RmgCaptionId::ProductionDate), shownRmgText(r.ProductionDate)},
        {c(RmgCaptionId::MaintenanceDate), shownRmgText(r.MaintenanceDate)},
        {c(RmgCaptionId::Version), r.FirmwareVersion},
        {c(RmgCaptionId::MaintenanceReason), shownRmgText(r.MaintenanceReason)},
        {c(RmgCaptionId::DealerCode), shownRmgText(r.DealerCode)},
        {c(RmgCaptionId::StockDate), shownRmgText(r.StockDate)},
        {c(RmgCaptionId::SellDate), shownRmgText(r.SellDate)},
        {c(RmgCaptionId::Seller), shownRmgText(r.Seller)},
    };
}

} // namespace zt
