#pragma once
// The serial trace: every byte written to the line and read from it, and
// every event of a transfer (the port opened with its settings, timeouts,
// questions, the port search, the port closed), in the order they happened.
// Users attach it to a bug report; the virtual radio answers as the radio of
// a trace did (zt640hn-radio --replay), so a trace becomes a test.
//
//   # zt640hn-cli 3.10.0 (V310)
//   # port /dev/ttyUSB0 9600 8N1 stop bits 1 handshaking 0 dtr 1 rts 1
//   # started 2026-12-13T05:00:00.123456Z
//   0.000000 ! open /dev/ttyUSB0 9600 8N1 stop bits 1 handshaking 0 dtr 1 rts 1
//   0.000210 > 50 52 4F 47 52 41 4D  |PROGRAM|
//   0.012345 < 06  |.|
//   0.312345 ! timeout waiting for the identification
//
// Seconds since the start with six decimals, the direction ('>' written,
// '<' received, '!' an event), the bytes in hex, at most 32 a line (a longer
// chunk goes on over lines with the same time), and their printable
// characters between bars. The text grows in memory while the line runs, so
// that recording costs the wire no time; its owner saves it when a transfer
// has ended.
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zt::link {

class SerialTrace {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    /// Bytes per line of hex.
    static constexpr std::size_t kBytesPerLine = 32;
    /// Beyond this the trace notes once that it is full and records nothing more.
    static constexpr std::size_t kMaxText = 32u << 20;

    /// `programLine`: the first header line ("zt640hn-cli 3.10.0 (V310)").
    explicit SerialTrace(std::string programLine, Clock clock = {});

    /// The header, once: the program, the port the first transfer starts on
    /// ("/dev/ttyUSB0 9600 8N1 ..."), the start time in UTC. Times count
    /// from here.
    void begin(std::string_view portLine);
    bool begun() const { return m_begun; }

    void sent(std::span<const std::uint8_t> bytes) { bytesLines('>', bytes); }
    void received(std::span<const std::uint8_t> bytes) { bytesLines('<', bytes); }
    void event(std::string_view text);

    const std::string& text() const { return m_text; }

private:
    void bytesLines(char direction, std::span<const std::uint8_t> bytes);
    /// "12.345678 " into the text.
    void stamp();
    bool room();

    std::string m_programLine;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_start{};
    bool m_begun = false;
    bool m_full = false;
    std::string m_text;
};

/// A trace's first header line: "zt640hn-cli 3.10.0 (V310)", for the
/// program's version folder `programVersion`.
std::string traceProgramLine(std::string_view program, std::string_view programVersion);

/// "2026-12-13T05:00:00.123456Z"
std::string utcTimestamp(std::chrono::system_clock::time_point t);

} // namespace zt::link
