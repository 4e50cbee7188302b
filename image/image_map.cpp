#include "image/image_map.h"

namespace zt::image {
namespace {

template <std::int16_t OptionSettings::* M> constexpr FieldAccess option() {
    return {[](const RadioDocument& d) -> int { return d.OptionSettings.*M; },
            [](RadioDocument& d, int v) { d.OptionSettings.*M = static_cast<std::int16_t>(v); }};
}

template <int G> constexpr FieldAccess emergency() {
    return {[](const RadioDocument& d) -> int { return d.OptionSettings.EmergencyChannel[G]; },
            [](RadioDocument& d, int v) { d.OptionSettings.EmergencyChannel[G] = static_cast<std::int16_t>(v); }};
}

constexpr FieldAccess backlight() {
    return {[](const RadioDocument& d) -> int { return d.BacklightColor; },
            [](RadioDocument& d, int v) { d.BacklightColor = static_cast<std::uint8_t>(v); }};
}

using E = Encoding;
using O = OptionSettings;

constexpr OptionEntry kOptions[] = {
    {0x1D60, E::Byte, 0, option<&O::TotIndex>()},
    {0x1D61, E::Word, 0, option<&O::RbFrequency>()},
    {0x1D63, E::Byte, 0, option<&O::RbTimeIndex>()},
    {0x1D64, E::Word, 0, option<&O::CwSideTone>()},
    {0x1D66, E::Byte, 0, option<&O::FrequencyStepIndex>()},
    {0x1D67, E::Byte, 0, option<&O::ScanResumeIndex>()},
    {0x1D68, E::Byte, 0, option<&O::LcdDisplayInTx>()},
    {0x1D69, E::Byte, 0, option<&O::SwrProtectValue>()},
    {0x1D6A, E::Byte, 0, option<&O::BatteryProtectMax>()},
    {0x1D6B, E::Byte, 0, option<&O::BatteryProtectMin>()},
    // Mode enables.
    {0x1D6C, E::Bit, 1u << 0, option<&O::LsbEnable>()},
    {0x1D6C, E::Bit, 1u << 1, option<&O::UsbEnable>()},
    {0x1D6C, E::Bit, 1u << 2, option<&O::FmEnable>()},
    {0x1D6C, E::Bit, 1u << 3, option<&O::AmEnable>()},
    {0x1D6C, E::Bit, 1u << 4, option<&O::PaEnable>()},
    {0x1D6C, E::Bit, 1u << 5, option<&O::CwEnable>()},
    {0x1D6D, E::Byte, 0, option<&O::SingleChangeData>()},
    // Default switches of a new channel, the same bits as in a channel slot.
    {0x1D6E, E::Bit, 1u << 1, option<&O::Busy>()},
    {0x1D6E, E::Bit, 1u << 3, option<&O::Echo>()},
    {0x1D6E, E::Bit, 1u << 4, option<&O::HiCut>()},
    {0x1D6E, E::Bit, 1u << 5, option<&O::Plus10kHz>()},
    {0x1D6E, E::Bit, 1u << 6, option<&O::NbAnl>()},
    {0x1D6E, E::Bit, 1u << 7, option<&O::Rb>()},
    {0x1D6F, E::Byte, 0, option<&O::SingleChangeRxTx>()},
    {0x1D70, E::Byte, 0, option<&O::LcdDisplay>()},
    {0x1D71, E::Byte, 0, option<&O::ScanMode>()},
    {0x1D72, E::Byte, 0, option<&O::FmSqCloseDelayIndex>()},
    {0x1D73, E::Byte, 0, option<&O::AmSqCloseDelayIndex>()},
    {0x1D74, E::Byte, 0, option<&O::SsbCwSqCloseDelayIndex>()},
    {0x1D75, E::Byte, 0, emergency<0>()},
    {0x1D76, E::Byte, 0, emergency<1>()},
    {0x1D77, E::Byte, 0, emergency<2>()},
    {0x1D78, E::Byte, 0, emergency<3>()},
    {0x1D79, E::Byte, 0, emergency<4>()},
    {0x1D7A, E::Byte, 0, emergency<5>()},
    {0x1D7B, E::Byte, 0, option<&O::SwrProtectEnabled>()},
    {0x1D7C, E::Byte, 0, option<&O::DcProtectEnabled>()},
    {0x1D7D, E::Word, 0, option<&O::SingleTone>()},
    // 0x1D7F is not converted.
    {0x1D80, E::Byte, 0, option<&O::ClarifierMode>()},
    {0x1D81, E::Byte, 0, option<&O::PushMode>()},
    {0x1D82, E::Byte, 0, option<&O::MicGain>()},
    {0x1D83, E::Byte, 0, option<&O::MonGain>()},
    {0x1D84, E::Volume, 0, option<&O::CwSideVolume>()},
    {0x1D85, E::Volume, 0, option<&O::BeepVolume>()},
    {0x1D86, E::Backlight, 0, backlight()},
    {kBandCode, E::BandCode, 0, {}},
    {0x1D88, E::Clarifier, 0, option<&O::RxClarifierOffset>()},
    {0x1D8A, E::Clarifier, 0, option<&O::TxClarifierOffset>()},
};

} // namespace

std::span<const OptionEntry> optionTable() { return kOptions; }

} // namespace zt::image
