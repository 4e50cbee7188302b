#pragma once
// The serial port every transfer uses, as the settings file keeps it.
#include <cstdint>
#include <string>

namespace zt {

/// Which of the two control lines a port raises when it opens. Many
/// programming cables take their power from DTR and RTS; a few misbehave
/// when one of them is high.
enum class Cable : std::int16_t { Standard = 0, DtrOff = 1, RtsOff = 2, BothOff = 3 };
inline constexpr int kCableChoices = 4;

struct PortSettings {
    /// The port's number (COMn on Windows, the program's own numbering
    /// elsewhere); 0 = no port chosen.
    std::int16_t portNumber = 1;
    std::int16_t handshaking = 0; ///< 0..3: none, XON/XOFF, RTS/CTS, both
    std::int16_t stopBits = 1;    ///< 1 or 2
    std::int16_t cable = 0;       ///< a Cable, 0..3
    /// The adapter's stable path under /dev/serial/by-id when the port has
    /// one: it names the cable wherever it is plugged in. Empty: none known.
    std::string byIdPath;

    bool operator==(const PortSettings&) const = default;
};

} // namespace zt
