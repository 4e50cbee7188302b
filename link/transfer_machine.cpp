#include "link/transfer_machine.h"

#include "base/versions.h"
#include "document/band_table.h"

#include <algorithm>
#include <cstdio>

namespace zt::link {
namespace {

// "PROGRAM" as one array: begin and end of a string_view constant may be
// taken from two copies of its literal by some compilers with sanitizers.
constexpr std::uint8_t kProgramBytes[] = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
static_assert(sizeof kProgramBytes == frames::kProgram.size());
constexpr std::uint16_t kBandBlock = 0x1D80;
constexpr std::size_t kBandByteInBlock = 0x1D87 - kBandBlock;
constexpr std::size_t kBandAddress = 0x1D87;
constexpr std::size_t kIdentAddress = 0x1D90;
constexpr std::size_t kMaxSearchPorts = 256;
constexpr int kCombinationsPerPort = 8;
constexpr int kSearchProgramTries = 3;

// Steps shared by all kinds.
constexpr std::int16_t kStepProgram = 1;
constexpr std::int16_t kStepIdent = 2;
constexpr std::int16_t kStepAckAfterIdent = 3;
constexpr std::int16_t kStepBlock = 4;
constexpr std::int16_t kStepAckAfterBlock = 5;
constexpr std::int16_t kStepBandAck = 21;  // write-all: ack after the identification
constexpr std::int16_t kStepBandRead = 22; // write-all: the band block
constexpr std::int16_t kStepLeaveDone = 69;
constexpr std::int16_t kStepLeaveFailed = 70;

struct KindLayout {
    int blockLength;
    int firstBlock;
    int endAddress;
};

KindLayout layoutOf(TransferKind kind) {
    switch (kind) {
    case TransferKind::ReadAll: return {64, 0x0000, 0x1DE0};
    case TransferKind::WriteAll: return {16, 0x0010, 0x1DE0};
    case TransferKind::ReadInformation: return {16, 0x1F00, 0x2000};
    case TransferKind::BandCheck: return {64, 0x1D80, 0x1D80};
    default: return {0, 0, 0};
    }
}

/// A model code as compared: cut at the first NUL, trailing spaces removed.
std::string cleanCode(std::string text) {
    if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

} // namespace

int progressPercent(int address, int endAddress) {
    if (endAddress <= 0) return 0;
    const std::int32_t scaled = static_cast<std::int32_t>(address) * 100;
    std::int32_t q = scaled / endAddress;
    const std::int32_t twiceRest = (scaled % endAddress) * 2;
    if (twiceRest > endAddress || (twiceRest == endAddress && (q & 1))) ++q;
    return q;
}

int firstDifference(const RadioImage& sent, const RadioImage& readBack) {
    const auto end = sent.begin() + kWrittenEnd;
    const auto [a, b] = std::mismatch(sent.begin() + kWrittenFirst, end, readBack.begin() + kWrittenFirst);
    return a == end ? -1 : static_cast<int>(a - sent.begin());
}

std::string addressText(int address) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(address) & 0xFFFFu);
    return text;
}

TransferMachine::TransferMachine(Deps deps) : m_d(deps) { m_sendBuffer.reserve(64 + frames::kBlockOverhead); }

std::int16_t& TransferMachine::step() { return m_kind == TransferKind::WriteAll ? m_writeStep : m_readStep; }

// --- start -------------------------------------------------------------------

void TransferMachine::beginKind(TransferKind kind) {
    const KindLayout layout = layoutOf(kind);
    m_kind = kind;
    m_blockLength = layout.blockLength;
    m_firstBlock = layout.firstBlock;
    m_endAddress = layout.endAddress;
    m_address = m_firstBlock - m_blockLength;
    m_programRetries = m_identRetries = 0;
    m_lastPercent = 0;
}

