// The history of the browser's transfers: what each transfer leaves, made
// by the core as the desktop's and the command line's are (a write kept in
// progress before its first block, then as it ended), and what the history
// window shows of the entries the page keeps.
#include "history/history_json.h"
#include "history/history_rows.h"
#include "history/history_spool.h"
#include "image/image_file.h"
#include "link/other_radio.h"
#include "web/page_captions.h"
#include "web/web_session.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>

namespace zt::web {
namespace {

// The time is in whole seconds since the epoch, taken from std::time.
std::int64_t nowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

} // namespace

// These are the facts common to every entry: the start time of the transfer under way, the end
// time now, the fixed web serial port, and the model and firmware last reported. The image is
// referenced by pointer into this session, not copied.
link::TransferFacts WebSession::transferFacts() const {
    link::TransferFacts f;
    f.language = language();
    f.startSeconds = m_under.startSeconds;
    f.endSeconds = nowSeconds();
    f.port = kWebSerialPort;
    f.model = m_machine.lastModelCode();
    f.firmware = m_machine.lastFirmwareVersion();
    f.image = &m_image;
    return f;
}

void WebSession::writeBeginning() {
    link::TransferFacts f = transferFacts();
    f.result.kind = link::TransferKind::WriteAll;
    f.band = m_machine.radioBandCode();
    // A serial is added only when the radio reported one.
    if (const auto& serial = m_machine.radioSerial()) f.serial = bytesAsUtf8(*serial);
    f.file = fileName();
    // The uid of the in-progress entry is kept, so the entry made when the write ends can refer
    // back to it.
    m_aheadUid = m_transfers.recordAhead(f);
}

void WebSession::keepInHistory(const link::TransferResult& result) {
    link::TransferFacts f = transferFacts();
    f.result = result;
    f.aheadUid = m_aheadUid;
    f.progress = m_under.progress;
    f.verifyStarted = m_under.verifyStarted;
    f.verifyProgress = m_under.verifyProgress;
    const link::TransferKind kind = result.kind;
    // The radio's band is added only when a model was reported and the transfer is a full write,
    // or succeeded and wasn't an information read. A failed read therefore gets no band.
    if (!f.model.empty() && (kind == link::TransferKind::WriteAll || (result.ok() && kind != link::TransferKind::ReadInformation)))
        f.band = m_machine.radioBandCode();
    // A read-back image is attached only once verifying has started.
    if (m_under.verifyStarted) f.readBack = &m_machine.readBackImage();
    if (kind == link::TransferKind::ReadInformation && result.ok()) f.information = &m_information;
    if (kind == link::TransferKind::WriteAll) f.file = fileName();
    m_transfers.record(f);
    // The uid is cleared, so a later transfer isn't tied to this write's in-progress entry.
    m_aheadUid.clear();
}

WebSession::HistoryView WebSession::historyView(const std::vector<std::string>& texts) const {
    const Language l = language();
    // The entries as the store would give them, numbered in the order given.
    std::vector<history::HistoryEntry> entries;
    // texts.size() marks a text that didn't parse.
    std::vector<std::size_t> place(texts.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto e = history::entryFromSpoolText(texts[i]);
        if (!e) continue;
        // Ids follow the text positions, starting at 1. For texts [good, bad, good], the entries
        // get ids 1 and 3 and place becomes [0, 3, 1].
        e->id = static_cast<std::int64_t>(i) + 1;
        place[i] = entries.size();
        entries.push_back(std::move(*e));
    }
    const auto ids = history::halfWrittenIds(entries);
    const std::set<std::int64_t> half(ids.begin(), ids.end());

    HistoryView view;
    // One row is made per text, in the page's order, so an unreadable text still takes a row, left
    // empty.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        HistoryRow row;
        if (place[i] < entries.size()) {
            const history::HistoryEntry& e = entries[place[i]];
            row.serial = e.serial;
            const auto cells = history::entryRow(e, l);
            row.cells.assign(cells.begin(), cells.end());
            // An entry is marked half-written when halfWrittenIds listed its id.
            row.halfWritten = half.contains(e.id);
        }
        view.entries.push_back(std::move(row));
    }
    // Radio rows are built from the parsed entries only.
    for (const history::RadioSummary& r : history::radioSummaries(entries)) {
        const auto cells = history::radioRow(r, l);
        view.radios.push_back({r.serial, {cells.begin(), cells.end()}, r.halfWritten});
    }
    return view;
}

std::string WebSession::historyImage(const std::string& text) const {
    const auto e = history::entryFromSpoolText(text);
    // An unreadable entry, or one without an image, gives an empty string.
    if (!e || !e->image) return {};
    return std::string(e->image->begin(), e->image->end());
}

std::string WebSession::abandonedEntry(const std::string& text) const {
    auto e = history::entryFromSpoolText(text);
    // Only an entry still in progress is changed. Anything else, including text that doesn't
    // parse, comes back as given.
    if (!e || e->result != history::Result::InProgress) return text;
    // The entry is closed as failed, with the abandoned reason in the page's language.
    e->result = history::Result::Failed;
    e->reason = history::abandonedReason(language());
    e->abandoned = true;
    return history::spoolText(*e);
}

std::optional<std::vector<std::string>> WebSession::historyFileEntries(const std::string& text) const {
    const history::Json j = history::Json::parse(text, nullptr, false);
    // Anything other than an object with an "entries" array gives nullopt rather than an empty
    // list.
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const history::Json& item : j["entries"]) {
        // Only what reads as an entry, with the uid that keeps it once.
        const auto e = history::entryFromSpoolText(item.dump());
        if (!e || e->uid.empty()) continue;
        out.push_back(history::spoolText(*e));
    }
    return out;
}

bool WebSession::openHistoryImage(const std::string& bytes) {
    // Only bytes of exactly the image size are taken. Anything else is refused without changing
    // the document.
    if (bytes.size() != image::kImageSize) return false;
    image::RadioImage raw{};
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    image::takeImageAsRead(raw, m_session);
    // Opening the image is recorded as one whole-document step, and true is returned whatever
    // record gives back.
    m_session.history.record(m_session.ws, pageChangeName(PageCaption::OpenHistoryEntry), ChangeScope::WholeDocument);
    return true;
}

std::optional<ShownPrompt> WebSession::otherRadioQuestion(bool writing, const std::string& text,
                                                          const std::string& cableSerial) const {
    const auto e = history::entryFromSpoolText(text);
    // An entry that doesn't parse is passed on with an empty serial.
    const auto question = link::otherRadioQuestion(writing, e ? e->serial : std::string(), cableSerial, language());
    if (!question) return std::nullopt;
    return shown(*question);
}

} // namespace zt::web
