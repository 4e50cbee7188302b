#include "radio/replay.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <deque>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace zt::radio {
namespace {

using Clock = std::chrono::steady_clock;

/// "12.345678" as microseconds.
std::optional<long long> traceTime(const std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || text.size() - dot - 1 != 6) return std::nullopt;
    long long micros = 0;
    for (char c : text) {
        if (c == '.') continue;
        if (c < '0' || c > '9') return std::nullopt;
        micros = micros * 10 + (c - '0');
    }
    return micros;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

volatile std::sig_atomic_t g_stopReplay = 0;
void onStopSignal(int) { g_stopReplay = 1; }

long long micros(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

void logBytes(std::FILE* log, Clock::time_point t, const char* direction, const std::vector<std::uint8_t>& bytes) {
    if (!log || bytes.empty()) return;
    std::fprintf(log, "%lld %s", micros(t), direction);
    for (std::uint8_t b : bytes) std::fprintf(log, " %02X", b);
    std::fputc('\n', log);
    std::fflush(log);
}

} // namespace

std::optional<std::vector<ReplayTurn>> parseTrace(std::string_view text, std::string& problem) {
    std::vector<ReplayTurn> turns;
    long long lastSent = 0;
    long long lastReceived = -1; ///< the time of the chunk just before, while '<' lines run on
    std::size_t runStart = 0;    ///< the first chunk of the '<' lines just before
    int lineNumber = 0;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t bar = line.find("  |");
        std::istringstream words(line.substr(0, bar));
        std::string time, direction;
        words >> time >> direction;
        const auto at = traceTime(time);
        if (!at || direction.size() != 1 || (direction[0] != '>' && direction[0] != '<' && direction[0] != '!')) {
            problem = "line " + std::to_string(lineNumber) + " is no trace line: " + line.substr(0, 60);
            return std::nullopt;
        }
        if (direction[0] == '!') {
            std::string event;
            std::getline(words, event);
            const bool thrownAway = event.find(" cleared ") == 0 || event.find(" closing with ") == 0;
            if (thrownAway && lastReceived >= 0 && !turns.empty())
                for (std::size_t i = runStart; i < turns.back().replies.size(); ++i) turns.back().replies[i].after /= 2;
            lastReceived = -1;
            continue;
        }
        std::vector<std::uint8_t> bytes;
        std::string hex;
        while (words >> hex) {
            if (hex.size() != 2 || hexDigit(hex[0]) < 0 || hexDigit(hex[1]) < 0) {
                problem = "line " + std::to_string(lineNumber) + " holds no hex byte: " + hex;
                return std::nullopt;
            }
            bytes.push_back(static_cast<std::uint8_t>(hexDigit(hex[0]) << 4 | hexDigit(hex[1])));
        }
        if (direction[0] == '>') {
            if (turns.empty() || !turns.back().replies.empty()) turns.push_back({{}, {}, lineNumber});
            if (turns.back().expect.empty()) turns.back().line = lineNumber;
            turns.back().expect.insert(turns.back().expect.end(), bytes.begin(), bytes.end());
            lastSent = *at;
            lastReceived = -1;
        } else {
            if (turns.empty()) turns.push_back({{}, {}, lineNumber});
            auto& replies = turns.back().replies;
            if (lastReceived < 0) runStart = replies.size();
            // A chunk over several lines carries one time: it went out as one.
            if (lastReceived == *at && !replies.empty())
                replies.back().bytes.insert(replies.back().bytes.end(), bytes.begin(), bytes.end());
            else
                replies.push_back({bytes, std::chrono::microseconds(std::max(0LL, *at - lastSent))});
            lastReceived = *at;
        }
    }
    return turns;
}

std::vector<ReplayChunk> ReplayScript::opening() {
    if (finished() || !m_turns[m_turn].expect.empty()) return {};
    return m_turns[m_turn++].replies;
}

std::vector<ReplayChunk> ReplayScript::receive(std::uint8_t byte, bool& unexpected) {
    unexpected = finished() || m_turns[m_turn].expect[m_at] != byte;
    if (unexpected) return {};
    if (++m_at < m_turns[m_turn].expect.size()) return {};
    m_at = 0;
    return m_turns[m_turn++].replies;
}

int serveReplay(ReplayScript& script, int fd, bool fast, std::FILE* log) {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    struct Due {
        Clock::time_point at;
        std::vector<std::uint8_t> bytes;
        std::size_t written = 0;
    };
    std::deque<Due> out;
    auto schedule = [&](Clock::time_point from, const std::vector<ReplayChunk>& chunks) {
        for (const ReplayChunk& c : chunks) out.push_back({fast ? from : from + c.after, c.bytes});
    };
    schedule(Clock::now(), script.opening());
    std::vector<std::uint8_t> matched, stray;
    while (!g_stopReplay) {
        int timeout = 100; // the stop flag is looked at at least this often
        if (!out.empty()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(out.front().at - Clock::now()).count();
            timeout = static_cast<int>(std::clamp<long long>(left, 0, 100));
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeout);
        if (ready < 0 && errno != EINTR) return 3;
        const auto now = Clock::now();
        if (ready > 0 && (p.revents & POLLIN)) {
            std::uint8_t buf[512];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            for (ssize_t i = 0; i < n; ++i) {
                bool unexpected = false;
                const int line = script.awaitedLine();
                const auto replies = script.receive(buf[i], unexpected);
                if (unexpected) {
                    stray.push_back(buf[i]);
                    if (line) std::fprintf(stderr, "zt640hn-radio: byte %02X is not the one awaited (trace line %d)\n",
                                           buf[i], line);
                    else std::fprintf(stderr, "zt640hn-radio: byte %02X after the end of the trace\n", buf[i]);
                    continue;
                }
                logBytes(log, now, "??", stray);
                stray.clear();
                matched.push_back(buf[i]);
                if (replies.empty() && !(script.finished() && i + 1 == n)) continue;
                logBytes(log, now, "RX", matched);
                matched.clear();
                schedule(now, replies);
            }
            logBytes(log, now, "??", stray);
            stray.clear();
        }
        while (!out.empty() && out.front().at <= Clock::now()) {
            Due& d = out.front();
            const ssize_t n = ::write(fd, d.bytes.data() + d.written, d.bytes.size() - d.written);
            if (n < 0) break; // full: tried again on the next turn
            d.written += static_cast<std::size_t>(n);
            if (d.written < d.bytes.size()) break;
            logBytes(log, Clock::now(), "TX", d.bytes);
            out.pop_front();
        }
    }
    return 0;
}

} // namespace zt::radio
