#include "link/transfer_machine.h"

#include "base/text_parsing.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace zt::link {
namespace {

/// A radio may restart after it leaves programming: the read-back of a
/// verify gives it four "PROGRAM"s of 300 ms, about a second, before the
/// port search.
constexpr int kProgramTriesAfterWrite = 4;

/// After the 'E' of a write the line is listened to this long: a radio out
/// of programming says nothing, and a peer that answers every frame with 06
/// by rote, whatever it was sent, is heard still talking.
constexpr std::chrono::milliseconds kQuietAfterWrite{30};

/// A transfer as a trace names it.
const char* kindText(TransferKind kind) {
    switch (kind) {
    case TransferKind::ReadAll: return "read-all";
    case TransferKind::WriteAll: return "write-all";
    case TransferKind::ReadInformation: return "information read";
    case TransferKind::BandCheck: return "band check";
    case TransferKind::PortSearch: return "port search";
    case TransferKind::Idle: break;
    }
    return "transfer";
}

const char* answerText(Answer a) {
    switch (a) {
    case Answer::Ok: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Retry: return "Retry";
    }
    return "?";
}

const char* outcomeText(TransferOutcome o) {
    switch (o) {
    case TransferOutcome::Completed: return "completed";
    case TransferOutcome::Failed: return "failed";
    case TransferOutcome::Cancelled: return "cancelled before it began";
    case TransferOutcome::PortError: return "the port did not open";
    }
    return "?";
}

} // namespace

int firstDifference(const image::RadioImage& sent, const image::RadioImage& readBack) {
    const auto end = sent.begin() + kWrittenEnd;
    const auto [a, b] = std::mismatch(sent.begin() + kWrittenFirst, end, readBack.begin() + kWrittenFirst);
    return a == end ? -1 : static_cast<int>(a - sent.begin());
}

std::string addressText(int address) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(address) & 0xFFFFu);
    return text;
}

TransferMachine::TransferMachine(Deps deps)
    : m_d(deps),
      m_ctx{deps.line, deps.timer, deps.host, deps.ops, deps.session, deps.image, deps.information},
      m_exchange(deps.line, deps.timer),
      m_search(m_ctx, m_exchange) {}

TransferMachine::~TransferMachine() = default;

// --- start -------------------------------------------------------------------

TransferMachine::InputScope::~InputScope() {
    if (--m_m.m_inputDepth > 0 || !m_m.m_cancelPending) return;
    m_m.m_cancelPending = false;
    m_m.cancel();
}

bool TransferMachine::start(TransferKind kind, const SerialSettings& settings) {
    if (busy()) return false;
    m_cancelPending = false;
    const InputScope scope(*this);
    auto job = makeJob(kind, m_ctx, m_exchange, m_d.image);
    if (!job) return false;
    m_job = std::move(job);
    m_kind = kind;
    m_ctx.queued.clear();
    m_ctx.thisModel.clear();
    m_ctx.thisFirmware.clear();
    m_ctx.thisBandCode.reset();
    m_ctx.radioSerial.reset();
    m_ctx.otherSerial.reset();
    m_blocksWritten = 0;
    if (m_readSerial && kind == TransferKind::ReadAll) m_job->readSerialToo();
    if (m_held && kind == TransferKind::WriteAll) {
        m_job->writeOnlyChangesFrom(m_held->image);
        m_job->expectRadio(m_held->serial);
    }
    m_verifying = false;
    m_identified = false;
    m_portMoved = false;
    m_exchange.forgetTrouble();
    m_settings = settings;
    m_question = Question::None;
    m_leaving = false;
    m_listening = false;
    m_ending = false;
    m_closing = Closing::QueuedMessages;
    m_success = false;
    m_result = TransferResult{};
    m_result.kind = kind;
    m_d.line.note(std::string(kindText(kind)) + " starts");

    PortFailure why;
    if (!m_exchange.open(m_settings, why)) {
        m_result.portError = why;
        failStart(TransferOutcome::PortError,
                  Prompt{MessageId::PortErrorWithReason, Icon::Critical, Buttons::Ok, {}, {}, std::move(why)});
        return true;
    }
    switch (kind) {
    case TransferKind::ReadAll:
        if (std::exchange(m_confirmed, false)) return goAhead(), true;
        ask(Question::Confirm, Prompt{MessageId::ConfirmRead, Icon::Question, Buttons::OkCancel});
        break;
    case TransferKind::WriteAll:
        if (std::exchange(m_confirmed, false)) return goAhead(), true;
        ask(Question::Confirm, Prompt{MessageId::ConfirmWrite, Icon::Question, Buttons::OkCancel});
        break;
    case TransferKind::ReadInformation:
        m_d.ops.blank(m_d.image);
        act(m_job->start());
        break;
    default:
        act(m_job->start());
        break;
    }
    return true;
}

