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

} // namespace zt
