// The four jobs, each from the acknowledge after the identification on.
#include "image/image_map.h"
#include "link/transfer_job.h"

#include <algorithm>

namespace zt::link {
namespace {

constexpr int kReadBlockLength = 64;
constexpr int kWriteBlockLength = 16;
constexpr int kInformationBlockLength = 16;
/// A write-all asks for the band block in write-sized pieces, the band check in read-sized ones.
constexpr std::uint8_t kWriteBandReadLength = 16;
constexpr std::uint8_t kBandCheckReadLength = 64;

/// Read all, 0x0000-0x1DDF in blocks of 64; also the read-back of a verify.
///   ... 06 -> 06,  'R' hi lo 40 -> 'W' hi lo 40 <64> sum,  06 -> 06, ...
class ReadAllJob final : public TransferJob {
public:
    ReadAllJob(TransferContext& ctx, Exchange& x, image::RadioImage& target)
        : TransferJob(ctx, x, TransferKind::ReadAll, target) {
        setRegion(0x0000, kReadBlockLength, image::kTransferEnd);
    }
    /// The written range in write-sized blocks, of the blocks chosen only.
    ReadAllJob(TransferContext& ctx, Exchange& x, image::RadioImage& target, std::vector<std::uint16_t> blocks)
        : TransferJob(ctx, x, TransferKind::ReadAll, target) {
        setRegion(image::kWriteFirst, kWriteBlockLength, image::kTransferEnd);
        chooseBlocks(std::move(blocks));
    }

protected:
    JobOutcome advance(const Received& received) override {
        switch (m_step) {
        case Step::AwaitIdentAck:
            if (auto refused = refuseUnlessIdentified()) return *refused;
            m_step = Step::AwaitBlock;
            return nextReadBlock();
        case Step::AwaitBlock:
            storeBlock(received.reply);
            updateProgress();
            return acknowledge(Step::AwaitBlockAck);
        case Step::AwaitBlockAck: m_step = Step::AwaitBlock; return nextReadBlock();
        default: return JobOutcome::Failed;
        }
    }

    JobOutcome noReply() override {
        switch (m_step) {
        case Step::AwaitProgramAck:
        case Step::AwaitIdentification: return retryThenLost();
        // A lost acknowledge is taken as given.
        case Step::AwaitIdentAck:
        case Step::AwaitBlockAck: return replied(Received{});
        case Step::AwaitSerial:
        case Step::AwaitBlock: return JobOutcome::AskRestart;
        default: return JobOutcome::Failed;
        }
    }
};

/// Write all, 0x0010-0x1DDF in blocks of 16, after reading which radio it is
/// and the radio's band:
///   ... 06 -> 06,  'R' 1F 10 10 -> 'W' 1F 10 10 <16> sum,
///   'R' 1D 80 10 -> 'W' 1D 80 10 <16> sum,  06 -> 06,
///   'W' 00 10 10 <16> sum -> 06,  'W' 00 20 10 ... -> 06, ...
class WriteAllJob final : public TransferJob {
public:
    WriteAllJob(TransferContext& ctx, Exchange& x, image::RadioImage& target)
        : TransferJob(ctx, x, TransferKind::WriteAll, target) {
        setRegion(image::kWriteFirst, kWriteBlockLength, image::kTransferEnd);
    }

protected:
    bool readsSerial() const override { return true; }

    JobOutcome advance(const Received& received) override {
        switch (m_step) {
        case Step::AwaitIdentAck:
            m_step = Step::AwaitBandReply;
            m_x.sendBandRead(kWriteBandReadLength);
            return JobOutcome::Waiting;
        case Step::AwaitBandReply:
            storeBand(received.reply);
            // What a write-all sends as the band code is the band this radio reported.
            target()[image::kBandCode] = static_cast<std::uint8_t>(m_ctx.radioBandCode);
            return acknowledge(Step::AwaitBandAck);
        case Step::AwaitBandAck:
            if (auto refused = refuseUnlessIdentified()) return *refused;
            // With the band byte in place, what differs from what the radio holds is known.
            if (heldImage()) chooseBlocks(differingBlocks(target(), *heldImage()));
            m_step = Step::AwaitWriteAck;
            // From the first block on, trouble on the line means a read-back.
            m_x.watchForTrouble();
            return nextWriteBlock();
        case Step::AwaitWriteAck: return nextWriteBlock();
        default: return JobOutcome::Failed;
        }
    }