bool TransferMachine::start(TransferKind kind, const SerialSettings& settings) {
    if (busy()) return false;
    if (layoutOf(kind).blockLength == 0) return false;
    beginKind(kind);
    m_readStep = m_writeStep = 0;
    m_pending.clear();
    m_pendingIds.clear();
    m_pendingArgs.clear();
    m_verifying = false;
    m_settings = settings;
    m_question = Question::None;
    m_thisModel.clear();
    m_thisFirmware.clear();
    m_ending = false;
    m_endStage = 0;
    m_success = false;
    m_result = TransferResult{};
    m_result.kind = kind;

    PortFailure why;
    if (!m_d.line.open(m_settings, why)) {
        m_result.portError = why;
        failStart(TransferOutcome::PortError,
                  Prompt{MessageId::PortErrorWithReason, Icon::Critical, Buttons::Ok, {}, {}, std::move(why)});
        return true;
    }
    m_d.line.setReceiveThreshold(1);
    switch (kind) {
    case TransferKind::ReadAll:
        ask(Question::Confirm, Prompt{MessageId::ConfirmRead, Icon::Question, Buttons::OkCancel});
        break;
    case TransferKind::WriteAll:
        ask(Question::Confirm, Prompt{MessageId::ConfirmWrite, Icon::Question, Buttons::OkCancel});
        break;
    case TransferKind::ReadInformation:
        m_d.ops.blank(m_d.image);
        sendProgram();
        break;
    default:
        sendProgram();
        break;
    }
    return true;
}

void TransferMachine::failStart(TransferOutcome outcome, Prompt prompt) {
    m_result.outcome = outcome;
    m_ending = true;
    m_endStage = 3; // nothing left but to finish
    ask(Question::Closing, std::move(prompt));
}

// --- sending -------------------------------------------------------------------

void TransferMachine::sendBuffered(std::size_t replyLength) {
    m_d.timer.start(kReplyTimeout);
    m_d.line.setReceiveThreshold(replyLength);
    m_d.line.clear();
    m_d.line.write(m_sendBuffer);
}

void TransferMachine::sendProgram() {
    step() = kStepProgram;
    m_sendBuffer.assign(std::begin(kProgramBytes), std::end(kProgramBytes));
    sendBuffered(1);
}

void TransferMachine::sendIdentRequest() {
    m_sendBuffer.assign(1, frames::kIdentRequest);
    sendBuffered(frames::kIdentLength);
}

void TransferMachine::sendAck() {
    m_sendBuffer.assign(1, frames::kAck);
    sendBuffered(1);
}

void TransferMachine::sendLeave(std::int16_t nextStep) {
    step() = nextStep;
    m_sendBuffer.assign(1, frames::kLeave);
    sendBuffered(1);
}

void TransferMachine::sendReadBlock(std::uint16_t address, std::uint8_t length) {
    m_sendBuffer.assign({frames::kRead, static_cast<std::uint8_t>(address >> 8),
                         static_cast<std::uint8_t>(address & 0xFF), length});
    sendBuffered(length + frames::kBlockOverhead);
}

void TransferMachine::nextReadBlock() {
    m_address += m_blockLength;
    if (m_address >= m_endAddress) {
        sendLeave(kStepLeaveDone);
        return;
    }
    sendReadBlock(static_cast<std::uint16_t>(m_address), static_cast<std::uint8_t>(m_blockLength));
}

void TransferMachine::nextWriteBlock() {
    m_address += m_blockLength;
    if (m_address >= m_endAddress) {
        sendLeave(kStepLeaveDone);
        return;
    }
    m_sendBuffer.clear();
    frames::appendBlockFrame(m_sendBuffer, static_cast<std::uint16_t>(m_address),
                             std::span<const std::uint8_t>(m_d.image.data(), m_d.image.size()).subspan(m_address, m_blockLength));
    updateProgress();
    sendBuffered(1);
}

void TransferMachine::updateProgress() {
    const int percent = progressPercent(m_address, m_endAddress);
    if (percent - m_lastPercent >= 1) {
        m_lastPercent = percent;
        m_d.host.progress(percent);
    }
}

// --- receiving -----------------------------------------------------------------

TransferMachine::Awaited TransferMachine::awaited() const {
    const std::int16_t s = m_kind == TransferKind::WriteAll ? m_writeStep : m_readStep;
    if (s == kStepIdent) return Awaited::Identification;
    if (s == kStepBandRead && m_kind == TransferKind::WriteAll) return Awaited::DataBlock;
    if (s == kStepBlock && m_kind != TransferKind::WriteAll) return Awaited::DataBlock;
    return Awaited::Ack;
}

bool TransferMachine::acceptsBlock(const frames::Reply& reply) const {
    if (m_kind == TransferKind::BandCheck || (m_kind == TransferKind::WriteAll && m_writeStep == kStepBandRead))
        return reply.address == kBandBlock && reply.data.size() > kBandByteInBlock;
    // Addresses compare as the 16 bits on the wire; the block must lie inside
    // the image.
    return m_address >= 0 && reply.address == static_cast<std::uint16_t>(m_address) &&
           reply.data.size() == static_cast<std::size_t>(m_blockLength) &&
           static_cast<std::size_t>(m_address) + reply.data.size() <= kImageSize;
}

