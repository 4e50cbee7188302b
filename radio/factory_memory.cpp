// The memory a radio leaves the dealer with, built from a document through the
// same packing the programmer uses.
#include "document/band_table.h"
#include "document/document_defaults.h"
#include "image/information_block.h"
#include "radio/virtual_radio.h"

namespace zt::radio {
namespace {

struct FactoryChannel {
    int group;
    int number;
    const char* rx;
    const char* tx;
    bool scan;
};

// Calling frequencies, nets and a repeater pair in each group.
constexpr FactoryChannel kChannels[] = {
    {0, 1, "28015000", "28015000", true},  {0, 2, "28300000", "28300000", true},
    {0, 3, "28400000", "28400000", true},  {0, 10, "29600000", "29600000", true},
    {0, 11, "29620000", "29520000", true}, {1, 1, "28145000", "28145000", true},
    {1, 2, "28500000", "28500000", false}, {1, 3, "28885000", "28885000", true},
    {2, 1, "28115000", "28115000", true},  {2, 5, "29300000", "29300000", true},
    {3, 1, "28085000", "28085000", true},  {3, 2, "29000000", "29000000", true},
    {4, 1, "28055000", "28055000", true},  {4, 60, "29690000", "29590000", false},
    {5, 1, "28025000", "28025000", true},  {5, 2, "28205000", "28205000", true},
};

RmgRecord factoryRecord() {
    RmgRecord r;
    r.AreaCode = "0086";
    r.SerialNumber.setNulPadded("ZT640HN-0012345");
    r.ProductionDate.setNulPadded("2026-03-18");
    r.MaintenanceDate.setNulPadded("2026-09-02");
    r.MaintenanceReason.setNulPadded("Final stage checked after a high SWR report, no fault found");
    r.ManufactureCode.setNulPadded("M2603A");
    r.UserCode.setNulPadded("U017");
    r.DealerCode.setNulPadded("DLR-0417");
    r.StockDate.setNulPadded("2026-04-01");
    r.SellDate.setNulPadded("2026-05-20");
    r.Seller.setNulPadded("Harbour Radio");
    return r;
}

} // namespace

image::RadioImage factoryMemory(int band) {
    RadioDocument doc;
    applyNewDocumentDefaults(doc, bandOfIndex(band), "20260318");
    doc.GroupChannelCount.fill(0);
    for (const FactoryChannel& c : kChannels) {
        ChannelRecord& r = doc.slot(c.group, ++doc.GroupChannelCount[c.group]);
        r = ChannelRecord{};
        r.ChannelNumber = static_cast<std::int16_t>(c.number);
        r.InUse = 1;
        r.RxFrequency.setPadded(c.rx);
        r.TxFrequency.setPadded(c.tx);
        r.Scan = c.scan ? 1 : 0;
        r.Echo = 1;
    }
    doc.LocalInformation.Line1.setNulPadded("ZT-640HN");
    doc.LocalInformation.Line2.setNulPadded("Harbour Radio Supply");

    image::RadioImage image;
    image::blankImage(image);
    image::packDocument(doc, static_cast<std::int16_t>(band), image);
    image::encodeInformationBlock(factoryRecord(), image);
    return image;
}

} // namespace zt::radio