void TransferMachine::goAhead() {
    m_d.ops.blank(m_d.image);
    if (m_kind == TransferKind::WriteAll) m_d.ops.pack(m_d.image, m_d.session, m_ctx.radioBandCode);
    if (m_kind == TransferKind::WriteAll && m_held) {
        // What is never written stays as the radio holds it: the image is
        // then what the radio holds after the write.
        std::copy_n(m_held->image.begin(), kWrittenFirst, m_d.image.begin());
        std::copy(m_held->image.begin() + kWrittenEnd, m_held->image.end(), m_d.image.begin() + kWrittenEnd);
    }
    m_d.host.transferRunning(m_kind);
    act(m_job->start());
}

void TransferMachine::writeOnlyChanges(const image::RadioImage& held, std::string serial) {
    m_held = Held{held, std::move(serial)};
}

void TransferMachine::failStart(TransferOutcome outcome, Prompt prompt) {
    m_result.outcome = outcome;
    m_ending = true;
    m_closing = Closing::LastBox;
    ask(Question::Closing, std::move(prompt));
}

// --- the inputs ----------------------------------------------------------------

void TransferMachine::onBytes(std::span<const std::uint8_t> bytes) {
    if (!busy() || m_ending || questionOpen()) return;
    const InputScope scope(*this);
    // Until the bytes received hold the awaited reply, the reply timer
    // keeps running.
    const auto received = m_exchange.take(bytes);
    if (m_listening) return heardAfterWrite();
    if (!received) return;
    if (m_leaving) return endTransfer(false);
    if (received->reply.kind == frames::ReplyKind::Identification && m_kind != TransferKind::PortSearch)
        m_identified = true;
    if (m_kind == TransferKind::PortSearch) actOnSearch(m_search.replied(*received));
    else act(m_job->replied(*received));
}

void TransferMachine::onTimeout() {
    if (!busy() || m_ending || questionOpen()) return;
    const InputScope scope(*this);
    m_d.timer.stop();
    if (!m_listening) m_d.line.note("timeout waiting for " + m_exchange.awaitedText());
    if (m_leaving) return endTransfer(false);
    if (m_listening) {
        // Quiet all along: the write went through.
        m_listening = false;
        return endTransfer(true);
    }
    // A port that hung up or vanished ends the transfer; trying it again
    // could reach whatever device answers at that name now.
    if (m_kind != TransferKind::PortSearch && m_exchange.lost()) return lineLost();
    m_exchange.noteRetry();
    if (m_kind == TransferKind::PortSearch) actOnSearch(m_search.timedOut());
    else act(m_job->timedOut());
}

void TransferMachine::act(JobOutcome outcome) {
    switch (outcome) {
    case JobOutcome::Waiting: return;
    case JobOutcome::Done: return leaveDone();
    case JobOutcome::Refused:
    case JobOutcome::Failed: return abandon();
    case JobOutcome::AskVersion:
        return ask(Question::Version, Prompt{MessageId::IncompatibleVersion, Icon::Question, Buttons::YesNo,
                                             {m_ctx.radioFirmware, "0", m_ctx.programVersion()}});
    case JobOutcome::AskRestart:
        return ask(Question::RestartAfterNoAnswer, Prompt{MessageId::NoAnswer, Icon::Question, Buttons::OkCancel});
    case JobOutcome::AskResume:
        return ask(Question::ResumeAfterNoAnswer, Prompt{MessageId::NoAnswer, Icon::Question, Buttons::RetryCancel});
    case JobOutcome::RadioLost: return startSearch();
    case JobOutcome::OtherRadio: return otherRadio();
    }
}

// --- questions -------------------------------------------------------------------

void TransferMachine::ask(Question q, Prompt prompt) {
    m_d.timer.stop();
    m_question = q;
    m_d.line.note("asked: " + renderPrompt(prompt, Language::English));
    m_d.asker.ask(prompt);
}

