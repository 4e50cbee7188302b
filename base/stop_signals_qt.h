#pragma once
// Ctrl+C (SIGINT), SIGTERM and SIGHUP (the terminal was closed): instead of
// ending the program at once, which would leave a radio in programming mode,
// a port's lock file behind or a save half done, each signal calls a function
// from the event loop, so that a transfer can ask the radio to leave
// programming and end as cancelled, and the desktop program can end as
// File > Exit does. Outside the lifetime of a StopSignals (one at a time) the
// signals act as they did before it. A program that blocks them from its
// first line on (the command line) loses none that comes before: a blocked
// signal waits, and a StopSignals takes it as soon as it is made.
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace zt {

class StopSignals {
public:
    explicit StopSignals(std::function<void()> onStop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// A signal came while this object lived.
    bool received() const { return m_received; }

private:
    void onReadable();

    std::function<void()> m_onStop;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
    struct sigaction m_oldHup {};
    sigset_t m_oldMask {};
    bool m_received = false;
};

} // namespace zt
