#pragma once
// The radio of a serial trace (zt640hn-radio --replay): it answers as the
// radio of the recorded transfer did. The trace is cut into turns: the bytes
// the program wrote ('>' lines) up to the next bytes it received ('<' lines),
// and those received bytes with their times. When what arrives equals the
// next turn's written bytes, the turn's received bytes go out, each chunk
// with its recorded gap after the last written byte (or at once when fast).
// A byte that is not the one awaited is reported and answered by nothing.
//
// Bytes the program threw away unread ('<' lines before "! cleared N bytes")
// are stamped in the trace when they were cleared, not when they came; they
// go out at half their recorded gap, while the program is still waiting.
//
// This reads the trace form on its own and shares nothing with the
// program's line code.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::radio {

struct ReplayChunk {
    std::vector<std::uint8_t> bytes;
    std::chrono::microseconds after{0}; ///< after the turn's last written byte came in
};

struct ReplayTurn {
    std::vector<std::uint8_t> expect; ///< what the program wrote
    std::vector<ReplayChunk> replies; ///< what it received then
    int line = 0;                     ///< the trace line of the turn's first written bytes
};

/// The turns of a trace's text; nothing (with the line and why in `problem`)
/// when a line is not of the trace form.
std::optional<std::vector<ReplayTurn>> parseTrace(std::string_view text, std::string& problem);

/// Walks the turns as bytes arrive.
class ReplayScript {
public:
    explicit ReplayScript(std::vector<ReplayTurn> turns) : m_turns(std::move(turns)) {}

    /// The replies due before any byte arrives (bytes the program found
    /// waiting when it opened the port).
    std::vector<ReplayChunk> opening();
    /// One byte from the program. The replies when it completes a turn;
    /// `unexpected` set when it was not the byte awaited (it is dropped).
    std::vector<ReplayChunk> receive(std::uint8_t byte, bool& unexpected);
    bool finished() const { return m_turn >= m_turns.size(); }
    /// The trace line the next awaited byte was written on; 0 when finished.
    int awaitedLine() const { return finished() ? 0 : m_turns[m_turn].line; }

private:
    std::vector<ReplayTurn> m_turns;
    std::size_t m_turn = 0;
    std::size_t m_at = 0; ///< into the turn's expected bytes
};

/// Serves `script` on the line `fd` until SIGTERM, SIGINT or SIGHUP; every
/// byte received and chunk sent is logged to `log` (may be null) as
/// "<microseconds> RX|TX <hex>", a byte not awaited as "?? <hex>" there and
/// on standard error. Returns the exit status.
int serveReplay(ReplayScript& script, int fd, bool fast, std::FILE* log);

} // namespace zt::radio