void TransferMachine::onBytes(std::span<const std::uint8_t> bytes) {
    if (!busy() || m_ending || questionOpen()) return;
    const frames::Reply reply = frames::classifyReply(bytes);
    if (m_kind == TransferKind::PortSearch) {
        advanceSearch(reply, bytes);
        return;
    }
    // A reply of another form than the step waits for is ignored like noise;
    // the reply timer keeps running.
    switch (awaited()) {
    case Awaited::Ack:
        if (reply.kind != frames::ReplyKind::Ack) return;
        break;
    case Awaited::Identification:
        if (reply.kind != frames::ReplyKind::Identification) return;
        break;
    case Awaited::DataBlock:
        if (reply.kind != frames::ReplyKind::DataBlock || !acceptsBlock(reply)) return;
        break;
    }
    m_d.timer.stop();
    storeReply(reply, bytes);
    advance();
}

void TransferMachine::storeReply(const frames::Reply& reply, std::span<const std::uint8_t> raw) {
    if (reply.kind == frames::ReplyKind::Identification) {
        m_thisModel = reply.modelCode;
        m_thisFirmware = reply.firmwareVersion;
        if (m_kind == TransferKind::ReadInformation) return;
        m_radioModelCode = reply.modelCode;
        m_radioFirmware = reply.firmwareVersion;
        std::copy(raw.begin(), raw.end(), target().begin() + kIdentAddress);
    } else if (reply.kind == frames::ReplyKind::DataBlock) {
        if (m_kind == TransferKind::BandCheck || m_kind == TransferKind::WriteAll) {
            m_radioBandCode = reply.data[kBandByteInBlock];
            // What a write-all sends at 0x1D87 is the band this radio reported.
            if (m_kind == TransferKind::WriteAll) m_d.image[kBandAddress] = reply.data[kBandByteInBlock];
            return;
        }
        std::copy(reply.data.begin(), reply.data.end(), target().begin() + m_address);
        if (m_kind == TransferKind::ReadAll) updateProgress();
    }
}

void TransferMachine::advance() {
    std::int16_t& s = step();
    if (m_kind == TransferKind::WriteAll) {
        switch (s) {
        case kStepProgram: s = kStepIdent; sendIdentRequest(); return;
        case kStepIdent: s = kStepBandAck; sendAck(); return;
        case kStepBandAck: s = kStepBandRead; sendReadBlock(kBandBlock, 16); return;
        case kStepBandRead: s = kStepAckAfterIdent; sendAck(); return;
        case kStepAckAfterIdent: runCheckThen(kStepBlock); return;
        case kStepBlock: nextWriteBlock(); return;
        case kStepLeaveDone: leaveDone(); return;
        default: endTransfer(false); return;
        }
    }
    switch (s) {
    case kStepProgram: s = kStepIdent; sendIdentRequest(); return;
    case kStepIdent: s = kStepAckAfterIdent; sendAck(); return;
    case kStepAckAfterIdent:
        if (m_kind == TransferKind::ReadAll) {
            runCheckThen(kStepBlock);
        } else if (m_kind == TransferKind::BandCheck) {
            s = kStepBlock;
            sendReadBlock(kBandBlock, 64);
        } else {
            s = kStepBlock;
            nextReadBlock();
        }
        return;
    case kStepBlock: s = kStepAckAfterBlock; sendAck(); return;
    case kStepAckAfterBlock:
        if (m_kind == TransferKind::BandCheck) {
            runCheckThen(kStepLeaveDone);
        } else {
            s = kStepBlock;
            nextReadBlock();
        }
        return;
    case kStepLeaveDone: leaveDone(); return;
    default: endTransfer(false); return;
    }
}

void TransferMachine::leaveDone() {
    if (m_verifying) return finishVerify();
    if (m_kind == TransferKind::WriteAll && m_verifyAfterWrite) return startVerify();
    endTransfer(true);
}

void TransferMachine::startVerify() {
    // The radio left programming after the write: the read-back starts over
    // with PROGRAM on the same port, as a read-all into the scratch image.
    m_verifying = true;
    beginKind(TransferKind::ReadAll);
    m_readBack.fill(0xFF);
    m_d.host.verifying();
    m_d.host.progress(0);
    sendProgram();
}

