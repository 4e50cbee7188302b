#include "link/serial_trace.h"

#include "link/serial_settings.h"

#include <cstdio>
#include <ctime>

namespace zt::link {

std::string lineSettingsText(const PortSettings& s) {
    const LineControl c = lineControl(s);
    return std::to_string(kBaudRate) + " 8N1 stop bits " + std::to_string(s.stopBits) + " handshaking " +
           std::to_string(s.handshaking) + " dtr " + (c.dtr ? "1" : "0") + " rts " +
           (c.rtsByFlowControl ? "flow" : c.rts ? "1" : "0");
}

std::string traceProgramLine(std::string_view program, std::string_view programVersion) {
    return std::string(program) + " " ZT_PROJECT_VERSION " (" + std::string(programVersion) + ")";
}

std::string utcTimestamp(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(t.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%06lldZ", static_cast<long long>(micros % 1'000'000));
    return text;
}

SerialTrace::SerialTrace(std::string programLine, Clock clock)
    : m_programLine(std::move(programLine)), m_clock(std::move(clock)) {
    if (!m_clock) m_clock = [] { return std::chrono::steady_clock::now(); };
    m_text.reserve(64 * 1024);
}

void SerialTrace::begin(std::string_view portLine) {
    if (m_begun) return;
    m_begun = true;
    m_start = m_clock();
    m_text += "# " + m_programLine + "\n";
    m_text += "# port ";
    m_text += portLine;
    m_text += "\n# started " + utcTimestamp(std::chrono::system_clock::now()) + "\n";
}

bool SerialTrace::room() {
    if (m_text.size() < kMaxText) return true;
    if (!m_full) {
        // An event line like every other, with its time: a full trace still replays.
        m_full = true;
        stamp();
        m_text += "! the trace is full: nothing after this is recorded\n";
    }
    return false;
}

void SerialTrace::stamp() {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(m_clock() - m_start).count();
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%lld.%06lld ", static_cast<long long>(micros / 1'000'000),
                                static_cast<long long>(micros % 1'000'000));
    m_text.append(text, static_cast<std::size_t>(n));
}

void SerialTrace::event(std::string_view text) {
    if (!m_begun || !room()) return;
    stamp();
    m_text += "! ";
    // One event a line, whatever the text holds.
    for (char c : text) m_text += c == '\n' || c == '\r' ? ' ' : c;
    m_text += '\n';
}

void SerialTrace::bytesLines(char direction, std::span<const std::uint8_t> bytes) {
    if (!m_begun || bytes.empty() || !room()) return;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string time;
    for (std::size_t at = 0; at < bytes.size(); at += kBytesPerLine) {
        const auto line = bytes.subspan(at, std::min(kBytesPerLine, bytes.size() - at));
        // Every line of one chunk carries the same time.
        if (at == 0) {
            const std::size_t before = m_text.size();
            stamp();
            time = m_text.substr(before);
        } else {
            m_text += time;
        }
        m_text += direction;
        for (std::uint8_t b : line) {
            m_text += ' ';
            m_text += kHex[b >> 4];
            m_text += kHex[b & 0x0F];
        }
        m_text += "  |";
        for (std::uint8_t b : line) m_text += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
        m_text += "|\n";
    }
}

} // namespace zt::link
