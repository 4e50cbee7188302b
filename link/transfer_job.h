#pragma once
// The sequence of one job on the wire: read all, write all, the information
// read and the band check (a verify after a write is a read-all into a
// scratch image). Every job enters programming the same way,
//
//   "PROGRAM" -> 06,  02 -> identification,  06 -> 06
//
// goes its own way from there, and ends with 'E' -> 06. A job only decides
// what to send next and what a missing reply means; the transfer machine
// around it asks the questions, runs the port search and ends the transfer.
#include "link/exchange.h"
#include "link/transfer_context.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace zt::link {

/// What the job awaits: named for the reply that moves it on.
enum class Step {
    AwaitProgramAck,     ///< "PROGRAM" sent
    AwaitIdentification, ///< identification request sent
    AwaitIdentAck,       ///< acknowledge after the identification sent
    AwaitSerial,         ///< the block holding the serial number asked for
    AwaitBandReply,      ///< band block asked for
    AwaitBandAck,        ///< acknowledge after the band block sent
    AwaitBlock,          ///< a block asked for
    AwaitBlockAck,       ///< acknowledge after a block sent
    AwaitWriteAck,       ///< a block written
    LeaveProgramming,    ///< 'E' sent, the job went through
    LeaveRefused,        ///< 'E' sent after the radio was refused
};

/// What the machine is to do after a job took an input.
enum class JobOutcome {
    Waiting,     ///< a frame is out and its reply awaited
    Done,        ///< the radio left programming after the job went through
    Refused,     ///< the radio left programming after it was refused
    AskVersion,  ///< the firmware is not in the version table: ask, then leaveRefused()
    AskRestart,  ///< no reply: may the job start again from its first block?
    AskResume,   ///< no reply: may the job go on from where it stopped?
    RadioLost,   ///< no reply to "PROGRAM" or the identification: search the ports
    OtherRadio,  ///< started again, the job met another radio than the one it is for
    Failed,      ///< the job was at a step it does not have
};

/// Whole percent of a transfer, rounded half to even, in 32 bits.
int progressPercent(int address, int endAddress);

class TransferJob {
public:
    TransferJob(TransferContext& ctx, Exchange& exchange, TransferKind kind, image::RadioImage& target);
    virtual ~TransferJob() = default;
    TransferJob(const TransferJob&) = delete;
    TransferJob& operator=(const TransferJob&) = delete;

    TransferKind kind() const { return m_kind; }
    Step step() const { return m_step; }
    /// Where the blocks read go: the image, or a verify's scratch image.
    image::RadioImage& target() { return m_target; }
    /// How often "PROGRAM" goes out before the radio counts as lost (2).
    void setProgramTries(int tries) { m_programTries = tries; }
    /// From now on the job is for the radio with this serial number (raw, as
    /// serialNumberText gives it): after the identification it reads the
    /// serial number and ends with OtherRadio when another one answers.
    void expectRadio(std::string serial) { m_expected = std::move(serial); }
    /// The job reads the radio's serial number after the identification
    /// (a read whose radio is written next).
    void readSerialToo() { m_learnSerial = true; }
    const std::optional<std::string>& expectedRadio() const { return m_expected; }
    /// A block of this job went into the radio: the radio has changed.
    bool wroteBlocks() const { return m_wroteBlocks; }
    /// Only these blocks (their start addresses in address order, each of the
    /// job's block length) instead of every block of the job's region;
    /// progress counts them. A start or restart goes through them from the first.
    void chooseBlocks(std::vector<std::uint16_t> blocks) {
        m_chosen = std::move(blocks);
        m_chosenAt = 0;
    }
    const std::optional<std::vector<std::uint16_t>>& chosenBlocks() const { return m_chosen; }
    /// How many different blocks went into the radio in this job.
    int blocksWritten() const { return static_cast<int>(m_writtenBlocks.size()); }
    /// A write sends only the blocks that differ from `held`, what this radio
    /// holds now (it must outlive the job).
    void writeOnlyChangesFrom(const image::RadioImage& held) { m_held = &held; }

