// The history of the browser's transfers: what each transfer leaves, made
// by the core as the desktop's and the command line's are, and the rows
// and images the history window shows of it.
#include "history/history_json.h"
#include "history/history_spool.h"
#include "link/transfer_history.h"
#include "web/page_captions.h"
#include "web/web_session.h"

#include <ctime>

namespace zt::web {

/// Where the browser's transfers say they went: the port the browser gave.
constexpr const char* kWebSerialPort = "Web Serial";

void WebSession::keepInHistory(const link::TransferResult& result) {
    link::TransferFacts facts;
    facts.result = result;
    facts.language = language();
    facts.startSeconds = m_under.startSeconds;
    facts.endSeconds = static_cast<std::int64_t>(std::time(nullptr));
    facts.progress = m_under.progress;
    facts.verifyStarted = m_under.verifyStarted;
    facts.verifyProgress = m_under.verifyProgress;
    facts.port = kWebSerialPort;
    facts.model = m_machine.lastModelCode();
    facts.firmware = m_machine.lastFirmwareVersion();
    if (const auto band = m_machine.lastBandCode()) facts.band = *band;
    facts.image = &m_image;
    if (m_under.verifyStarted) facts.readBack = &m_machine.readBackImage();
    if (result.kind == link::TransferKind::ReadInformation && result.ok()) facts.information = &m_information;
    if (result.kind == link::TransferKind::WriteAll) facts.file = fileName();
    for (history::HistoryEntry& e : link::transferEntries(facts)) {
        e.uid = history::newEntryUid();
        e.host = "browser";
        e.program = ZT_PROJECT_VERSION;
        m_history.push_back(history::spoolText(e));
    }
}

std::vector<std::string> WebSession::takeHistory() {
    std::vector<std::string> taken;
    taken.swap(m_history);
    return taken;
}

std::vector<std::string> WebSession::historyRow(const std::string& text) const {
    const auto e = history::entryFromSpoolText(text);
    if (!e) return {};
    const Language l = language();
    std::string time = e->time;
    if (time.size() >= 19 && time[10] == 'T') time[10] = ' ';
    if (!time.empty() && time.back() == 'Z') time.pop_back();
    return {e->serial.empty() ? pageText(PageCaption::NotIdentified, l) : e->serial,
            time,
            operationCaption(e->operation, l),
            resultCaption(e->result, l),
            e->progress ? std::to_string(*e->progress) + " %" : std::string(),
            e->port,
            e->file,
            e->reason};
}

std::string WebSession::historyImage(const std::string& text) const {
    const auto e = history::entryFromSpoolText(text);
    if (!e || !e->image) return {};
    return std::string(e->image->begin(), e->image->end());
}

} // namespace zt::web
