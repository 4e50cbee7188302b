#pragma once
// The history as the desktop program keeps it for the whole run: the store
// the settings name (or `--history`, or this user's own file), what records
// each transfer into it, and the setting "identify the radio before each
// transfer". Setup > History may switch to another store while the program
// runs: the recorder stays, the store behind it changes.
#include "base/ini_store.h"
#include "history/history_places_qt.h"
#include "link/transfer_history.h"

#include <memory>
#include <mutex>
#include <optional>

namespace zt {

class DesktopHistory final : public history::HistoryRecorder {
public:
    DesktopHistory(history::StoreUrl url, bool identify, const history::StoreOpening& opening = {});
    /// The store of `given` (this run's `--history`), else of the settings,
    /// else this user's own file; the identify setting of the settings.
    static std::unique_ptr<DesktopHistory> fromSettings(const IniStore& settings,
                                                        std::optional<history::StoreUrl> given = std::nullopt,
                                                        Language language = Language::English);

    history::HistoryStoreQt& store() { return *m_store; }
    link::TransferHistory& transfers() { return m_transfers; }
    bool identify() const { return m_identify; }
    void setIdentify(bool on) { m_identify = on; }
    /// Setup > History chose another store.
    void useStore(const history::StoreUrl& url);

    /// Records into the store in use.
    history::RecordOutcome record(const history::HistoryEntry& entry) override;
    /// Keeps an entry in progress on this PC's disk for the store in use.
    history::RecordOutcome recordAhead(const history::HistoryEntry& entry) override;

private:
    /// The store in use; a recording keeps its store even when Setup > History
    /// changes it meanwhile, and never holds the lock while the store works.
    std::shared_ptr<history::HistoryStoreQt> current();

    std::mutex m_mutex;
    std::shared_ptr<history::HistoryStoreQt> m_store;
    link::TransferHistory m_transfers;
    bool m_identify = false;
};

} // namespace zt
