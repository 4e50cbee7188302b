#pragma once
// The whole configuration of one radio: one record of 14536 bytes in its file
// form. Field names follow the record layout documented for the data file.
// The in-memory record is serialised explicitly, field by field, so the file
// form is the same on every compiler (no packed structs).
#include "document/fixed_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zt {

constexpr std::size_t kDocumentSize = 14536;
constexpr int kGroupCount = 6;
constexpr int kChannelsPerGroup = 60;

using DocumentBytes = std::array<std::uint8_t, kDocumentSize>;

struct ChannelRecord {
    std::int16_t ChannelNumber = 0;
    std::int16_t InUse = 0;
    FixedText<8> RxFrequency;
    FixedText<8> TxFrequency;
    std::int16_t Scan = 0;
    std::int16_t Busy = 0;
    std::int16_t Echo = 0;
    std::int16_t HiCut = 0;
    std::int16_t Plus10kHz = 0;
    std::int16_t NbAnl = 0;
    std::int16_t Rb = 0;
    std::int16_t RxFineOffset = 0;
    std::int16_t TxFineOffset = 0;
    bool operator==(const ChannelRecord&) const = default;
};

struct ModelInfo {
    FixedText<6> ModelCodeText;
    std::int16_t ModelNumber = 0;
    std::int16_t BandCode = 0;
    FixedText<8> SerialNumber;
    FixedText<5> VersionText;
    FixedText<6> RadioTypeText;
    std::int16_t InfoBandCode = 0;
    std::int16_t InfoMarker = 0;
    bool operator==(const ModelInfo&) const = default;
};

/// Radio-wide settings: 47 signed 16-bit values.
struct OptionSettings {
    std::int16_t TotIndex = 0;
    std::int16_t RbFrequency = 0;
    std::int16_t RbTimeIndex = 0;
    std::int16_t CwSideTone = 0;
    std::int16_t FrequencyStepIndex = 0;
    std::int16_t LcdDisplay = 0;
    std::int16_t ScanMode = 0;
    std::int16_t ScanResumeIndex = 0;
    std::int16_t LcdDisplayInTx = 0;
    std::int16_t SwrProtectValue = 0;
    std::int16_t BatteryProtectMin = 0;
    std::int16_t BatteryProtectMax = 0;
    std::int16_t LsbEnable = 0;
    std::int16_t UsbEnable = 0;
    std::int16_t FmEnable = 0;
    std::int16_t AmEnable = 0;
    std::int16_t PaEnable = 0;
    std::int16_t CwEnable = 0;
    std::int16_t SingleChangeData = 0;
    std::int16_t CommonOption = 0;
    std::int16_t SingleChangeRxTx = 0;
    std::int16_t FmSqCloseDelayIndex = 0;
    std::int16_t AmSqCloseDelayIndex = 0;
    std::int16_t SsbCwSqCloseDelayIndex = 0;
    std::array<std::int16_t, kGroupCount> EmergencyChannel{};
    std::int16_t MicGain = 0;
    std::int16_t MonGain = 0;
    std::int16_t Busy = 0;
    std::int16_t Echo = 0;
    std::int16_t HiCut = 0;
    std::int16_t Plus10kHz = 0;
    std::int16_t NbAnl = 0;
    std::int16_t Rb = 0;
    std::int16_t SwrProtectEnabled = 0;
    std::int16_t DcProtectEnabled = 0;
    std::int16_t SingleTone = 0;
    std::int16_t ClarifierMode = 0;
    std::int16_t PushMode = 0;
    std::int16_t CwSideVolume = 0;
    std::int16_t BeepVolume = 0;
    std::int16_t RxClarifierOffset = 0;
    std::int16_t TxClarifierOffset = 0;
    bool operator==(const OptionSettings&) const = default;
};

struct KeyAssignment {
    std::int16_t Pf1Function = 0;
    std::int16_t Pf2Function = 0;
    bool operator==(const KeyAssignment&) const = default;
};

struct ScanSettings {
    std::int16_t ScanPriority = 0;
    std::int16_t PriorityChannel = 0;
    std::int16_t LookBackTimeA = 0;
    std::int16_t LookBackTimeB = 0;
    std::int16_t RevertChannel = 0;
    std::int16_t DropoutDelay = 0;
    std::int16_t TxDwellTime = 0;
    bool operator==(const ScanSettings&) const = default;
};

