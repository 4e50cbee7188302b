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

} // namespace zt::link
