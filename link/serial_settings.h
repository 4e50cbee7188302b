#pragma once
// The line settings every transfer opens the port with. The line itself is
// fixed at 9600 baud, no parity, 8 data bits.
#include "base/port_settings.h"

#include <cstdint>
#include <string>

namespace zt::link {

inline constexpr int kBaudRate = 9600;

enum class Handshaking : std::int16_t { None = 0, XonXoff = 1, RtsCts = 2, RtsCtsXonXoff = 3 };

/// The settings file's port (number, handshaking 0..3 as in Handshaking,
/// stop bits), and a device that may stand in for the number.
struct SerialSettings : PortSettings {
    /// A device path used instead of portNumber for this run (a pseudo-terminal
    /// of the virtual radio, or a device named on the command line).
    std::string device;

    bool operator==(const SerialSettings&) const = default;
};

/// The handshaking a port is opened with for a handshaking setting. Binary
/// data cannot travel under XON/XOFF (the bytes 0x11 and 0x13 of an image
/// would be taken as flow control and lost), so 1 opens as 0 and 3 as 2;
/// the setting itself is kept as it was chosen.
constexpr Handshaking lineHandshaking(std::int16_t handshaking) {
    return handshaking == 2 || handshaking == 3 ? Handshaking::RtsCts : Handshaking::None;
}

/// The control lines a port is opened with: DTR and RTS raised (cables
/// powered from them need it) unless the cable setting turns one off; RTS is
/// left to the driver when RTS/CTS handshaking drives it.
struct LineControl {
    bool dtr = true;
    bool rts = true;
    bool rtsByFlowControl = false;
    bool operator==(const LineControl&) const = default;
};
constexpr LineControl lineControl(const PortSettings& s) {
    const auto cable = static_cast<Cable>(s.cable);
    LineControl c;
    c.dtr = cable != Cable::DtrOff && cable != Cable::BothOff;
    c.rtsByFlowControl = lineHandshaking(s.handshaking) == Handshaking::RtsCts;
    c.rts = !c.rtsByFlowControl && cable != Cable::RtsOff && cable != Cable::BothOff;
    return c;
}

/// The line settings as a trace and the doctor name them:
/// "9600 8N1 stop bits 1 handshaking 0 dtr 1 rts 1" (RTS under RTS/CTS
/// handshaking: "rts flow").
std::string lineSettingsText(const PortSettings& s);

} // namespace zt::link
