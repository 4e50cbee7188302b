#include "document/document_defaults.h"

#include "document/band_table.h"
#include "document/data_file.h"

#include <ctime>

namespace zt {
namespace {

// The first channel of each group, receive = transmit, in stored form.
constexpr const char* kFirstChannelFrequency[kGroupCount] = {"28015000", "28145000", "28115000",
                                                             "28085000", "28055000", "28025000"};


} // namespace

std::string todayAsSerial() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &local);
    return buf;
}

void defaultOptionSettings(OptionSettings& o) {
    o = OptionSettings{};
    o.TotIndex = 2;
    o.RbFrequency = 105;
    o.RbTimeIndex = 2;
    o.CwSideTone = 105;
    o.FrequencyStepIndex = 3;
    o.LcdDisplay = 1;
    o.ScanMode = 0;
    o.ScanResumeIndex = 4;
    o.LcdDisplayInTx = 0;
    o.SwrProtectValue = 60;
    o.BatteryProtectMin = 110;
    o.BatteryProtectMax = 160;
    o.LsbEnable = o.UsbEnable = o.FmEnable = o.AmEnable = o.PaEnable = o.CwEnable = 1;
    o.FmSqCloseDelayIndex = o.AmSqCloseDelayIndex = o.SsbCwSqCloseDelayIndex = 9;
    o.MicGain = 31;
    o.MonGain = 15;
    o.SwrProtectEnabled = 1;
    o.DcProtectEnabled = 1;
    o.SingleTone = 100;
    o.CwSideVolume = 31;
    o.BeepVolume = 31;
}

void setNewChannelSwitches(ChannelRecord& c) {
    c.Scan = 1;
    c.Echo = 1;
    c.Busy = c.HiCut = c.Plus10kHz = c.NbAnl = c.Rb = 0;
}

void defaultCarriedSections(RadioDocument& d) {
    d.KeyAssignment = {255, 10};
    d.ScanSettings = {0, 255, 31, 51, 1, 3, 3};
    DtmfSettings& t = d.DtmfSettings;
    t = DtmfSettings{};
    t.FirstDigitDelay = 10;
    t.DtmfSideTone = 1;
    t.IdCode.setPadded("000");
    t.AutoResetTimer = 10;
    t.StunCode.setNulPadded("");
    d.FleetSyncSettings = {255, 0, 0, 400, 10, 1};
    d.AutodialMemory = AutodialMemory{};
    for (auto& e : d.AutodialMemory.Entries) e.Digits.setPadded("");
    d.TestFreqCount = 6;
    const auto table = defaultTestFrequencies();
    for (int i = 0; i < 16; ++i) {
        TestFrequency& e = d.TestFrequencies[i];
        e = TestFrequency{};
        if (i < 6) {
            e.ChannelNumber = static_cast<std::int16_t>(i + 1);
            e.RxFrequency.setPadded(table[i].rx);
            e.TxFrequency.setPadded(table[i].tx);
            e.RxMark = e.TxMark = 15;
        } else {
            e.RxFrequency.setNulPadded("");
            e.TxFrequency.setNulPadded("");
        }
    }
    d.FleetListCount = 0;
    d.FleetList = {};
}

void applyNewDocumentDefaults(RadioDocument& d, const Band& band, const std::string& today,
                              std::string_view program) {
    d.Version.setPadded(program);
    d.CurrentGroup = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        d.GroupChannelCount[g] = 1;
        ChannelRecord& c = d.slot(g, 1);
        c.ChannelNumber = 1;
        c.InUse = 1;
        c.RxFrequency.setPadded(kFirstChannelFrequency[g]);
        c.TxFrequency = c.RxFrequency;
        setNewChannelSwitches(c);
    }
    defaultOptionSettings(d.OptionSettings);
    d.BacklightColor = 1;
    defaultCarriedSections(d);
    d.LocalInformation.Line1.setNulPadded("");
    d.LocalInformation.Line2.setNulPadded("");
    ModelInfo& m = d.ModelInfo;
    m.InfoBandCode = static_cast<std::int16_t>(band.index());
    m.RadioTypeText.setNulPadded(kModelCode);
    m.InfoMarker = 67;
    m.SerialNumber.setPadded(today);
    m.VersionText.setPadded("V3.10");
    packModelInfo(d, band);
}

void startNewDocument(Workspace& ws, const InstallPaths& paths, const std::string& today) {
    ws.makeUntitled();
    applyNewDocumentDefaults(ws.doc, ws.band, today, paths.programVersion);
    if (!loadNewDocumentTemplate(ws, paths, today)) ws.snapshot = ws.doc;
}

bool loadNewDocumentTemplate(Workspace& ws, const InstallPaths& paths, const std::string& today) {
    if (!loadTemplate(paths.templateFile(ws.band.index()), ws)) return false;
    ws.doc.ModelInfo.SerialNumber.setPadded(today);
    ws.snapshot = ws.doc;
    return true;
}

} // namespace zt