void TransferMachine::answer(Answer a) {
    const Question q = m_question;
    if (q == Question::None) return;
    const InputScope scope(*this);
    m_question = Question::None;
    m_d.line.note(std::string("answered: ") + answerText(a));
    // Whatever arrived while the question was open is stale.
    m_exchange.discard();
    const bool yes = a == Answer::Ok || a == Answer::Retry || a == Answer::Yes;
    // The line went away while the question was open: nothing goes on.
    const bool goesOn = (q == Question::Confirm && (a == Answer::Ok || a == Answer::Yes)) ||
                        ((q == Question::RestartAfterNoAnswer || q == Question::ResumeAfterNoAnswer) && yes);
    if (goesOn && m_exchange.lost()) return lineLost();
    switch (q) {
    case Question::Confirm:
        if (a != Answer::Ok && a != Answer::Yes) {
            m_exchange.close();
            m_result.outcome = TransferOutcome::Cancelled;
            finish();
            return;
        }
        goAhead();
        return;
    case Question::RestartAfterNoAnswer:
        if (yes) restartAfterNoAnswer();
        else abandon();
        return;
    case Question::ResumeAfterNoAnswer:
        if (yes) act(m_job->resume());
        else abandon();
        return;
    case Question::Version:
        if (a == Answer::Yes) m_result.startProgramFor = m_ctx.radioFirmware;
        act(m_job->leaveRefused());
        return;
    case Question::BandAdopt:
        if (a == Answer::Yes) {
            m_ctx.adoptRadioBand();
            m_result.bandAdopted = true;
            if (m_d.ops.anyChannelOutOfRange(m_d.session)) {
                ask(Question::Repair, Prompt{MessageId::OfferRepair, Icon::Question, Buttons::YesNo});
                return;
            }
        }
        finish();
        return;
    case Question::Repair:
        if (a == Answer::Yes) {
            m_d.host.documentWillChange();
            m_d.ops.fixChannelFrequencies(m_d.session);
            m_result.channelsFixed = true;
        }
        finish();
        return;
    case Question::Message:
    case Question::Closing:
        continueEnding();
        return;
    case Question::None:
        return;
    }
}

void TransferMachine::restartAfterNoAnswer() {
    // After a port search the open port is the last combination tried (or
    // none): start again on the port of the settings. Otherwise the port
    // opened at the start stays: its name may lead elsewhere by now.
    if (m_portMoved) {
        PortFailure why;
        if (!m_exchange.open(m_settings, why)) {
            m_result.portError = why;
            m_ctx.queue(MessageId::PortError);
            endTransfer(false);
            return;
        }
        m_portMoved = false;
    }
    // Once the radio holds blocks of this write, only that radio may go on.
    if (m_job->wroteBlocks() && m_ctx.radioSerial) m_job->expectRadio(*m_ctx.radioSerial);
    act(m_job->restart());
}

namespace {

/// A serial number as a message names it.
std::string serialShown(const std::string& serial, Language language) {
    return serial.empty() ? messageText(MessageId::NoSerialNumber, language) : bytesAsUtf8(serial);
}

} // namespace

void TransferMachine::otherRadio() {
    const std::string mine = m_job->expectedRadio().value_or(std::string());
    const std::string other = m_ctx.otherSerial.value_or(std::string());
    m_d.line.note("another radio answers: serial " + bytesAsUtf8(other) + " instead of " + bytesAsUtf8(mine));
    MessageId id = MessageId::OtherRadioRead;
    if (m_verifying) id = MessageId::OtherRadioVerify;
    else if (m_kind == TransferKind::WriteAll)
        id = m_job->wroteBlocks() ? MessageId::OtherRadioWrite : MessageId::OtherRadioBeforeWrite;
    const Language language = m_d.session.language.current;
    m_ctx.queue(id, {serialShown(mine, language), serialShown(other, language)});
    // The other radio is in programming mode now: it is asked to leave it.
    abandon();
}

void TransferMachine::lineLost() {
    m_result.lineLost = true;
    m_d.line.note("the line is lost: the port hung up or went away");
    MessageId id = MessageId::LineLostRead;
    if (m_verifying) id = MessageId::LineLostVerify;
    else if (m_kind == TransferKind::WriteAll) id = MessageId::LineLostWrite;
    else if (m_kind == TransferKind::ReadInformation) id = MessageId::LineLostInformation;
    else if (m_kind == TransferKind::BandCheck) id = MessageId::LineLostBandCheck;
    m_ctx.queue(id);
    endTransfer(false);
}

