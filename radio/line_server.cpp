#include "radio/line_server.h"

#include "base/file_io.h"
#include "radio/radio_queue.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <deque>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace zt::radio {
namespace {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using std::chrono::nanoseconds;

/// How long before a reply's last byte is due the radio wakes and spins.
constexpr std::chrono::microseconds kSpin{250};

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
volatile std::sig_atomic_t g_unplug = 0;
void onUnplug(int) { g_unplug = 1; }

/// When byte k (from 0) of a run that began at `start` has fully crossed a
/// line of `baud` (start bit, 8 data bits, stop bit). Computed from the start
/// of the run so that rounding never accumulates.
TimePoint byteDone(TimePoint start, std::size_t k, int baud) {
    if (baud <= 0) return start;
    return start + nanoseconds(static_cast<long long>((k + 1) * 10) * 1'000'000'000LL / baud);
}

long long micros(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

struct InByte {
    std::uint8_t value;
    TimePoint arrived; ///< read from the line
    TimePoint done;    ///< taken in by the radio
};

struct OutReply {
    Bytes bytes;
    TimePoint ready;
    bool hangUp = false;
    bool started = false;
    TimePoint start;
    std::size_t written = 0;
    bool echo = false; ///< the cable's echo, not the radio's: not logged
};

class Server {
public:
    Server(VirtualRadio* radio, const LineOptions& o) : m_single(radio), m_o(o) {}
    int run();

private:
    void readLine(TimePoint now);
    void takeIn(TimePoint now);
    void sendOut(TimePoint now);
    /// A flooding radio's 06, every kFloodPeriod.
    void flood(TimePoint now);
    void logFrame(TimePoint t, const char* direction, const Bytes& bytes);
    void hangUp();
    std::optional<TimePoint> nextWake() const;
    nanoseconds byteTime() const { return byteDone(TimePoint{}, 0, m_o.baud) - TimePoint{}; }
    bool lastByteOfReplyNext() const;

    /// The radio on the line; none between two radios of a queue.
    VirtualRadio* radio() { return m_o.queue ? m_o.queue->current() : m_single; }
    const VirtualRadio* radio() const { return m_o.queue ? m_o.queue->current() : m_single; }
    std::filesystem::path memoryFile() const { return m_o.queue ? m_o.queue->memoryFile() : m_o.memoryFile; }

    VirtualRadio* m_single;
    LineOptions m_o;
    bool m_open = true;
    std::deque<InByte> m_in;
    TimePoint m_inStart;
    std::size_t m_inCount = 0;
    struct Fed {
        TimePoint arrived;
        TimePoint done;
    };
    std::deque<Fed> m_fed; // each byte the radio holds unparsed
    std::deque<OutReply> m_out;
    TimePoint m_lineFreeAt{};
    bool m_waitWritable = false;
    std::optional<TimePoint> m_floodAt;
};

void Server::logFrame(TimePoint t, const char* direction, const Bytes& bytes) {
    if (!m_o.log) return;
    std::fprintf(m_o.log, "%lld %s", micros(t), direction);
    for (std::uint8_t b : bytes) std::fprintf(m_o.log, " %02X", b);
    std::fputc('\n', m_o.log);
    std::fflush(m_o.log);
}

void Server::readLine(TimePoint now) {
    std::uint8_t buf[512];
    for (;;) {
        const ssize_t n = ::read(m_o.fd, buf, sizeof buf);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                if (m_in.empty()) m_inStart = now, m_inCount = 0; // the line was idle
                m_in.push_back({buf[i], now, byteDone(m_inStart, m_inCount++, m_o.baud)});
            }
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0 && errno == EINTR) continue;
        hangUp(); // the line is gone
        return;
    }
}

void Server::takeIn(TimePoint now) {
    Bytes batch;
    TimePoint firstDone{};
    while (!m_in.empty() && m_in.front().done <= now) {
        if (batch.empty()) firstDone = m_in.front().done;
        batch.push_back(m_in.front().value);
        m_fed.push_back({m_in.front().arrived, m_in.front().done});
        m_in.pop_front();
    }
    if (batch.empty()) return;
    if (!radio()) {
        // Nobody on the line: the bytes go nowhere.
        m_fed.clear();
        return;
    }
    if (radio()->echoes()) {
        // A half-duplex cable: the PC hears each of its bytes as the radio
        // does, so the echo of a byte is complete when the byte is in, ahead
        // of anything the radio answers to it and of replies still held back
        // (only a reply already on the line goes first).
        const auto unsent = std::find_if(m_out.begin(), m_out.end(), [](const OutReply& r) { return !r.started; });
        m_out.insert(unsent, OutReply{batch, firstDone - byteTime(), false, false, {}, 0, true});
    }
    // A queue may unplug the radio on one of its turns: from then on there
    // is nobody left to ask.
    VirtualRadio* current = radio();
    const std::filesystem::path file = memoryFile();
    for (Turn& e : current->receive(batch)) {
        TimePoint first = now;
        TimePoint last = now;
        for (std::size_t i = 0; i < e.received.size() && !m_fed.empty(); ++i) {
            if (i == 0) first = m_fed.front().arrived;
            last = m_fed.front().done;
            m_fed.pop_front();
        }
        logFrame(first, "RX", e.received);
        if (e.leftProgramming && !file.empty() && current) saveMemory(current->memory(), file);
        // The reply is timed from the moment the frame's last byte was in,
        // not from when this process got round to it: a late wake-up here
        // must not stretch the line's timing.
        if (!e.reply.empty() || e.hangUp)
            m_out.push_back({std::move(e.reply), std::min(last, now) + e.delay, e.hangUp});
        if (m_o.queue) {
            m_o.queue->taken(e, now);
            if (radio() != current) current = nullptr;
        }
    }
    if (current && current->hungUp()) m_in.clear(), m_fed.clear();
}

void Server::sendOut(TimePoint now) {
    m_waitWritable = false;
    while (m_open && !m_out.empty()) {
        OutReply& r = m_out.front();
        if (!r.started) {
            if (r.ready > now) return;
            r.started = true;
            r.start = std::max(r.ready, m_lineFreeAt);
        }
        std::size_t due = 0;
        while (due < r.bytes.size() && byteDone(r.start, due, m_o.baud) <= now) ++due;
        if (due > r.written) {
            const ssize_t n = ::write(m_o.fd, r.bytes.data() + r.written, due - r.written);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) m_waitWritable = true;
                else if (errno != EINTR) hangUp();
                return;
            }
            r.written += static_cast<std::size_t>(n);
        }
        if (r.written < r.bytes.size()) return;
        if (!r.bytes.empty()) {
            if (!r.echo) logFrame(now, "TX", r.bytes);
            m_lineFreeAt = byteDone(r.start, r.bytes.size() - 1, m_o.baud);
        }
        const bool close = r.hangUp;
        m_out.pop_front();
        if (close) hangUp();
    }
}