struct DtmfSettings {
    std::int16_t DtmfSpeedIndex = 0;
    std::int16_t FirstDigitTimeIndex = 0;
    std::int16_t FirstDigitDelay = 0;
    std::int16_t StarHashToneIndex = 0;
    std::int16_t DCodeAssignment = 0;
    std::int16_t DtmfSideTone = 0;
    FixedText<10> IdCode;
    std::int16_t GroupCode = 0;
    std::int16_t AutoResetTimer = 0;
    std::int16_t CallAlert = 0;
    std::int16_t Transpond = 0;
    std::int16_t ClearToTranspond = 0;
    FixedText<10> StunCode;
    std::int16_t StunType = 0;
    bool operator==(const DtmfSettings&) const = default;
};

struct FleetSyncSettings {
    std::int16_t FleetOwn = 0;
    std::int32_t IdOwn = 0;
    std::int16_t FleetSyncBaud = 0;
    std::int32_t DataTxDelay = 0;
    std::int32_t MessageModeTimer = 0;
    std::int16_t PttIdSideTone = 0;
    bool operator==(const FleetSyncSettings&) const = default;
};

struct AutodialEntry {
    std::int16_t No = 0;
    FixedText<16> Digits;
    bool operator==(const AutodialEntry&) const = default;
};

struct AutodialMemory {
    std::int16_t AutodialCount = 0;
    std::array<AutodialEntry, 8> Entries{};
    bool operator==(const AutodialMemory&) const = default;
};

struct TestFrequency {
    std::int16_t ChannelNumber = 0;
    FixedText<8> RxFrequency;
    FixedText<8> TxFrequency;
    std::int16_t RxMark = 0;
    std::int16_t TxMark = 0;
    bool operator==(const TestFrequency&) const = default;
};

struct LocalInformation {
    FixedText<32> Line1;
    FixedText<32> Line2;
    bool operator==(const LocalInformation&) const = default;
};

struct FleetListEntry {
    std::int16_t Row = 0;
    std::int16_t Fleet = 0;
    std::int32_t Id = 0;
    bool operator==(const FleetListEntry&) const = default;
};

using ChannelGroup = std::array<ChannelRecord, kChannelsPerGroup>;

struct RadioDocument {
    FixedText<4> Version;
    std::int16_t CurrentGroup = 0;
    std::array<std::int16_t, kGroupCount> GroupChannelCount{};
    /// Channels[g][s - 1] is slot s (1..60) of group g (0..5).
    std::array<ChannelGroup, kGroupCount> Channels{};
    zt::ModelInfo ModelInfo;
    zt::OptionSettings OptionSettings;
    zt::KeyAssignment KeyAssignment;
    zt::ScanSettings ScanSettings;
    zt::DtmfSettings DtmfSettings;
    zt::FleetSyncSettings FleetSyncSettings;
    zt::AutodialMemory AutodialMemory;
    std::int16_t TestFreqCount = 0;
    std::array<TestFrequency, 16> TestFrequencies{};
    zt::LocalInformation LocalInformation;
    std::int16_t FleetListCount = 0;
    std::array<FleetListEntry, 8> FleetList{};
    std::uint8_t BacklightColor = 0;

    /// Slot s (1-based) of group g.
    ChannelRecord& slot(int g, int s) { return Channels[g][s - 1]; }
    const ChannelRecord& slot(int g, int s) const { return Channels[g][s - 1]; }

    bool operator==(const RadioDocument&) const = default;
};

/// Calls `v.field(name, value)` for every stored field in file order, and
/// `v.enter(name, index)` / `v.leave()` around sections and array elements
/// (index -1 for a named section). The file form, the JSON form and the
/// layout tests are all driven by this one walk.
template <class Doc, class V> void visitDocument(Doc& d, V& v);

DocumentBytes toBytes(const RadioDocument& doc);
/// Reads a record image. `bytes` must hold at least kDocumentSize bytes.
RadioDocument fromBytes(std::span<const std::uint8_t> bytes);

/// The first count or channel number of a record that cannot be used as an
/// index, and where it is.
struct ContentFault {
    enum class Kind { CurrentGroup, ChannelCount, ChannelNumber, RepeatedChannel };
    Kind kind = Kind::CurrentGroup;
    int group = 0;     ///< 0..5; CurrentGroup: the stored value
    int value = 0;     ///< the count or the channel number
    int slot = 0;      ///< 1-based slot of the channel number
    int firstSlot = 0; ///< RepeatedChannel: where the number came first
};
/// Nothing when every count and channel number of the record can be used as
/// an index: CurrentGroup 0..5, counts 0..60, used slots numbered 1..60
/// without repeats in a group. A record with a fault is refused as "file error.".
std::optional<ContentFault> findContentFault(const RadioDocument& doc);
inline bool hasUsableContent(const RadioDocument& doc) { return !findContentFault(doc); }