    JobOutcome noReply() override {
        switch (m_step) {
        case Step::AwaitProgramAck:
        case Step::AwaitIdentification: return retryThenLost();
        case Step::AwaitBandAck: return replied(Received{});
        case Step::AwaitIdentAck:
        case Step::AwaitSerial:
        case Step::AwaitBandReply:
        case Step::AwaitWriteAck: return JobOutcome::AskRestart;
        default: return JobOutcome::Failed;
        }
    }
};

/// The information block, 0x1F00-0x1FFF in blocks of 16. The identification
/// goes into the information record only; no check, no progress.
class InformationJob final : public TransferJob {
public:
    InformationJob(TransferContext& ctx, Exchange& x, image::RadioImage& target)
        : TransferJob(ctx, x, TransferKind::ReadInformation, target) {
        setRegion(image::kInfoBlock, kInformationBlockLength, static_cast<int>(image::kImageSize));
    }

    JobOutcome resume() override {
        // The block that was pending is asked for again.
        if (m_step == Step::AwaitBlock) m_address -= m_blockLength;
        return TransferJob::resume();
    }

protected:
    bool keepsIdentification() const override { return false; }

    JobOutcome advance(const Received& received) override {
        switch (m_step) {
        case Step::AwaitIdentAck: m_step = Step::AwaitBlock; return nextReadBlock();
        case Step::AwaitBlock:
            storeBlock(received.reply);
            return acknowledge(Step::AwaitBlockAck);
        case Step::AwaitBlockAck: m_step = Step::AwaitBlock; return nextReadBlock();
        default: return JobOutcome::Failed;
        }
    }

    JobOutcome noReply() override {
        switch (m_step) {
        case Step::AwaitProgramAck: return replied(Received{});
        case Step::AwaitIdentification:
        case Step::AwaitIdentAck:
        case Step::AwaitBlock:
        case Step::AwaitBlockAck: return JobOutcome::AskResume;
        default: return JobOutcome::Failed;
        }
    }
};

/// The band check: one block of 64 at 0x1D80, for the band code in it.
class BandCheckJob final : public TransferJob {
public:
    BandCheckJob(TransferContext& ctx, Exchange& x, image::RadioImage& target)
        : TransferJob(ctx, x, TransferKind::BandCheck, target) {
        setRegion(image::kBandBlock, kReadBlockLength, image::kBandBlock);
    }

protected:
    JobOutcome advance(const Received& received) override {
        switch (m_step) {
        case Step::AwaitIdentAck:
            m_step = Step::AwaitBandReply;
            m_x.sendBandRead(kBandCheckReadLength);
            return JobOutcome::Waiting;
        case Step::AwaitBandReply:
            storeBand(received.reply);
            return acknowledge(Step::AwaitBandAck);
        case Step::AwaitBandAck:
            if (auto refused = refuseUnlessIdentified()) return *refused;
            return leave(Step::LeaveProgramming);
        default: return JobOutcome::Failed;
        }
    }

    JobOutcome noReply() override {
        switch (m_step) {
        case Step::AwaitProgramAck:
        case Step::AwaitIdentification:
        case Step::AwaitIdentAck:
        case Step::AwaitBandReply:
        case Step::AwaitBandAck: return JobOutcome::AskResume;
        default: return JobOutcome::Failed;
        }
    }
};

} // namespace

std::vector<std::uint16_t> differingBlocks(const image::RadioImage& image, const image::RadioImage& held) {
    std::vector<std::uint16_t> out;
    for (int a = image::kWriteFirst; a < image::kTransferEnd; a += kWriteBlockLength)
        if (!std::equal(image.begin() + a, image.begin() + a + kWriteBlockLength, held.begin() + a))
            out.push_back(static_cast<std::uint16_t>(a));
    return out;
}

std::unique_ptr<TransferJob> makeWrittenBlocksRead(TransferContext& ctx, Exchange& exchange, image::RadioImage& target,
                                                   std::vector<std::uint16_t> blocks) {
    return std::make_unique<ReadAllJob>(ctx, exchange, target, std::move(blocks));
}

std::unique_ptr<TransferJob> makeJob(TransferKind kind, TransferContext& ctx, Exchange& exchange, image::RadioImage& target) {
    switch (kind) {
    case TransferKind::ReadAll: return std::make_unique<ReadAllJob>(ctx, exchange, target);
    case TransferKind::WriteAll: return std::make_unique<WriteAllJob>(ctx, exchange, target);
    case TransferKind::ReadInformation: return std::make_unique<InformationJob>(ctx, exchange, target);
    case TransferKind::BandCheck: return std::make_unique<BandCheckJob>(ctx, exchange, target);
    default: return nullptr;
    }
}

} // namespace zt::link
