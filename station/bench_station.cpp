/*
 * Drives one bench port through each radio's life as a chain of probes and transfer jobs, and
 * turns a finished radio's record into the words its tile shows. BenchStation moves on only from
 * onBytes and onTimeout: a probe of program, ident and leave requests finds a radio, then startJob
 * runs one TransferJob per step, and act routes each outcome to jobDone, a retry, fail or
 * endRadio. All stations of a run share one BenchRun, which packs the image written, hands out
 * unit lines, counts radios begun and ended, and keeps the serials claimed and done by tick. Every
 * path that ends a radio goes through endRadio, which releases the claim, sets the image pointers,
 * tells the run and the listener, then stops or waits in Unplug. A stop asked during an input is
 * held back by m_inputDepth and carried out when the outermost input returns.
 */
#include "station/bench_station.h"

#include "base/text_parsing.h"
#include "document/workspace.h"
#include "history/history_entry.h"
#include "image/information_block.h"
#include "link/transfer_machine.h"
#include "settings/local_information.h"

#include <utility>

namespace zt::link {
namespace {

/// As after a verify's write: a radio may restart after it leaves programming.
constexpr int kProgramTriesAfterWrite = 4;

// Indexed by the BenchStep value in benchStepCaption, so the order must follow the enum: Waiting,
// Identifying, BackingUp, Writing, Verifying, Unplug, Stopped.
constexpr Caption kStepCaptions[] = {
    {"Waiting for a radio", "等待对讲机"},
    {"Identifying", "正在识别"},
    {"Backing up", "正在备份"},
    {"Writing", "正在写入"},
    {"Verifying", "正在校验"},
    {"Done — unplug", "完成 — 请拔下"},
    {"Stopped", "已停止"},
};

constexpr Caption kNotInList{"Not in the unit list.", "不在单元列表中。"};
// %1 is filled with the radio's own serial by benchReason.
constexpr Caption kOnTwoPorts{"A radio with the serial number %1 is on another port of the bench already.",
                              "序列号为 %1 的对讲机已在工作台的另一个端口上。"};
constexpr Caption kAlreadyDone{"Already done with this file.", "已用此文件写入过。"};
// %1 is filled with writeProgress, the furthest percent the write reached.
constexpr Caption kHalfWritten{"Half-written: the write stopped at %1%.", "写入了一半：写入停在 %1%。"};
constexpr Caption kEndFailed{"Failed: %1", "失败：%1"};
constexpr Caption kEndHalfWritten{"Half-written: write it again", "写入了一半：请重新写入"};
constexpr Caption kEndSkipped{"Skipped: %1", "跳过：%1"};

// Any step other than writing and verifying, identification included, is worded as a read.
MessageId otherRadioMessage(BenchStep step) {
    switch (step) {
    case BenchStep::Writing: return MessageId::OtherRadioWrite;
    case BenchStep::Verifying: return MessageId::OtherRadioVerify;
    default: return MessageId::OtherRadioRead;
    }
}

/// A serial number as a message names it.
std::string serialShown(const std::string& serial, Language language) {
    // A serial the information read did not get is shown as the NoSerialNumber message, not as
    // nothing.
    return serial.empty() ? messageText(MessageId::NoSerialNumber, language) : serial;
}

// Unlike otherRadioMessage, identification has its own lost-line message here.
MessageId lineLostMessage(BenchStep step) {
    switch (step) {
    case BenchStep::Writing: return MessageId::LineLostWrite;
    case BenchStep::Verifying: return MessageId::LineLostVerify;
    case BenchStep::Identifying: return MessageId::LineLostInformation;
    default: return MessageId::LineLostRead;
    }
}

} // namespace

// step must be one of the seven enumerators; the array is not bounds-checked.
const Caption& benchStepCaption(BenchStep step) { return kStepCaptions[static_cast<int>(step)]; }

std::string benchResultText(BenchResult result) {
    switch (result) {
    case BenchResult::Done: return "done";
    case BenchResult::Failed: return "failed";
    case BenchResult::Skipped: return "skipped";
    }
    // Reached only with a value outside the three enumerators, which is then worded as failed.
    return "failed";
}

// Done gives an empty text and Skipped always gives the already-done text, whatever its failure
// field holds; every other result is worded by its failure.
std::string benchReason(const BenchRadio& r, Language language) {
    if (r.result == BenchResult::Done) return {};
    if (r.result == BenchResult::Skipped) return kAlreadyDone.pick(language);
    std::string reason;
    switch (r.failure) {
    case BenchFailure::None:
    // None shares the no-answer text with NoAnswer, filled with the radio's port.
    case BenchFailure::NoAnswer: reason = messageText(MessageId::NoAnswerOnPort, language, {r.port, "1"}); break;
    case BenchFailure::WrongModel: reason = messageText(MessageId::WrongModel, language); break;
    case BenchFailure::WrongVersion: reason = messageText(MessageId::WrongVersion, language); break;
    case BenchFailure::WrongBand: reason = messageText(MessageId::WrongBand, language); break;
    case BenchFailure::VerifyMismatch:
        // The address is the first differing position found by firstDifference in jobDone.
        reason = messageText(MessageId::VerifyMismatch, language, {addressText(r.mismatchAddress)});
        break;
    case BenchFailure::LineLost: reason = messageText(lineLostMessage(r.failedIn), language); break;
    case BenchFailure::NotInList: reason = kNotInList.pick(language); break;
    case BenchFailure::OnTwoPorts: reason = fillCaption(kOnTwoPorts, language, {r.serial}); break;
    case BenchFailure::Stopped: reason = messageText(MessageId::TransferCancelled, language); break;
    case BenchFailure::OtherRadio:
        // Both serials pass through serialShown, so an empty one still reads as a word.
        reason = messageText(otherRadioMessage(r.failedIn), language,
                             {serialShown(r.serial, language), serialShown(r.otherSerial, language)});
        // The message says it already.
        return reason;
    }
    // A failed radio that got a block but never reached the verify gets a prefix: writeProgress 37
    // and a lost line read "Half-written: the write stopped at 37%." followed by the lost-line
    // text.
    if (r.halfWritten())
        reason =
            fillCaption(kHalfWritten, language, {std::to_string(r.writeProgress.value_or(0))}) + " " + reason;
    return reason;
}

// A half-written failure shows only the rewrite prompt, without its reason; other failures wrap
// benchReason.
std::string benchEndText(const BenchRadio& r, Language language) {
    switch (r.result) {
    case BenchResult::Done: return benchStepCaption(BenchStep::Unplug).pick(language);
    case BenchResult::Skipped: return fillCaption(kEndSkipped, language, {benchReason(r, language)});
    case BenchResult::Failed: break;
    }
    if (r.halfWritten()) return kEndHalfWritten.pick(language);
    return fillCaption(kEndFailed, language, {benchReason(r, language)});
}

// --- the run ---------------------------------------------------------------------

BenchRun::BenchRun(const Session& session, std::optional<UnitList> units, bool backup)
    : m_units(std::move(units)), m_backup(backup) {
    // Only these session fields are copied into the run's own session; its other fields keep their
    // defaults.
    m_session.ws.doc = session.ws.doc;
    m_session.ws.band = session.ws.band;
    m_session.versions = session.versions;
    m_session.paths = session.paths;
    m_session.language = session.language;
}

void BenchRun::pack(image::RadioImage& image, const std::optional<UnitLines>& lines) const {
    // Works on a copy, so one unit's lines never change the document every station shares.
    RadioDocument doc = m_session.ws.doc;
    // Without lines, the file's own local information lines stay.
    if (lines) {
        storeLocalLine(doc.LocalInformation.Line1, lines->line1);
        storeLocalLine(doc.LocalInformation.Line2, lines->line2);
    }
    packModelInfo(doc, m_session.ws.band);
    image::blankImage(image);
    image::packDocument(doc, static_cast<std::int16_t>(m_session.ws.band.index()), image);
}

// 0 can stand for never because tick() pre-increments from 0 and never returns it.
std::uint64_t BenchRun::doneAt(const std::string& serial) const {
    const auto it = m_done.find(serial);
    return it == m_done.end() ? 0 : it->second;
}

bool BenchRun::claim(const std::string& serial) {
    // Radios without a serial cannot be told apart, so they never conflict, and release("") finds
    // nothing to erase.
    if (serial.empty()) return true;
    // insert reports false when another station already holds this serial.
    return m_claimed.insert(serial).second;
}

void BenchRun::release(const std::string& serial) {
    m_claimed.erase(serial);
}

std::optional<UnitLines> BenchRun::takeNextUnit() {
    if (!m_units) return std::nullopt;
    auto lines = m_units->forArrival(m_handedOut);
    // The count advances only when a unit was found.
    if (lines) ++m_handedOut;
    return lines;
}

bool BenchRun::unitsUsedUp() const {
    // Only a list by order runs out; a list by serial never makes the run over.
    return m_units && m_units->by() == UnitList::By::Order && m_handedOut >= m_units->size();
}

// --- the station -------------------------------------------------------------------

BenchStation::BenchStation(Deps deps, SerialSettings settings, std::string port)
    : m_d(deps),
      m_settings(std::move(settings)),
      m_port(std::move(port)),
      m_ctx{deps.line, deps.timer, *this, m_noOps, deps.run.session(), m_scratch, m_scratchInfo},
      m_x(deps.line, deps.timer) {}

BenchStation::~BenchStation() = default;

std::string BenchStation::stateText(Language language) const {
    // The last radio's end text is shown while it is still on the station, or after a stop that
    // left it half-written; otherwise the step caption is shown.
    const bool radioLeft = m_step == BenchStep::Unplug || (m_step == BenchStep::Stopped && m_last && m_last->halfWritten());
    if (radioLeft && m_last) return benchEndText(*m_last, language);
    return benchStepCaption(m_step).pick(language);
}

bool BenchStation::busy() const {
    switch (m_step) {
    case BenchStep::Identifying:
    case BenchStep::BackingUp:
    case BenchStep::Writing:
    case BenchStep::Verifying: return true;
    default: return false;
    }
}

// Each start drops a stop left pending and opens the probe cycle with the program request; its
// answer or timeout carries the probe on.
bool BenchStation::start(PortFailure& why) {
    if (!m_x.open(m_settings, why)) return false;
    m_stopAsked = false;
    setStep(BenchStep::Waiting);
    m_probe = Probe::Program;
    m_x.sendProgram();
    return true;
}

// Every step change resets the percent, so a step started again shows 0 again.
void BenchStation::setStep(BenchStep step) {
    m_step = step;
    m_percent = 0;
    m_d.listener.stepChanged(step);
}

// Called just before the write's first block; from here on, a radio that fails before its verify
// counts as half-written. The listener's copy points at the backup only when the backup went
// through.
void BenchStation::writeBeginning() {
    m_radio.firstBlockSent = true;
    BenchRadio radio = m_radio;
    radio.backup = m_radio.backupCompleted ? &m_backup : nullptr;
    radio.written = &m_written;
    m_d.listener.writeBeginning(radio);
}

void BenchStation::progress(int percent) {
    m_percent = percent;
    // A step started again shows 0 % again; the radio keeps how far it got.
    const auto furthest = [percent](std::optional<int>& kept) { kept = std::max(kept.value_or(0), percent); };
    if (m_step == BenchStep::BackingUp) furthest(m_radio.backupProgress);
    else if (m_step == BenchStep::Writing) furthest(m_radio.writeProgress);
    else if (m_step == BenchStep::Verifying) furthest(m_radio.verifyProgress);
    m_d.listener.progress(percent);
}

// --- inputs ----------------------------------------------------------------------------

void BenchStation::onBytes(std::span<const std::uint8_t> bytes) {
    // A stopped station ignores late bytes and timeouts.
    if (m_step == BenchStep::Stopped) return;
    // The depth marks being inside an input, so a stop() a listener calls from here is only
    // recorded.
    ++m_inputDepth;
    const auto received = m_x.take(bytes);
    // Nothing moves on until the exchange holds a whole reply.
    if (received) {
        // The answer to the leave request sent by fail ends the radio; m_leaving takes precedence
        // over the probe and the job.
        if (m_leaving) {
            m_leaving = false;
            endRadio(BenchResult::Failed);
        } else if (m_probe == Probe::Program) {
            m_probe = Probe::Ident;
            m_x.sendIdentRequest();
        } else if (m_probe == Probe::Ident) {
            m_probe = Probe::Leave;
            m_x.sendLeave();
        } else if (m_probe == Probe::Leave) {
            probeAnswered();
        } else if (m_job) {
            act(m_job->replied(*received));
        }
    }
    // The outermost input carries out a stop asked during it, but not while a leave is awaited:
    // that radio ends first, and endRadio finishes the stop.
    if (--m_inputDepth == 0 && m_stopAsked && !m_leaving) stop();
}

void BenchStation::onTimeout() {
    if (m_step == BenchStep::Stopped) return;
    ++m_inputDepth;
    m_d.timer.stop();
    // A lost line is handled first, since nothing can be asked over it.
    if (m_x.lost()) {
        lineLost();
    } else if (m_leaving) {
        // A radio that left without a word is as good as one that acknowledged.
        m_leaving = false;
        endRadio(BenchResult::Failed);
    } else if (m_probe == Probe::None && m_job == nullptr) {
        // The pause between two probes is over. A radio left on the station
        // is asked for its serial number: another one may have taken its place.
        if (m_step == BenchStep::Unplug) {
            // While an ended radio is still on the station, the pause ends with an information
            // read instead of a probe; actWhileLeft handles its outcome.
            m_infoImage.fill(0xFF);
            startJob(TransferKind::ReadInformation, m_infoImage);
        } else {
            m_probe = Probe::Program;
            m_x.sendProgram();
        }
    } else if (m_probe == Probe::Program) {
        // Not even the program request was answered: no radio is there.
        probeSilent();
    } else if (m_probe == Probe::Ident) {
        // "PROGRAM" was taken: the radio is asked to leave programming again.
        m_probe = Probe::Leave;
        m_x.sendLeave();
    } else if (m_probe == Probe::Leave) {
        // The program request was answered, so a silent leave still counts as a radio found.
        probeAnswered();
    } else if (m_job) {
        // A job's timeout is counted on the exchange before the job decides what follows.
        m_x.noteRetry();
        act(m_job->timedOut());
    }
    if (--m_inputDepth == 0 && m_stopAsked && !m_leaving) stop();
}

// --- probes ----------------------------------------------------------------------------

void BenchStation::scheduleProbe() {
    // Probe None with no job means the next timeout starts the next probe or, in Unplug, the read
    // of the radio left on the station.
    m_probe = Probe::None;
    m_d.timer.start(kProbeInterval);
}

void BenchStation::probeAnswered() {
    // A radio is begun only in Waiting, and only while the run's limit and unit list allow;
    // otherwise the port keeps probing.
    if (m_step == BenchStep::Waiting && m_d.run.mayTakeRadio()) return beginRadio();
    scheduleProbe();
}

void BenchStation::probeSilent() {
    // The radio was taken away: the next one may come.
    if (m_step == BenchStep::Unplug) setStep(BenchStep::Waiting);
    scheduleProbe();
}

// --- one radio -------------------------------------------------------------------------

void BenchStation::beginRadio() {
    // The record starts fresh with this port and start time; radioBegun counts it as under way
    // until radioEnded, so the run's limit holds across stations.
    m_probe = Probe::None;
    m_radio = BenchRadio{};
    m_radio.port = m_port;
    m_radio.startSeconds = m_d.clock.utcSeconds();
    m_d.run.radioBegun();
    m_began = m_d.clock.now();
    m_infoImage.fill(0xFF);
    setStep(BenchStep::Identifying);
    startJob(TransferKind::ReadInformation, m_infoImage);
}

void BenchStation::startJob(TransferKind kind, image::RadioImage& target) {
    startJob(makeJob(kind, m_ctx, m_x, target));
}

void BenchStation::startJob(std::unique_ptr<TransferJob> job) {
    // Messages queued and trouble noted by the previous job are cleared, so act sees only this
    // job's.
    m_ctx.queued.clear();
    m_x.forgetTrouble();
    m_job = std::move(job);
    // Each step gets its own kDefaultRetries.
    m_retriesLeft = kDefaultRetries;
    if (m_step == BenchStep::Verifying) m_job->setProgramTries(kProgramTriesAfterWrite);
    // Every step after the identification is for the radio identified.
    if (m_step == BenchStep::BackingUp || m_step == BenchStep::Writing || m_step == BenchStep::Verifying)
        m_job->expectRadio(m_radio.information.SerialNumber.text());
    act(m_job->start());
}

void BenchStation::act(JobOutcome outcome) {
    // Once a radio has ended, outcomes belong to the serial-number read that watches it leave.
    if (m_step == BenchStep::Unplug) return actWhileLeft(outcome);
    switch (outcome) {
    case JobOutcome::Waiting: return;
    case JobOutcome::Done: return jobDone();
    // A WrongVersion set by AskVersion is kept; otherwise it is WrongModel, turned into WrongBand
    // when the job queued that message.
    case JobOutcome::Refused: {
        // The radio left programming; the reason was queued by the job.
        BenchFailure why = m_radio.failure == BenchFailure::WrongVersion ? BenchFailure::WrongVersion
                                                                          : BenchFailure::WrongModel;
        for (const auto& q : m_ctx.queued)
            if (q.id == MessageId::WrongBand) why = BenchFailure::WrongBand;
        m_radio.failure = why;
        m_radio.failedIn = m_step;
        // endRadio is called directly, not fail: the radio already left programming, so no leave
        // is sent.
        return endRadio(BenchResult::Failed);
    }
    case JobOutcome::AskVersion:
        // Nobody is asked: a radio of another firmware fails.
        m_radio.failure = BenchFailure::WrongVersion;
        // The outcome of leaveRefused comes back through act; a Refused there keeps the
        // WrongVersion set here.
        return act(m_job->leaveRefused());
    case JobOutcome::AskRestart:
    case JobOutcome::AskResume:
    case JobOutcome::RadioLost:
        // Each of these uses one retry of the step; when none are left, the radio fails as not
        // answering.
        if (tryAgain(outcome)) return;
        return fail(BenchFailure::NoAnswer);
    case JobOutcome::OtherRadio:
        // The other radio's serial, when the job saw one, is turned from bytes into UTF-8 text for
        // the message.
        m_radio.otherSerial = bytesAsUtf8(m_ctx.otherSerial.value_or(std::string()));
        return fail(BenchFailure::OtherRadio);
    case JobOutcome::Failed: return fail(BenchFailure::NoAnswer);
    }
}

bool BenchStation::tryAgain(JobOutcome outcome) {
    // No retry without a job to start again.
    if (m_retriesLeft <= 0 || !m_job) return false;
    --m_retriesLeft;
    m_d.line.note("no answer: the step starts again");
    // The information read goes on from the block it waits for; the others
    // start again from their first block, after the serial number.
    act(outcome == JobOutcome::AskResume ? m_job->resume() : m_job->restart());
    return true;
}

void BenchStation::actWhileLeft(JobOutcome outcome) {
    // Waiting: the read is still under way.
    if (outcome == JobOutcome::Waiting) return;
    m_job.reset();
    if (outcome != JobOutcome::Done) {
        // Nobody answers: the radio was taken away.
        setStep(BenchStep::Waiting);
        return scheduleProbe();
    }
    RmgRecord record;
    image::decodeInformationBlock(m_infoImage, record);
    // The same serial, or a run that takes no more radios, keeps the station in Unplug, reading
    // once a pause.
    const std::string serial = history::serialOf(history::informationFields(record));
    if (serial == m_radio.serial || !m_d.run.mayTakeRadio()) return scheduleProbe();
    // Another radio answers at once: it arrived, and is identified already.
    m_radio = BenchRadio{};
    m_radio.port = m_port;
    m_radio.startSeconds = m_d.clock.utcSeconds();
    m_d.run.radioBegun();
    m_began = m_d.clock.now();
    setStep(BenchStep::Identifying);
    identified();
}

void BenchStation::jobDone() {
    switch (m_step) {
    case BenchStep::Identifying: return identified();
    // The listener sees the backup before the write begins; the write then starts at once.
    case BenchStep::BackingUp:
        m_radio.backupCompleted = true;
        m_radio.backupProgress = 100;
        m_radio.backupEndSeconds = m_d.clock.utcSeconds();
        {
            BenchRadio radio = m_radio;
            radio.backup = &m_backup;
            m_d.listener.backupEnded(radio);
        }
        return startWrite();
    case BenchStep::Writing: {
        m_radio.writeProgress = 100;
        // From here the radio no longer counts as half-written.
        m_radio.verifyStarted = true;
        m_radio.blocksWritten = m_job->blocksWritten();
        const auto written = m_job->chosenBlocks();
        setStep(BenchStep::Verifying);
        // A backup equal to the file writes no block, so the backup is the read-back and the
        // recursive call lands in the Verifying case with no job.
        if (m_radio.blocksWritten == 0 && m_radio.backupCompleted) {
            // Nothing differed: the backup just read is the read-back.
            m_readBack = m_backup;
            m_job.reset();
            return jobDone();
        }
        // The backup can stand for the unread blocks only when it completed and the job gave the
        // set of blocks it chose.
        if (m_d.run.verifyWrittenOnly() && m_radio.backupCompleted && written) {
            // The blocks written are read back; the backup stands for the rest.
            m_readBack = m_backup;
            return startJob(makeWrittenBlocksRead(m_ctx, m_x, m_readBack, *written));
        }
        // Otherwise the whole area is read back into a reset image.
        m_readBack.fill(0xFF);
        return startJob(TransferKind::ReadAll, m_readBack);
    }
    case BenchStep::Verifying: {
        m_radio.verifyProgress = 100;
        // A negative result means the images match; any other value is the address the radio fails
        // with.
        const int at = firstDifference(m_written, m_readBack);
        if (at >= 0) {
            m_radio.mismatchAddress = at;
            return fail(BenchFailure::VerifyMismatch);
        }
        // Only a verified radio is marked done, at a new tick, so the already-done rule can skip
        // it when it is plugged in again.
        m_d.run.markDone(m_radio.serial);
        return endRadio(BenchResult::Done);
    }
    default: return;
    }
}

void BenchStation::identified() {
    // The decoded firmware and type are replaced by those the job found in m_ctx during the read.
    image::decodeInformationBlock(m_infoImage, m_radio.information);
    m_radio.information.FirmwareVersion = m_ctx.thisFirmware;
    m_radio.information.RadioType = m_ctx.thisModel;
    m_radio.information.valid = true;
    m_radio.model = m_ctx.thisModel;
    m_radio.firmware = m_ctx.thisFirmware;
    m_radio.serial = history::serialOf(history::informationFields(m_radio.information));

    // Already done with this file in this run, and no other radio on this
    // port since: the same radio was plugged in again (or never taken away).
    const std::uint64_t now = m_d.run.tick();
    // otherSince is the tick of the latest arrival of a different radio here. Radio A arrives at
    // tick 1 and is done at 2; plugged in again at 3, otherSince is 0, below 2, so it is skipped.
    // If B arrives at 4 and A again at 5, otherSince is 4, not below 2, so A is written again.
    const std::uint64_t otherSince = m_lastArrival == m_radio.serial ? m_otherArrivalTick : m_lastArrivalTick;
    if (m_lastArrival != m_radio.serial) m_otherArrivalTick = m_lastArrivalTick;
    m_lastArrival = m_radio.serial;
    m_lastArrivalTick = now;
    const std::uint64_t done = m_d.run.doneAt(m_radio.serial);
    if (done != 0 && otherSince < done) return endRadio(BenchResult::Skipped);
    // m_claimed stays false here, so endRadio releases nothing of the other station's claim.
    if (!m_d.run.claim(m_radio.serial)) return fail(BenchFailure::OnTwoPorts);
    m_claimed = true;

    if (const auto& units = m_d.run.units()) {
        // By serial, the lines follow the serial; by order, each radio taken uses up the next
        // unit, even one that later fails.
        if (units->by() == UnitList::By::Serial) {
            m_radio.lines = units->forSerial(m_radio.serial);
            if (!m_radio.lines) return fail(BenchFailure::NotInList);
        } else {
            m_radio.lines = m_d.run.takeNextUnit();
            if (!m_radio.lines) return fail(BenchFailure::NotInList);
        }
    }
    // Without backups the write follows the identification directly, and the whole file is sent
    // since no backup completed.
    if (!m_d.run.backup()) return startWrite();
    m_radio.backupStarted = true;
    m_radio.backupStartSeconds = m_d.clock.utcSeconds();
    m_backup.fill(0xFF);
    setStep(BenchStep::BackingUp);
    startJob(TransferKind::ReadAll, m_backup);
}

void BenchStation::startWrite() {
    // Whatever this radio was before, it is not done with this file until
    // this write is verified.
    m_d.run.forgetDone(m_radio.serial);
    // Packed for each radio, since each may carry other unit lines.
    m_d.run.pack(m_written, m_radio.lines);
    m_radio.writeStarted = true;
    setStep(BenchStep::Writing);
    auto job = makeJob(TransferKind::WriteAll, m_ctx, m_x, m_written);
    // After a backup of this same radio, only what differs from it is written.
    if (m_radio.backupCompleted && !m_d.run.writeWhole()) job->writeOnlyChangesFrom(m_backup);
    startJob(std::move(job));
}

void BenchStation::fail(BenchFailure failure) {
    m_radio.failure = failure;
    m_radio.failedIn = m_step;
    m_job.reset();
    // A lost line cannot be asked; a radio that never got "PROGRAM" has
    // nothing to leave.
    if (m_x.radioMayBeProgramming() && m_d.line.isOpen()) {
        // The radio then ends in onBytes or onTimeout, on the leave's answer or its silence.
        m_leaving = true;
        m_x.sendLeave();
        return;
    }
    endRadio(BenchResult::Failed);
}

void BenchStation::endRadio(BenchResult result) {
    // The claim is released once, and only when this station made it.
    if (std::exchange(m_claimed, false)) m_d.run.release(m_radio.serial);
    // A radio ended mid-write keeps the count of blocks its job sent.
    if (m_step == BenchStep::Writing && m_job) m_radio.blocksWritten = m_job->blocksWritten();
    m_job.reset();
    m_radio.result = result;
    // The band code the job found is recorded only for radios that reached the write.
    if (m_step == BenchStep::Writing || m_step == BenchStep::Verifying) m_radio.band = m_ctx.radioBandCode;
    m_radio.endSeconds = m_d.clock.utcSeconds();
    m_radio.seconds = std::chrono::duration<double>(m_d.clock.now() - m_began).count();
    // Set just before radioEnded, so the listener sees each image the radio reached and none it
    // did not.
    m_radio.backup = m_radio.backupStarted ? &m_backup : nullptr;
    m_radio.written = m_radio.writeStarted ? &m_written : nullptr;
    m_radio.readBack = m_radio.verifyStarted ? &m_readBack : nullptr;
    m_last = m_radio;
    m_d.run.radioEnded(result);
    m_d.listener.radioEnded(m_radio);
    // A lost line or a pending stop closes the station instead of waiting in Unplug.
    if (m_radio.failure == BenchFailure::LineLost || m_stopAsked) return finishStop();
    setStep(BenchStep::Unplug);
    scheduleProbe();
}

void BenchStation::lineLost() {
    // A radio on the station, or one being asked to leave, ends as failed with the lost line, and
    // endRadio then finishes the stop; otherwise the station stops at once.
    if (busy() || m_leaving) {
        m_leaving = false;
        m_radio.failure = BenchFailure::LineLost;
        m_radio.failedIn = m_step;
        return endRadio(BenchResult::Failed);
    }
    finishStop();
}

void BenchStation::stop() {
    if (m_step == BenchStep::Stopped) return;
    m_stopAsked = true;
    // Inside an input, or while a leave is awaited, the stop is only recorded; the input's end or
    // endRadio carries it out.
    if (m_inputDepth > 0 || m_leaving) return;
    // A radio under way ends as stopped; the station stops when it has ended.
    if (busy()) return fail(BenchFailure::Stopped);
    // A probe or job may have put the radio into programming, so a leave is sent before the port
    // closes, without waiting for its answer.
    if ((m_probe != Probe::None || m_job) && m_x.radioMayBeProgramming() && m_d.line.isOpen()) m_x.sendLeave();
    finishStop();
}

void BenchStation::finishStop() {
    // The timer, job and probe are cleared before the port closes, and m_stopAsked is reset so a
    // later start() has no stop pending.
    m_d.timer.stop();
    m_job.reset();
    m_probe = Probe::None;
    m_x.close();
    m_stopAsked = false;
    setStep(BenchStep::Stopped);
    m_d.listener.stopped();
}

} // namespace zt::link