// --- the walk ---------------------------------------------------------------

template <class Doc, class V> void visitChannel(Doc& c, V& v) {
    v.field("ChannelNumber", c.ChannelNumber);
    v.field("InUse", c.InUse);
    v.field("RxFrequency", c.RxFrequency);
    v.field("TxFrequency", c.TxFrequency);
    v.field("Scan", c.Scan);
    v.field("Busy", c.Busy);
    v.field("Echo", c.Echo);
    v.field("HiCut", c.HiCut);
    v.field("Plus10kHz", c.Plus10kHz);
    v.field("NbAnl", c.NbAnl);
    v.field("Rb", c.Rb);
    v.field("RxFineOffset", c.RxFineOffset);
    v.field("TxFineOffset", c.TxFineOffset);
}

template <class O, class V> void visitOptionSettings(O& o, V& v) {
    v.field("TotIndex", o.TotIndex);
    v.field("RbFrequency", o.RbFrequency);
    v.field("RbTimeIndex", o.RbTimeIndex);
    v.field("CwSideTone", o.CwSideTone);
    v.field("FrequencyStepIndex", o.FrequencyStepIndex);
    v.field("LcdDisplay", o.LcdDisplay);
    v.field("ScanMode", o.ScanMode);
    v.field("ScanResumeIndex", o.ScanResumeIndex);
    v.field("LcdDisplayInTx", o.LcdDisplayInTx);
    v.field("SwrProtectValue", o.SwrProtectValue);
    v.field("BatteryProtectMin", o.BatteryProtectMin);
    v.field("BatteryProtectMax", o.BatteryProtectMax);
    v.field("LsbEnable", o.LsbEnable);
    v.field("UsbEnable", o.UsbEnable);
    v.field("FmEnable", o.FmEnable);
    v.field("AmEnable", o.AmEnable);
    v.field("PaEnable", o.PaEnable);
    v.field("CwEnable", o.CwEnable);
    v.field("SingleChangeData", o.SingleChangeData);
    v.field("CommonOption", o.CommonOption);
    v.field("SingleChangeRxTx", o.SingleChangeRxTx);
    v.field("FmSqCloseDelayIndex", o.FmSqCloseDelayIndex);
    v.field("AmSqCloseDelayIndex", o.AmSqCloseDelayIndex);
    v.field("SsbCwSqCloseDelayIndex", o.SsbCwSqCloseDelayIndex);
    for (int g = 0; g < kGroupCount; ++g) {
        v.enter("EmergencyChannel", g);
        v.field("", o.EmergencyChannel[g]);
        v.leave();
    }
    v.field("MicGain", o.MicGain);
    v.field("MonGain", o.MonGain);
    v.field("Busy", o.Busy);
    v.field("Echo", o.Echo);
    v.field("HiCut", o.HiCut);
    v.field("Plus10kHz", o.Plus10kHz);
    v.field("NbAnl", o.NbAnl);
    v.field("Rb", o.Rb);
    v.field("SwrProtectEnabled", o.SwrProtectEnabled);
    v.field("DcProtectEnabled", o.DcProtectEnabled);
    v.field("SingleTone", o.SingleTone);
    v.field("ClarifierMode", o.ClarifierMode);
    v.field("PushMode", o.PushMode);
    v.field("CwSideVolume", o.CwSideVolume);
    v.field("BeepVolume", o.BeepVolume);
    v.field("RxClarifierOffset", o.RxClarifierOffset);
    v.field("TxClarifierOffset", o.TxClarifierOffset);
}

