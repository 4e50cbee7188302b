#pragma once
// Radios plugged into one line one after another, as on a dealer's bench:
// each with its own serial number (the first one counting up) and a fresh
// factory memory. A radio is unplugged (the line is silent for kUnplugGap,
// then the next one answers) once it has been read back in full, from
// "PROGRAM" to 'E', after a write; or when the operator says so (SIGUSR1).
// Time is the caller's; this class only keeps the order of the radios.
#include "radio/virtual_radio.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace zt::radio {

inline constexpr std::chrono::seconds kUnplugGap{2};

/// "SIM-A000001" -> "SIM-A000002": the trailing digits counted up in their
/// width (growing when they overflow); a text without them gets "-2", "-3"...
std::string nextSerial(const std::string& serial, int step);

class RadioQueue {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        int count = 1;
        std::string firstSerial = "SIM-A000001";
        int band = 0;
        Identity identity;
        std::vector<Fault> faults;
        /// Each radio's memory as DIR/SERIAL.img; empty: kept nowhere.
        std::filesystem::path memoryDir;
    };

    explicit RadioQueue(Options options);

    /// The radio on the line; null while the line is silent between two
    /// radios or after the last one.
    VirtualRadio* current() { return m_radio.get(); }
    /// The current radio's memory file; empty when none is kept.
    std::filesystem::path memoryFile() const;
    /// The serial number of the radio on the line (or the last one).
    const std::string& serial() const { return m_serial; }
    /// How many radios have been plugged in so far.
    int plugged() const { return m_index; }

    /// What the current radio took: once a full read-back after a write
    /// ends with its 'E', the radio is unplugged.
    void taken(const Turn& turn, Clock::time_point now);
    /// The operator pulls the radio out.
    void unplug(Clock::time_point now);
    /// Plugs the next radio in once the gap is over.
    void tick(Clock::time_point now);
    /// When tick() has something to do; nothing when it has not.
    std::optional<Clock::time_point> nextChange() const { return m_nextAt; }

private:
    void plugNext();

    Options m_o;
    std::unique_ptr<VirtualRadio> m_radio;
    std::string m_serial;
    int m_index = 0;
    std::optional<Clock::time_point> m_nextAt;
    bool m_written = false;     ///< a block was written since this radio was plugged in
    bool m_readingBack = false; ///< a session after the write reads from 0x0000 on
    int m_readTo = 0;           ///< the read-back is whole up to here
};

} // namespace zt::radio