void TransferMachine::finishVerify() {
    const int at = firstDifference(m_d.image, m_readBack);
    m_result.verifyMismatchAddress = at;
    if (at >= 0) {
        queueMessage(MessageId::VerifyMismatch, {addressText(at)});
        endTransfer(false);
        return;
    }
    m_result.verified = true;
    endTransfer(true);
}

void TransferMachine::runCheckThen(std::int16_t passStep) {
    switch (identificationCheck()) {
    case Check::Pass:
        if (passStep == kStepLeaveDone) {
            sendLeave(kStepLeaveDone);
        } else {
            step() = passStep;
            if (m_kind == TransferKind::WriteAll) nextWriteBlock();
            else nextReadBlock();
        }
        return;
    case Check::Fail: sendLeave(kStepLeaveFailed); return;
    case Check::Asked: return; // the answer sends leave programming
    }
}

TransferMachine::Check TransferMachine::identificationCheck() {
    const std::string& program = m_d.session.paths.programVersion;
    const bool model = cleanCode(m_radioModelCode) == cleanCode(std::string(kModelCode));
    const bool band = m_kind != TransferKind::WriteAll || bandTextOf(m_radioBandCode) == m_d.session.ws.band.text;
    const bool version = isCompatible(m_d.session.versions, program, m_radioFirmware);
    if (model && band && version) return Check::Pass;
    if (!model) {
        queueMessage(MessageId::WrongModel);
        return Check::Fail;
    }
    if (!version) {
        ask(Question::Version, Prompt{MessageId::IncompatibleVersion, Icon::Question, Buttons::YesNo,
                                      {m_radioFirmware, "0", program}});
        return Check::Asked;
    }
    queueMessage(MessageId::WrongBand);
    return Check::Fail;
}

// --- reply timeout -------------------------------------------------------------

void TransferMachine::onTimeout() {
    if (!busy() || m_ending || questionOpen()) return;
    m_d.timer.stop();
    if (m_kind == TransferKind::PortSearch) {
        searchTimeout();
        return;
    }
    const std::int16_t s = step();
    if (s == kStepLeaveDone) return leaveDone();
    if (s == kStepLeaveFailed) return endTransfer(false);
    switch (m_kind) {
    case TransferKind::ReadAll:
    case TransferKind::WriteAll:
        switch (s) {
        case kStepProgram:
            if (m_programRetries == 0) {
                m_programRetries = 1;
                sendProgram();
            } else {
                startSearch();
            }
            return;
        case kStepIdent:
            if (m_identRetries == 0) {
                m_identRetries = 1;
                sendIdentRequest();
            } else {
                m_identRetries = 0;
                startSearch();
            }
            return;
        case kStepAckAfterIdent:
        case kStepAckAfterBlock: advance(); return;
        case kStepBlock:
        case kStepBandAck:
        case kStepBandRead: retryQuestionA(); return;
        default: endTransfer(false); return;
        }
    case TransferKind::ReadInformation:
        if (s == kStepProgram) return advance();
        if (s >= kStepIdent && s <= kStepAckAfterBlock)
            return ask(Question::RetryB, Prompt{MessageId::NoAnswer, Icon::Question, Buttons::RetryCancel});
        return endTransfer(false);
    case TransferKind::BandCheck:
        if (s >= kStepProgram && s <= kStepAckAfterBlock)
            return ask(Question::RetryB, Prompt{MessageId::NoAnswer, Icon::Question, Buttons::RetryCancel});
        return endTransfer(false);
    default: endTransfer(false); return;
    }
}

void TransferMachine::retryQuestionA() {
    ask(Question::RetryA, Prompt{MessageId::NoAnswer, Icon::Question, Buttons::OkCancel});
}

void TransferMachine::restartAfterRetryA() {
    m_programRetries = m_identRetries = 0;
    // After a port search the open port is the last combination tried (or
    // none): start again on the port of the settings.
    PortFailure why;
    if (!m_d.line.open(m_settings, why)) {
        m_result.portError = why;
        queueMessage(MessageId::PortError);
        endTransfer(false);
        return;
    }
    m_d.line.setReceiveThreshold(1);
    // A write-all starts again at its first block: 0x0000-0x000F are not
    // part of the written image.
    m_address = m_firstBlock - m_blockLength;
    m_lastPercent = 0;
    m_d.host.progress(0);
    sendProgram();
}

// --- port search -----------------------------------------------------------------

