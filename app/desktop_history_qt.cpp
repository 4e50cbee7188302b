#include "app/desktop_history_qt.h"

#include "history/history_places_qt.h"

namespace zt {

DesktopHistory::DesktopHistory(history::StoreUrl url, bool identify, const history::StoreOpening& opening)
    : m_store(history::openHistoryStore(url, opening)),
      m_transfers(*this, {history::operatorName(), history::hostName(), std::string(history::programVersionText())}),
      m_identify(identify) {}

std::unique_ptr<DesktopHistory> DesktopHistory::fromSettings(const IniStore& settings,
                                                             std::optional<history::StoreUrl> given, Language language) {
    // The settings' store alone takes what earlier versions spooled without naming a store.
    const history::StoreUrl ofSettings = history::settingsStoreUrl(settings);
    return std::make_unique<DesktopHistory>(given.value_or(ofSettings), history::identifyFromSettings(settings),
                                            history::StoreOpening{ofSettings, language});
}

void DesktopHistory::useStore(const history::StoreUrl& url) {
    auto store = history::openHistoryStore(url);
    const std::lock_guard lock(m_mutex);
    m_store = std::move(store);
}

std::shared_ptr<history::HistoryStoreQt> DesktopHistory::current() {
    const std::lock_guard lock(m_mutex);
    return m_store;
}

history::RecordOutcome DesktopHistory::record(const history::HistoryEntry& entry) { return current()->record(entry); }

history::RecordOutcome DesktopHistory::recordAhead(const history::HistoryEntry& entry) {
    return current()->recordAhead(entry);
}

} // namespace zt
