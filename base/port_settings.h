#pragma once
// The serial port every transfer uses, as the settings file keeps it.
#include <cstdint>

namespace zt {

struct PortSettings {
    /// The port's number (COMn on Windows, the program's own numbering
    /// elsewhere); 0 = no port chosen.
    std::int16_t portNumber = 1;
    std::int16_t handshaking = 0; ///< 0..3: none, XON/XOFF, RTS/CTS, both
    std::int16_t stopBits = 1;    ///< 1 or 2

    bool operator==(const PortSettings&) const = default;
};

} // namespace zt
