#pragma once
// Who runs an entry in progress, so that a reader can tell a write under way
// from one whose program ended during it (killed, crashed, the PC switched
// off). A pid alone is not enough: the system hands it to a new process
// sooner or later. The mark adds the boot it runs in and when the process
// started within that boot, both from /proc:
//   "8a1c0f6e-0d2b-4c57-9a55-3f1e2d4c5b6a/183264"   (boot id / start in clock ticks)
// Where the system tells neither, the mark is empty and only the entry's age
// tells (kAbandonedAfterSeconds).
#include "history/history_entry.h"

#include <cstdint>
#include <string>

namespace zt::history {

/// This process.
std::int64_t currentPid();
/// This PC's boot id; empty when the system does not tell.
std::string currentBoot();
/// The mark of process `pid` as it runs now; empty when it does not run or
/// the system does not tell.
std::string runnerMark(std::int64_t pid);
/// Whether process `pid` still runs with the mark `mark` (not a reuse of its pid).
bool runnerRunning(std::int64_t pid, const std::string& mark);

/// Names this process as the runner of an entry in progress that names none yet.
void stampRunner(HistoryEntry& entry);
/// What tells entries of this PC (named `host`) apart, now.
RunnerCheck localRunnerCheck(std::string host);

} // namespace zt::history