void TransferMachine::cancel() {
    if (!busy() || m_ending || m_leaving) return;
    if (m_inputDepth > 0 || questionOpen()) {
        m_cancelPending = true;
        return;
    }
    if (m_kind == TransferKind::PortSearch) {
        m_kind = m_interrupted;
        m_d.host.searching(false);
    }
    m_result.cancelled = true;
    m_d.line.note("cancelled");
    abandon();
}

void TransferMachine::abandon() {
    // A lost line cannot be asked; a radio that never got "PROGRAM" has
    // nothing to leave.
    if (m_exchange.radioMayBeProgramming() && m_d.line.isOpen()) {
        m_leaving = true;
        m_exchange.sendLeave();
        return;
    }
    endTransfer(false);
}

// --- port search -----------------------------------------------------------------

void TransferMachine::startSearch() {
    // The search belongs to the start of a transfer: once the radio has
    // identified itself, a radio answering elsewhere may be another one.
    if (!m_searchEnabled || m_identified) return act(JobOutcome::AskRestart);
    m_interrupted = m_kind;
    m_kind = TransferKind::PortSearch;
    m_portMoved = true;
    m_d.line.note("port search starts");
    m_d.host.searching(true);
    actOnSearch(m_search.begin(m_job->target(), m_settings.cable));
}

void TransferMachine::actOnSearch(PortSearch::Outcome outcome) {
    switch (outcome) {
    case PortSearch::Outcome::Trying: return;
    case PortSearch::Outcome::Found:
        m_kind = m_interrupted;
        m_identified = true;
        m_portMoved = false;
        m_settings = m_search.found();
        m_d.line.note("port search found the radio on port " + std::to_string(m_settings.portNumber) + ", " +
                      lineSettingsText(m_settings));
        m_d.host.serialSettingsFound(m_settings);
        m_d.host.searching(false);
        return act(m_job->radioFound());
    case PortSearch::Outcome::Exhausted: return searchExhausted();
    }
}

void TransferMachine::searchExhausted() {
    m_kind = m_interrupted;
    m_d.host.searching(false);
    m_d.line.note(m_search.otherModel() ? "port search found only a radio of another model"
                                        : "port search found no radio");
    if (!m_search.otherModel()) return act(JobOutcome::AskRestart);
    // A radio of another model answered: the transfer goes there, and its
    // identification check says what is wrong.
    m_settings = *m_search.otherModel();
    m_d.host.serialSettingsFound(m_settings);
    PortFailure why;
    if (!m_exchange.open(m_settings, why)) return act(JobOutcome::AskRestart);
    act(m_job->programAgain());
}

// --- verify after write ------------------------------------------------------------

void TransferMachine::leaveDone() {
    if (m_verifying) return finishVerify();
    if (m_kind == TransferKind::WriteAll && m_held && m_job->blocksWritten() == 0) {
        // Nothing differed: the read of this same radio just before is what a
        // read-back would read again.
        m_result.verified = m_verifyAfterWrite;
        return endTransfer(true);
    }
    // An acknowledge carries no block number: after trouble on the line only
    // reading the radio back tells a written radio from a line that answered.
    if (m_kind == TransferKind::WriteAll && (m_verifyAfterWrite || m_exchange.troubleSeen())) return startVerify();
    if (m_kind == TransferKind::WriteAll) {
        m_listening = true;
        m_exchange.listen(kQuietAfterWrite);
        return heardAfterWrite();
    }
    endTransfer(true);
}

void TransferMachine::heardAfterWrite() {
    if (!m_exchange.strayWaiting()) return;
    m_listening = false;
    startVerify();
}

void TransferMachine::startVerify() {
    // The radio left programming after the write: the read-back starts over
    // with "PROGRAM" on the same port, as a read-all into the scratch image
    // (or, after a write of what differs, of the blocks written only, the
    // read before the write standing for the rest).
    m_verifying = true;
    m_kind = TransferKind::ReadAll;
    m_blocksWritten = m_job->blocksWritten();
    const auto written = m_job->chosenBlocks();
    if (m_verifyWrittenOnly && m_held && written) {
        m_readBack = m_held->image;
        m_job = makeWrittenBlocksRead(m_ctx, m_exchange, m_readBack, *written);
    } else {
        m_readBack.fill(0xFF);
        m_job = makeJob(TransferKind::ReadAll, m_ctx, m_exchange, m_readBack);
    }
    m_job->setProgramTries(kProgramTriesAfterWrite);
    // What is read back must be the radio that was written.
    if (m_ctx.radioSerial) m_job->expectRadio(*m_ctx.radioSerial);
    m_d.host.verifying();
    m_d.host.progress(0);
    act(m_job->start());
}

