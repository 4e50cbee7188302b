#pragma once
// The history of this run of the command line: its store (--history, else
// the settings file, else the user's own SQLite file) and what records the
// transfers into it. Opening it takes in what earlier versions spooled when
// it is the settings file's store, and completes the writes of this PC whose
// program ended during them.
#include "cli/cli_context.h"
#include "history/history_places_qt.h"
#include "link/transfer_history.h"

#include <atomic>
#include <memory>
#include <optional>

namespace zt::cli {

struct HistoryRun {
    /// The store of `url`, opened as the programs open it (history_places_qt.h).
    HistoryRun(Context& ctx, history::StoreUrl url, history::StoreOpening opening);
    std::unique_ptr<history::HistoryStoreQt> store;
    link::TransferHistory transfers;
    /// --identify or the settings file: an information read before read and write.
    bool identify = false;
    /// The user was told that the store did not take an entry (the bench
    /// records on a thread of its own).
    std::atomic<bool> told = false;
};

/// Where this run records: --history, else the settings file, else the
/// user's own SQLite file; nothing after the usage line when --history names
/// no store.
std::optional<history::StoreUrl> chosenStoreUrl(Context& ctx);

/// Opens the history of this run on first use; null after the usage line
/// when --history names no store.
HistoryRun* historyOf(Context& ctx);

} // namespace zt::cli
