/*
 * Runs the part of a transfer job that every job shares: entering programming, identification, an
 * optional serial-number read, and leaving. After that it hands each further step to the
 * subclass's advance() and noReply(). replied() and timedOut() dispatch on m_step, which every
 * send sets to the reply now awaited. Block walking keeps m_address one block behind the next
 * block, either stepping by the block length towards the end address or taking the next entry of
 * the chosen list. Retries, progress and the identification check live here, so the concrete jobs
 * only choose what goes out next.
 */
#include "link/transfer_job.h"

#include "image/image_map.h"
#include "image/information_block.h"

#include <algorithm>

namespace zt::link {

// Rounds half to even. For example, 1 of 8 gives 100/8 = 12 remainder 4, so twiceRest 8 equals the
// end and even 12 stays. 3 of 8 gives 37 remainder 4, and odd 37 becomes 38.
int progressPercent(int address, int endAddress) {
    if (endAddress <= 0) return 0;
    const std::int32_t scaled = static_cast<std::int32_t>(address) * 100;
    std::int32_t q = scaled / endAddress;
    const std::int32_t twiceRest = (scaled % endAddress) * 2;
    if (twiceRest > endAddress || (twiceRest == endAddress && (q & 1))) ++q;
    return q;
}

TransferJob::TransferJob(TransferContext& ctx, Exchange& exchange, TransferKind kind, image::RadioImage& target)
    : m_ctx(ctx), m_x(exchange), m_kind(kind), m_target(target) {}

void TransferJob::setRegion(int first, int blockLength, int end) {
    m_firstBlock = first;
    m_blockLength = blockLength;
    m_endAddress = end;
    // One block before the first, so the first advanceToNextBlock lands on `first`. For a
    // write-all that is 0x0010 - 16 = 0, then 0x0010.
    m_address = first - blockLength;
}

// --- how a job starts, and starts again -------------------------------------

JobOutcome TransferJob::start() {
    m_address = m_firstBlock - m_blockLength;
    m_chosenAt = 0;
    m_programRetries = m_identRetries = 0;
    m_lastPercent = 0;
    return enterProgramming();
}

JobOutcome TransferJob::restart() {
    m_programRetries = m_identRetries = 0;
    // A write-all starts again at its first block: 0x0000-0x000F are not
    // part of the written image.
    m_address = m_firstBlock - m_blockLength;
    m_chosenAt = 0;
    m_lastPercent = 0;
    m_ctx.host.progress(0);
    return enterProgramming();
}

// Keeps the address, the chosen index and the retry counters, so after the identification the walk
// goes on from the next block.
JobOutcome TransferJob::resume() { return enterProgramming(); }

JobOutcome TransferJob::programAgain() {
    m_programRetries = m_identRetries = 0;
    return enterProgramming();
}

JobOutcome TransferJob::radioFound() {
    m_programRetries = m_identRetries = 0;
    // Runs the AwaitIdentAck branch with an empty input, which leads either to the serial read or
    // to the subclass's first step.
    m_step = Step::AwaitIdentAck;
    return replied(Received{});
}

JobOutcome TransferJob::leaveRefused() { return leave(Step::LeaveRefused); }

JobOutcome TransferJob::enterProgramming() {
    m_step = Step::AwaitProgramAck;
    m_x.sendProgram();
    return JobOutcome::Waiting;
}

JobOutcome TransferJob::leave(Step step) {
    m_step = step;
    m_x.sendLeave();
    return JobOutcome::Waiting;
}

// --- the inputs ---------------------------------------------------------------

JobOutcome TransferJob::replied(const Received& received) {
    switch (m_step) {
    case Step::AwaitProgramAck:
        m_step = Step::AwaitIdentification;
        m_x.sendIdentRequest();
        return JobOutcome::Waiting;
    case Step::AwaitIdentification: {
        const frames::Reply& reply = received.reply;
        // The model and firmware are recorded for every job; only jobs that keep the
        // identification also make them the radio's and copy the raw bytes into the image.
        m_ctx.thisModel = reply.modelCode;
        m_ctx.thisFirmware = reply.firmwareVersion;
        if (keepsIdentification()) {
            m_ctx.radioModelCode = reply.modelCode;
            m_ctx.radioFirmware = reply.firmwareVersion;
            std::copy(received.bytes.begin(), received.bytes.end(), m_target.begin() + image::kIdentity);
        }
        return acknowledge(Step::AwaitIdentAck);
    }
    case Step::AwaitIdentAck:
        if (!readsSerial()) return advance(received);
        // One block, no acknowledge after it: which radio this is.
        m_step = Step::AwaitSerial;
        m_x.sendReadBlock(image::kSerialBlock, image::kSerialBlockLength);
        return JobOutcome::Waiting;
    case Step::AwaitSerial: {
        const std::string serial = image::serialNumberText(received.reply.data);
        if (m_expected && serial != *m_expected) {
            m_ctx.otherSerial = serial;
            return JobOutcome::OtherRadio;
        }
        m_ctx.radioSerial = serial;
        // Back at AwaitIdentAck, so advance() takes the subclass's first step as if the
        // acknowledge had just come.
        m_step = Step::AwaitIdentAck;
        return advance(Received{});
    }
    // Any reply to 'E' ends the job; its content is not looked at.
    case Step::LeaveProgramming: return JobOutcome::Done;
    case Step::LeaveRefused: return JobOutcome::Refused;
    default: return advance(received);
    }
}

JobOutcome TransferJob::timedOut() {
    switch (m_step) {
    // A radio that left programming without a word is as good as one that acknowledged.
    case Step::LeaveProgramming: return JobOutcome::Done;
    case Step::LeaveRefused: return JobOutcome::Refused;
    default: return noReply();
    }
}

JobOutcome TransferJob::retryThenLost() {
    if (m_step == Step::AwaitProgramAck) {
        // With the default of 2 tries, the first timeout sends "PROGRAM" again and the second
        // reports the radio lost.
        if (++m_programRetries >= m_programTries) return JobOutcome::RadioLost;
        return enterProgramming();
    }
    // The step stays AwaitIdentification, so a second timeout lands here. The counter is cleared
    // so that a later search can start again with one retry.
    if (m_identRetries > 0) {
        m_identRetries = 0;
        return JobOutcome::RadioLost;
    }
    m_identRetries = 1;
    m_x.sendIdentRequest();
    return JobOutcome::Waiting;
}

// --- blocks -------------------------------------------------------------------

JobOutcome TransferJob::acknowledge(Step next) {
    m_step = next;
    m_x.sendAck();
    return JobOutcome::Waiting;
}

bool TransferJob::advanceToNextBlock() {
    if (m_chosen) {
        // m_chosenAt counts the entries already taken, so it is one past the block now in flight.
        if (m_chosenAt >= m_chosen->size()) return false;
        m_address = (*m_chosen)[m_chosenAt++];
        return true;
    }
    m_address += m_blockLength;
    return m_address < m_endAddress;
}

JobOutcome TransferJob::nextReadBlock() {
    if (!advanceToNextBlock()) return leave(Step::LeaveProgramming);
    m_x.sendReadBlock(static_cast<std::uint16_t>(m_address), static_cast<std::uint8_t>(m_blockLength));
    return JobOutcome::Waiting;
}

JobOutcome TransferJob::nextWriteBlock() {
    if (!advanceToNextBlock()) return leave(Step::LeaveProgramming);
    // Called after the advance, so a chosen block counts as done as soon as it is sent.
    updateProgress();
    if (!m_wroteBlocks) {
        m_wroteBlocks = true;
        m_ctx.host.writeBeginning();
    }
    // A set, so a block sent again after a restart counts once.
    m_writtenBlocks.insert(m_address);
    m_x.sendWriteBlock(static_cast<std::uint16_t>(m_address),
                       std::span<const std::uint8_t>(m_target).subspan(m_address, m_blockLength));
    return JobOutcome::Waiting;
}

void TransferJob::storeBlock(const frames::Reply& reply) {
    std::copy(reply.data.begin(), reply.data.end(), m_target.begin() + m_address);
}

void TransferJob::storeBand(const frames::Reply& reply) {
    // The band code's offset within the band block picks the byte out of the reply data.
    m_ctx.radioBandCode = reply.data[image::kBandCode - image::kBandBlock];
    m_ctx.thisBandCode = m_ctx.radioBandCode;
}

void TransferJob::updateProgress() {
    // Chosen blocks count as done when sent (written) or stored (read).
    const int percent = m_chosen ? progressPercent(static_cast<int>(m_chosenAt), static_cast<int>(m_chosen->size()))
                                 : progressPercent(m_address, m_endAddress);
    // Only a rise of a whole percent is reported, so a restart must reset m_lastPercent for small
    // values to show again.
    if (percent - m_lastPercent >= 1) {
        m_lastPercent = percent;
        m_ctx.host.progress(percent);
    }
}

std::optional<JobOutcome> TransferJob::refuseUnlessIdentified() {
    switch (checkIdentification(m_ctx, m_kind)) {
    case Refusal::None: return std::nullopt;
    case Refusal::Model: m_ctx.queue(MessageId::WrongModel); break;
    // Programming is not left here: the machine asks first, then calls leaveRefused().
    case Refusal::Version: return JobOutcome::AskVersion;
    case Refusal::Band: m_ctx.queue(MessageId::WrongBand); break;
    }
    return leave(Step::LeaveRefused);
}

} // namespace zt::link