template <class Doc, class V> void visitDocument(Doc& d, V& v) {
    v.field("Version", d.Version);
    v.field("CurrentGroup", d.CurrentGroup);
    for (int g = 0; g < kGroupCount; ++g) {
        v.enter("GroupChannelCount", g);
        v.field("", d.GroupChannelCount[g]);
        v.leave();
    }
    for (int g = 0; g < kGroupCount; ++g) {
        for (int s = 0; s < kChannelsPerGroup; ++s) {
            v.enter("Channels", g);
            v.enter("", s);
            visitChannel(d.Channels[g][s], v);
            v.leave();
            v.leave();
        }
    }
    v.enter("ModelInfo", -1);
    v.field("ModelCodeText", d.ModelInfo.ModelCodeText);
    v.field("ModelNumber", d.ModelInfo.ModelNumber);
    v.field("BandCode", d.ModelInfo.BandCode);
    v.field("SerialNumber", d.ModelInfo.SerialNumber);
    v.field("VersionText", d.ModelInfo.VersionText);
    v.field("RadioTypeText", d.ModelInfo.RadioTypeText);
    v.field("InfoBandCode", d.ModelInfo.InfoBandCode);
    v.field("InfoMarker", d.ModelInfo.InfoMarker);
    v.leave();
    v.enter("OptionSettings", -1);
    visitOptionSettings(d.OptionSettings, v);
    v.leave();
    v.enter("KeyAssignment", -1);
    v.field("Pf1Function", d.KeyAssignment.Pf1Function);
    v.field("Pf2Function", d.KeyAssignment.Pf2Function);
    v.leave();
    v.enter("ScanSettings", -1);
    v.field("ScanPriority", d.ScanSettings.ScanPriority);
    v.field("PriorityChannel", d.ScanSettings.PriorityChannel);
    v.field("LookBackTimeA", d.ScanSettings.LookBackTimeA);
    v.field("LookBackTimeB", d.ScanSettings.LookBackTimeB);
    v.field("RevertChannel", d.ScanSettings.RevertChannel);
    v.field("DropoutDelay", d.ScanSettings.DropoutDelay);
    v.field("TxDwellTime", d.ScanSettings.TxDwellTime);
    v.leave();
    v.enter("DtmfSettings", -1);
    auto& t = d.DtmfSettings;
    v.field("DtmfSpeedIndex", t.DtmfSpeedIndex);
    v.field("FirstDigitTimeIndex", t.FirstDigitTimeIndex);
    v.field("FirstDigitDelay", t.FirstDigitDelay);
    v.field("StarHashToneIndex", t.StarHashToneIndex);
    v.field("DCodeAssignment", t.DCodeAssignment);
    v.field("DtmfSideTone", t.DtmfSideTone);
    v.field("IdCode", t.IdCode);
    v.field("GroupCode", t.GroupCode);
    v.field("AutoResetTimer", t.AutoResetTimer);
    v.field("CallAlert", t.CallAlert);
    v.field("Transpond", t.Transpond);
    v.field("ClearToTranspond", t.ClearToTranspond);
    v.field("StunCode", t.StunCode);
    v.field("StunType", t.StunType);
    v.leave();
    v.enter("FleetSyncSettings", -1);
    auto& f = d.FleetSyncSettings;
    v.field("FleetOwn", f.FleetOwn);
    v.field("IdOwn", f.IdOwn);
    v.field("FleetSyncBaud", f.FleetSyncBaud);
    v.field("DataTxDelay", f.DataTxDelay);
    v.field("MessageModeTimer", f.MessageModeTimer);
    v.field("PttIdSideTone", f.PttIdSideTone);
    v.leave();
    v.enter("AutodialMemory", -1);
    v.field("AutodialCount", d.AutodialMemory.AutodialCount);
    for (int i = 0; i < 8; ++i) {
        v.enter("Entries", i);
        v.field("No", d.AutodialMemory.Entries[i].No);
        v.field("Digits", d.AutodialMemory.Entries[i].Digits);
        v.leave();
    }
    v.leave();
    v.field("TestFreqCount", d.TestFreqCount);
    for (int i = 0; i < 16; ++i) {
        auto& e = d.TestFrequencies[i];
        v.enter("TestFrequencies", i);
        v.field("ChannelNumber", e.ChannelNumber);
        v.field("RxFrequency", e.RxFrequency);
        v.field("TxFrequency", e.TxFrequency);
        v.field("RxMark", e.RxMark);
        v.field("TxMark", e.TxMark);
        v.leave();
    }
    v.enter("LocalInformation", -1);
    v.field("Line1", d.LocalInformation.Line1);
    v.field("Line2", d.LocalInformation.Line2);
    v.leave();
    v.field("FleetListCount", d.FleetListCount);
    for (int i = 0; i < 8; ++i) {
        v.enter("FleetList", i);
        v.field("Row", d.FleetList[i].Row);
        v.field("Fleet", d.FleetList[i].Fleet);
        v.field("Id", d.FleetList[i].Id);
        v.leave();
    }
    v.field("BacklightColor", d.BacklightColor);
}

} // namespace zt