void TransferMachine::startSearch() {
    if (!m_searchEnabled) {
        retryQuestionA();
        return;
    }
    m_interrupted = m_kind;
    m_kind = TransferKind::PortSearch;
    m_haveOtherModel = false;
    m_d.host.searching(true);
    m_d.line.close();
    m_candidates = m_d.line.portNumbers();
    if (m_candidates.size() > kMaxSearchPorts) m_candidates.resize(kMaxSearchPorts);
    m_combination = 0;
    tryCombination();
}

void TransferMachine::tryCombination() {
    const std::size_t total = m_candidates.size() * kCombinationsPerPort;
    while (m_combination < total) {
        const std::size_t within = m_combination % kCombinationsPerPort;
        m_combo = SerialSettings{m_candidates[m_combination / kCombinationsPerPort],
                                 static_cast<std::int16_t>(within % 4), static_cast<std::int16_t>(1 + within / 4), {}};
        PortFailure why;
        if (m_d.line.open(m_combo, why)) {
            m_programRetries = 0;
            m_d.line.setReceiveThreshold(1);
            sendProgram();
            return;
        }
        // A port that does not open is skipped whole.
        m_combination = (m_combination / kCombinationsPerPort + 1) * kCombinationsPerPort;
    }
    searchExhausted();
}

void TransferMachine::nextCombination() {
    m_d.line.close();
    ++m_combination;
    tryCombination();
}

void TransferMachine::searchTimeout() {
    if (m_readStep == kStepProgram) {
        if (++m_programRetries >= kSearchProgramTries) nextCombination();
        else sendProgram();
        return;
    }
    nextCombination();
}

void TransferMachine::advanceSearch(const frames::Reply& reply, std::span<const std::uint8_t> raw) {
    if (m_readStep == kStepProgram && reply.kind == frames::ReplyKind::Ack) {
        m_d.timer.stop();
        m_readStep = kStepIdent;
        sendIdentRequest();
    } else if (m_readStep == kStepIdent && reply.kind == frames::ReplyKind::Identification) {
        m_d.timer.stop();
        m_radioModelCode = reply.modelCode;
        m_radioFirmware = reply.firmwareVersion;
        std::copy(raw.begin(), raw.end(), target().begin() + kIdentAddress);
        m_readStep = kStepAckAfterIdent;
        sendAck();
    } else if (m_readStep == kStepAckAfterIdent && reply.kind == frames::ReplyKind::Ack) {
        m_d.timer.stop();
        if (cleanCode(m_radioModelCode) == cleanCode(std::string(kModelCode))) {
            handBack(m_combo);
            return;
        }
        if (!m_haveOtherModel) {
            m_haveOtherModel = true;
            m_otherModel = m_combo;
        }
        nextCombination();
    }
}

void TransferMachine::handBack(const SerialSettings& found) {
    m_kind = m_interrupted;
    m_settings = found;
    m_d.host.serialSettingsFound(found);
    m_d.host.searching(false);
    m_programRetries = m_identRetries = 0;
    if (m_kind == TransferKind::WriteAll) {
        // The band is read on this radio before it is compared.
        m_writeStep = kStepBandAck;
    } else {
        m_readStep = kStepAckAfterIdent;
    }
    advance();
}

void TransferMachine::searchExhausted() {
    m_kind = m_interrupted;
    m_d.host.searching(false);
    if (!m_haveOtherModel) {
        retryQuestionA();
        return;
    }
    m_settings = m_otherModel;
    m_d.host.serialSettingsFound(m_settings);
    m_programRetries = m_identRetries = 0;
    PortFailure why;
    if (!m_d.line.open(m_settings, why)) {
        retryQuestionA();
        return;
    }
    m_d.line.setReceiveThreshold(1);
    sendProgram();
}

// --- questions -------------------------------------------------------------------

void TransferMachine::ask(Question q, Prompt prompt) {
    m_d.timer.stop();
    m_question = q;
    m_d.asker.ask(prompt);
}

void TransferMachine::queueMessage(MessageId id, std::vector<std::string> args) {
    if (m_pendingIds.size() >= MessageQueue::kCapacity) return;
    m_pendingIds.push_back(id);
    m_pending.add(messageText(id, m_d.session.language.current, args));
    m_pendingArgs.push_back(std::move(args));
}

