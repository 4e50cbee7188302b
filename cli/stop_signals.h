#pragma once
// Ctrl+C (SIGINT) and SIGTERM during a radio transfer: instead of ending the
// program at once, which would leave the radio in programming mode, each
// signal calls a function from the event loop, so that the transfer can ask
// the radio to leave programming and end as cancelled. Outside the lifetime
// of a StopSignals the signals act as usual.
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace zt::cli {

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
    bool m_received = false;
};

} // namespace zt::cli