void Server::flood(TimePoint now) {
    if (!radio() || !radio()->flooding()) return;
    if (!m_floodAt) m_floodAt = now;
    if (*m_floodAt > now) return;
    m_out.push_back({Bytes{wire::kAcknowledge}, now});
    m_floodAt = now + kFloodPeriod;
}

void Server::hangUp() {
    if (!m_open) return;
    m_open = false;
    ::close(m_o.fd);
    if (m_o.keepAliveFd >= 0) ::close(m_o.keepAliveFd);
    m_in.clear();
    m_out.clear();
}

std::optional<TimePoint> Server::nextWake() const {
    std::optional<TimePoint> wake;
    auto earliest = [&](TimePoint t) { wake = wake ? std::min(*wake, t) : t; };
    if (!m_in.empty()) earliest(m_in.front().done);
    if (m_floodAt) earliest(*m_floodAt);
    if (m_o.queue && m_o.queue->nextChange()) earliest(*m_o.queue->nextChange());
    if (!m_out.empty() && !m_waitWritable) {
        const OutReply& r = m_out.front();
        earliest(r.started ? byteDone(r.start, r.written, m_o.baud) : std::max(r.ready, m_lineFreeAt));
    }
    return wake;
}

bool Server::lastByteOfReplyNext() const {
    if (m_out.empty() || m_waitWritable || m_o.baud <= 0) return false;
    const OutReply& r = m_out.front();
    return r.started && r.written + 1 == r.bytes.size();
}

int Server::run() {
    // Paced bytes go out on their due time: the default timer slack (50 us)
    // would make every wake-up late.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigset_t block, waitMask;
    sigemptyset(&block);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(s, &sa, nullptr);
        sigaddset(&block, s);
    }
    if (m_o.queue) {
        struct sigaction unplug {};
        unplug.sa_handler = onUnplug;
        sigemptyset(&unplug.sa_mask);
        ::sigaction(SIGUSR1, &unplug, nullptr);
        sigaddset(&block, SIGUSR1);
    }
    std::signal(SIGPIPE, SIG_IGN);
    // The signals are let through only while waiting, so none is lost between
    // the check of the flag and the wait.
    ::sigprocmask(SIG_BLOCK, &block, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGHUP);
    sigdelset(&waitMask, SIGUSR1);

    while (!g_stop) {
        pollfd p{m_o.fd, static_cast<short>(POLLIN | (m_waitWritable ? POLLOUT : 0)), 0};
        auto wake = nextWake();
        // The last byte of a reply ends the radio's turn and the PC waits on
        // it: a wake-up a little early and a short spin put it on the line on
        // time rather than after the scheduler's wake-up latency.
        if (wake && lastByteOfReplyNext()) {
            if (*wake - Clock::now() <= kSpin) {
                while (Clock::now() < *wake) {
                }
                wake = Clock::now();
            } else {
                *wake -= kSpin;
            }
        }
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (wake) {
            const auto left = std::max(nanoseconds(0), std::chrono::duration_cast<nanoseconds>(*wake - Clock::now()));
            timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
            timeoutPtr = &timeout;
        }
        const int ready = ::ppoll(&p, m_open ? 1 : 0, timeoutPtr, &waitMask);
        if (ready < 0 && errno != EINTR) break;
        const TimePoint now = Clock::now();
        if (m_o.queue) {
            if (g_unplug) {
                g_unplug = 0;
                m_o.queue->unplug(now);
            }
            m_o.queue->tick(now);
        }
        if (m_open && ready > 0 && (p.revents & POLLIN)) readLine(now);
        if (m_open && ready > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) hangUp();
        if (m_open) takeIn(now);
        if (m_open) flood(now);
        if (m_open) sendOut(now);
    }
    if (!memoryFile().empty() && radio() && !saveMemory(radio()->memory(), memoryFile())) return 3;
    return 0;
}

} // namespace

bool saveMemory(const image::RadioImage& memory, const std::filesystem::path& path) {
    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(memory.data()), memory.size())).ok();
}

int serveLine(VirtualRadio& radio, const LineOptions& options) { return Server(&radio, options).run(); }

int serveQueue(RadioQueue& queue, LineOptions options) {
    options.queue = &queue;
    return Server(nullptr, options).run();
}

} // namespace zt::radio
