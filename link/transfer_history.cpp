#include "link/transfer_history.h"

#include "history/history_spool.h"
#include "link/transfer_machine.h"

namespace zt::link {
namespace {

using history::HistoryEntry;
using history::Operation;
using history::Result;

Result resultOf(const TransferResult& r) {
    if (r.ok()) return Result::Completed;
    return r.cancelled ? Result::Cancelled : Result::Failed;
}

} // namespace

std::string failureReason(const TransferResult& r, Language language) {
    if (r.ok()) return {};
    if (r.cancelled) return messageText(MessageId::TransferCancelled, language);
    if (r.outcome == TransferOutcome::PortError) {
        Prompt shown{MessageId::PortErrorWithReason};
        shown.lines = r.portError;
        return renderPrompt(shown, language);
    }
    if (!r.messages.empty()) {
        if (r.messages.front() == MessageId::VerifyMismatch)
            return messageText(MessageId::VerifyMismatch, language, {addressText(r.verifyMismatchAddress)});
        return r.firstMessageText(language);
    }
    return messageText(MessageId::NoAnswer, language);
}

std::vector<HistoryEntry> transferEntries(const TransferFacts& f) {
    const TransferResult& r = f.result;
    // Declined at the confirmation: nothing reached the radio.
    if (r.outcome == TransferOutcome::Cancelled) return {};
    HistoryEntry e;
    e.time = history::utcTimeText(f.startSeconds ? f.startSeconds : f.endSeconds);
    e.result = resultOf(r);
    e.reason = r.ok() ? std::string() : f.reason.value_or(failureReason(r, f.language));
    e.port = f.port;
    e.model = f.model;
    e.firmware = f.firmware;
    e.band = f.band;
    switch (r.kind) {
    case TransferKind::ReadAll:
        e.operation = Operation::Read;
        e.progress = f.progress;
        if (f.progress && f.image) e.image = *f.image;
        e.file = f.file;
        e.fileSha256 = f.fileSha256;
        return {e};
    case TransferKind::WriteAll: {
        e.operation = Operation::Write;
        e.progress = f.verifyStarted ? std::optional<int>(100) : f.progress;
        if (e.progress && f.image) e.image = *f.image;
        e.file = f.file;
        e.fileSha256 = f.fileSha256;
        if (!f.verifyStarted) return {e};
        // The write went through; the read-back is an entry of its own.
        HistoryEntry verify = e;
        e.result = Result::Completed;
        e.reason.clear();
        verify.operation = Operation::Verify;
        verify.time = history::utcTimeText(f.endSeconds);
        verify.progress = f.verifyProgress.value_or(0);
        verify.image.reset();
        if (f.readBack) verify.image = *f.readBack;
        return {e, verify};
    }
    case TransferKind::ReadInformation:
        e.operation = Operation::Info;
        if (r.ok() && f.information) {
            e.information = history::informationFields(*f.information);
            e.serial = history::serialOf(e.information);
        }
        return {e};
    case TransferKind::BandCheck:
        e.operation = Operation::Band;
        return {e};
    default:
        return {};
    }
}

TransferHistory::TransferHistory(history::HistoryRecorder& recorder, Recorder who,
                                 std::function<void(const history::RecordOutcome&)> onProblem)
    : m_recorder(recorder), m_who(std::move(who)), m_onProblem(std::move(onProblem)) {}

history::InformationFields TransferHistory::recentRadio(const std::string& port, std::int64_t atSeconds) const {
    const std::lock_guard lock(m_mutex);
    const auto it = m_named.find(port);
    if (it == m_named.end() || atSeconds - it->second.atSeconds > kIdentityKept.count()) return {};
    return it->second.fields;
}

std::string TransferHistory::recordAhead(const TransferFacts& facts) {
    HistoryEntry e;
    e.operation = Operation::Write;
    e.result = Result::InProgress;
    e.time = history::utcTimeText(facts.startSeconds ? facts.startSeconds : facts.endSeconds);
    e.progress = 0;
    e.port = facts.port;
    e.model = facts.model;
    e.firmware = facts.firmware;
    e.band = facts.band;
    e.serial = facts.serial.value_or(std::string());
    if (const auto named = recentRadio(facts.port, facts.startSeconds); !named.empty() && history::serialOf(named) == e.serial)
        e.information = named;
    if (facts.image) e.image = *facts.image;
    e.file = facts.file;
    e.fileSha256 = facts.fileSha256;
    return recordAhead(std::move(e));
}

std::string TransferHistory::recordAhead(HistoryEntry e) {
    e.operatorName = m_who.operatorName;
    e.host = m_who.host;
    e.program = m_who.program;
    const history::RecordOutcome out = m_recorder.recordAhead(e);
    if (out.kind == history::RecordOutcome::Kind::Lost && m_onProblem) m_onProblem(out);
    return out.kind == history::RecordOutcome::Kind::Off ? std::string() : out.uid;
}

std::vector<history::RecordOutcome> TransferHistory::record(const TransferFacts& facts) {
    auto entries = transferEntries(facts);
    // The write recorded ahead is completed, not recorded a second time.
    if (!facts.aheadUid.empty())
        for (auto& e : entries)
            if (e.operation == Operation::Write) e.uid = facts.aheadUid;
    const std::int64_t at = facts.startSeconds ? facts.startSeconds : facts.endSeconds;
    if (facts.result.kind == TransferKind::ReadInformation && facts.result.ok() && !entries.empty()) {
        const std::lock_guard lock(m_mutex);
        m_named[facts.port] = Named{facts.endSeconds, entries.front().information};
    } else if (const auto named = recentRadio(facts.port, at); !named.empty()) {
        for (auto& e : entries) {
            e.information = named;
            e.serial = history::serialOf(named);
        }
    }
    // A transfer that read the radio's serial number itself names that radio,
    // whatever radio an information read named on the port before.
    if (const auto& serial = facts.result.radioSerial) {
        for (auto& e : entries) {
            if (e.serial == *serial) continue;
            e.serial = *serial;
            e.information.clear();
        }
    }
    return recordEntries(std::move(entries));
}

std::vector<history::RecordOutcome> TransferHistory::recordEntries(std::vector<HistoryEntry> entries) {
    std::vector<history::RecordOutcome> out;
    bool told = false;
    for (auto& e : entries) {
        e.operatorName = m_who.operatorName;
        e.host = m_who.host;
        e.program = m_who.program;
        out.push_back(m_recorder.record(e));
        const auto kind = out.back().kind;
        if (!told && m_onProblem &&
            (kind == history::RecordOutcome::Kind::Spooled || kind == history::RecordOutcome::Kind::Lost)) {
            told = true;
            m_onProblem(out.back());
        }
    }
    return out;
}

} // namespace zt::link