    /// From "PROGRAM", the first block next, progress from 0.
    JobOutcome start();
    /// "Check Connection" answered OK: start again from the first block.
    JobOutcome restart();
    /// "Check Connection" answered Retry: "PROGRAM", then on from where it stopped.
    virtual JobOutcome resume();
    /// "PROGRAM" on a port the search settled on.
    JobOutcome programAgain();
    /// The port search found this model: on as if the acknowledge after the
    /// identification had arrived.
    JobOutcome radioFound();
    /// Leave programming after a refusal (the version question was answered).
    JobOutcome leaveRefused();

    JobOutcome replied(const Received& received);
    JobOutcome timedOut();

protected:
    // A job's own steps after the identification.
    virtual JobOutcome advance(const Received& received) = 0;
    virtual JobOutcome noReply() = 0;
    /// Whether the identification becomes the radio's (all but the information read).
    virtual bool keepsIdentification() const { return true; }
    /// Whether the job reads the radio's serial number after the
    /// identification: a write always does, every job that expects a radio.
    virtual bool readsSerial() const { return m_expected.has_value() || m_learnSerial; }

    /// The block region: first block, block length, end (exclusive).
    void setRegion(int first, int blockLength, int end);
    /// The start of the next block to ask for or write; false after the last.
    bool advanceToNextBlock();
    JobOutcome enterProgramming();
    JobOutcome leave(Step step);
    /// The acknowledge of what just arrived, then await `next`.
    JobOutcome acknowledge(Step next);
    /// The next block asked for, or leave programming after the last.
    JobOutcome nextReadBlock();
    /// The next block written, or leave programming after the last.
    JobOutcome nextWriteBlock();
    /// The block that arrived, into the target.
    void storeBlock(const frames::Reply& reply);
    /// The band code the radio holds, from its band block.
    void storeBand(const frames::Reply& reply);
    void updateProgress();
    /// A timeout of "PROGRAM" sends it again up to its number of tries, the
    /// first timeout of the identification sends that again; the next one
    /// sends the machine searching.
    JobOutcome retryThenLost();
    /// The identification check; nothing when it passes, else what follows
    /// a refusal (its message is queued and the radio leaves programming, or
    /// the version question comes first).
    std::optional<JobOutcome> refuseUnlessIdentified();

    const image::RadioImage* heldImage() const { return m_held; }

    TransferContext& m_ctx;
    Exchange& m_x;
    Step m_step = Step::AwaitProgramAck;
    int m_address = 0;
    int m_blockLength = 0;

private:
    TransferKind m_kind;
    image::RadioImage& m_target;
    int m_firstBlock = 0;
    int m_endAddress = 0;
    int m_programTries = 2;
    int m_programRetries = 0;
    int m_identRetries = 0;
    int m_lastPercent = 0;
    std::optional<std::string> m_expected;
    bool m_learnSerial = false;
    bool m_wroteBlocks = false;
    std::optional<std::vector<std::uint16_t>> m_chosen;
    std::size_t m_chosenAt = 0;
    std::set<int> m_writtenBlocks;
    const image::RadioImage* m_held = nullptr;
};

/// The job of a kind (ReadAll, WriteAll, ReadInformation, BandCheck) reading
/// into `target`; nothing for any other kind.
std::unique_ptr<TransferJob> makeJob(TransferKind kind, TransferContext& ctx, Exchange& exchange, image::RadioImage& target);
/// A read of the written range in write-sized blocks (16 bytes), of the
/// blocks chosen only: the read-back of the blocks a write sent.
std::unique_ptr<TransferJob> makeWrittenBlocksRead(TransferContext& ctx, Exchange& exchange, image::RadioImage& target,
                                                   std::vector<std::uint16_t> blocks);
/// The write-sized blocks of the written range (0x0010-0x1DDF) where `image`
/// differs from `held`, in address order.
std::vector<std::uint16_t> differingBlocks(const image::RadioImage& image, const image::RadioImage& held);

} // namespace zt::link
