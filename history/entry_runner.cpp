#include "history/entry_runner.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zt::history {
namespace {

std::string firstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

/// Field 22 of /proc/PID/stat: when the process started, in clock ticks
/// after the boot. The name in field 2 is in parentheses and may hold
/// spaces and parentheses of its own, so the fields are counted after the last ')'.
std::string startTicks(std::int64_t pid) {
    const std::string stat = firstLine("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Fields 3 (state) to 22 (start time).
    for (int n = 3; n <= 22; ++n)
        if (!(fields >> field)) return {};
    return field;
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::int64_t currentPid() { return static_cast<std::int64_t>(::getpid()); }

std::string currentBoot() { return firstLine("/proc/sys/kernel/random/boot_id"); }

std::string runnerMark(std::int64_t pid) {
    if (pid <= 0) return {};
    const std::string boot = currentBoot();
    const std::string start = startTicks(pid);
    if (boot.empty() || start.empty()) return {};
    return boot + "/" + start;
}

bool runnerRunning(std::int64_t pid, const std::string& mark) {
    return !mark.empty() && runnerMark(pid) == mark;
}

void stampRunner(HistoryEntry& entry) {
    if (entry.result != Result::InProgress || entry.runnerPid > 0) return;
    entry.runnerPid = currentPid();
    entry.runnerStart = runnerMark(entry.runnerPid);
}

RunnerCheck localRunnerCheck(std::string host) {
    return RunnerCheck{std::move(host), currentBoot(), nowSeconds(), runnerRunning};
}

} // namespace zt::history