void TransferMachine::finishVerify() {
    const int at = firstDifference(m_d.image, m_readBack);
    m_result.verifyMismatchAddress = at;
    if (at >= 0) {
        m_ctx.queue(MessageId::VerifyMismatch, {addressText(at)});
        abandon();
        return;
    }
    m_result.verified = true;
    endTransfer(true);
}

// --- the end -------------------------------------------------------------------------

void TransferMachine::endTransfer(bool success) {
    if (m_result.kind == TransferKind::WriteAll && !m_verifying && m_job) m_blocksWritten = m_job->blocksWritten();
    if (m_verifying) {
        // The read-back belongs to the write-all: it ends as one.
        m_verifying = false;
        m_kind = TransferKind::WriteAll;
    }
    m_leaving = false;
    m_listening = false;
    m_ending = true;
    m_success = success;
    m_closing = Closing::QueuedMessages;
    m_shown = 0;
    m_result.outcome = success ? TransferOutcome::Completed : TransferOutcome::Failed;
    m_result.blocksWritten = m_blocksWritten;
    if (m_ctx.radioSerial) m_result.radioSerial = bytesAsUtf8(*m_ctx.radioSerial);
    if (m_ctx.otherSerial) m_result.otherRadioSerial = bytesAsUtf8(*m_ctx.otherSerial);
    m_result.messages.clear();
    m_result.messageArgs.clear();
    for (const auto& q : m_ctx.queued) {
        m_result.messages.push_back(q.id);
        m_result.messageArgs.push_back(q.args);
    }
    m_d.host.transferEnding(m_kind);
    m_d.timer.stop();
    m_exchange.close();
    continueEnding();
}

void TransferMachine::continueEnding() {
    switch (m_closing) {
    case Closing::QueuedMessages:
        // The queued messages, each in its own box, once the port is closed.
        if (m_shown < m_ctx.queued.size()) {
            const auto& q = m_ctx.queued[m_shown++];
            ask(Question::Message, Prompt{q.id, Icon::Warning, Buttons::Ok, q.args});
            return;
        }
        m_closing = Closing::OutcomeShown;
        if (m_success && showOutcome()) return;
        break;
    case Closing::OutcomeShown:
        if (m_success && m_result.verified) {
            m_closing = Closing::VerifyShown;
            ask(Question::Closing, Prompt{MessageId::VerifyDone, Icon::Information, Buttons::Ok});
            return;
        }
        break;
    case Closing::VerifyShown:
    case Closing::LastBox: break;
    }
    finish();
}

bool TransferMachine::showOutcome() {
    switch (m_kind) {
    case TransferKind::ReadAll:
        if (!m_readKeepsDocument) {
            m_d.host.documentWillChange();
            m_d.ops.unpack(m_d.image, m_d.session);
            m_ctx.documentFromRadio();
            m_result.documentReplaced = true;
        }
        m_ctx.radioBandCode = image::readBandCode(m_d.image);
        // The read before a write says nothing: the write says how it went.
        if (m_readSerial && m_readKeepsDocument) return false;
        ask(Question::Closing, Prompt{MessageId::ReadDone, Icon::Information, Buttons::Ok});
        return true;
    case TransferKind::WriteAll:
        ask(Question::Closing, Prompt{MessageId::WriteDone, Icon::Information, Buttons::Ok});
        return true;
    case TransferKind::ReadInformation:
        m_d.ops.decodeInformation(m_d.image, m_d.information);
        m_d.information.FirmwareVersion = m_ctx.thisFirmware;
        m_d.information.RadioType = m_ctx.thisModel;
        m_d.information.valid = true;
        return false;
    case TransferKind::BandCheck:
        if (m_ctx.radioBandIsDocuments()) return false;
        ask(Question::BandAdopt, Prompt{MessageId::BandDiffers, Icon::Question, Buttons::YesNo});
        return true;
    default: return false;
    }
}

void TransferMachine::finish() {
    m_held.reset();
    m_d.timer.stop();
    m_exchange.close();
    m_kind = TransferKind::Idle;
    m_leaving = false;
    m_ending = false;
    m_verifying = false;
    m_question = Question::None;
    m_d.line.note(std::string(kindText(m_result.kind)) + " ends: " + outcomeText(m_result.outcome));
    const TransferResult result = m_result;
    m_d.host.transferFinished(result);
}

} // namespace zt::link