void TransferMachine::answer(Answer a) {
    const Question q = m_question;
    if (q == Question::None) return;
    m_question = Question::None;
    // Whatever arrived while the question was open is stale.
    if (m_d.line.isOpen()) m_d.line.clear();
    switch (q) {
    case Question::Confirm:
        if (a != Answer::Ok && a != Answer::Yes) {
            m_d.line.close();
            m_result.outcome = TransferOutcome::Cancelled;
            finish();
            return;
        }
        m_d.ops.blank(m_d.image);
        if (m_kind == TransferKind::WriteAll) m_d.ops.pack(m_d.image, m_d.session, m_radioBandCode);
        m_d.host.transferRunning(m_kind);
        sendProgram();
        return;
    case Question::RetryA:
        if (a == Answer::Ok || a == Answer::Retry || a == Answer::Yes) restartAfterRetryA();
        else endTransfer(false);
        return;
    case Question::RetryB:
        if (a == Answer::Ok || a == Answer::Retry || a == Answer::Yes) {
            // The block that was pending is asked for again.
            if (m_kind == TransferKind::ReadInformation && step() == kStepBlock) m_address -= m_blockLength;
            sendProgram();
        } else {
            endTransfer(false);
        }
        return;
    case Question::Version:
        if (a == Answer::Yes) m_result.startProgramFor = m_radioFirmware;
        sendLeave(kStepLeaveFailed);
        return;
    case Question::BandAdopt:
        if (a == Answer::Yes) {
            m_d.session.ws.band = bandOfIndex(m_radioBandCode);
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

void TransferMachine::cancel() {
    if (!busy() || m_ending || questionOpen()) return;
    if (m_kind == TransferKind::PortSearch) {
        m_kind = m_interrupted;
        m_d.host.searching(false);
    }
    endTransfer(false);
}

// --- ending ------------------------------------------------------------------------

void TransferMachine::endTransfer(bool success) {
    if (m_verifying) {
        // The read-back belongs to the write-all: it ends as one.
        m_verifying = false;
        m_kind = TransferKind::WriteAll;
    }
    m_ending = true;
    m_success = success;
    m_endStage = 0;
    m_shown = 0;
    m_result.outcome = success ? TransferOutcome::Completed : TransferOutcome::Failed;
    m_result.messages = m_pendingIds;
    m_d.host.transferEnding(m_kind);
    m_d.timer.stop();
    m_d.line.close();
    continueEnding();
}

void TransferMachine::continueEnding() {
    if (m_endStage == 0) {
        if (m_shown < m_pendingIds.size()) {
            const std::size_t i = m_shown++;
            ask(Question::Message, Prompt{m_pendingIds[i], Icon::Warning, Buttons::Ok, m_pendingArgs[i]});
            return;
        }
        m_endStage = 1;
    }
    if (m_endStage == 1) {
        m_endStage = 2;
        if (m_success) {
            Session& s = m_d.session;
            switch (m_kind) {
            case TransferKind::ReadAll: {
                if (!m_readKeepsDocument) {
                    m_d.host.documentWillChange();
                    m_d.ops.unpack(m_d.image, s);
                    s.ws.makeUntitled();
                    m_result.documentReplaced = true;
                }
                const std::uint8_t band = m_d.image[kBandAddress];
                m_radioBandCode = band <= 1 ? band : 0;
                ask(Question::Closing, Prompt{MessageId::ReadDone, Icon::Information, Buttons::Ok});
                return;
            }
            case TransferKind::WriteAll:
                ask(Question::Closing, Prompt{MessageId::WriteDone, Icon::Information, Buttons::Ok});
                return;
            case TransferKind::ReadInformation:
                m_d.ops.decodeInformation(m_d.image, m_d.information);
                m_d.information.FirmwareVersion = m_thisFirmware;
                m_d.information.RadioType = m_thisModel;
                m_d.information.valid = true;
                break;
            case TransferKind::BandCheck:
                if (bandTextOf(m_radioBandCode) != s.ws.band.text) {
                    ask(Question::BandAdopt, Prompt{MessageId::BandDiffers, Icon::Question, Buttons::YesNo});
                    return;
                }
                break;
            default: break;
            }
        }
    } else if (m_endStage == 2 && m_success && m_result.verified) {
        m_endStage = 3;
        ask(Question::Closing, Prompt{MessageId::VerifyDone, Icon::Information, Buttons::Ok});
        return;
    }
    finish();
}

void TransferMachine::finish() {
    m_d.timer.stop();
    if (m_d.line.isOpen()) m_d.line.close();
    m_kind = TransferKind::Idle;
    m_readStep = m_writeStep = 0;
    m_ending = false;
    m_verifying = false;
    m_question = Question::None;
    const TransferResult result = m_result;
    m_d.host.transferFinished(result);
}

} // namespace zt::link
