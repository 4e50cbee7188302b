// The programmer's own work in a read-all and a write-all of the largest
// document: the transfer machine against a radio in memory that answers
// every frame at once, so that nothing but the machine (frames built and
// checked, image filled, document packed and unpacked) is timed. "frame" is
// the time per frame.
#include "bench/full_document.h"
#include "link/transfer_document_ops.h"
#include "link/transfer_machine.h"
#include "radio/radio_frames.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace zt;
using namespace zt::link;

struct Quiet : Prompter {
    Answer ask(const Prompt&) override { return Answer::Ok; }
};

/// The line and the radio in one: a written frame is answered at once, with
/// the virtual radio's frame code.
class InstantRadio : public SerialLine {
public:
    InstantRadio() { reply.reserve(64 + radio::wire::kBlockFraming); }
    bool open(const SerialSettings&, link::PortFailure&) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    std::size_t clear() override { return 0; }
    void setReceiveThreshold(std::size_t) override {}
    std::vector<std::int16_t> portNumbers() override { return {1}; }
    void write(std::span<const std::uint8_t> frame) override {
        namespace wire = radio::wire;
        const wire::Taken r = wire::takeRequest(frame);
        switch (r.request) {
        case wire::Request::Identify: reply = wire::identification("6351", "V310"); break;
        case wire::Request::Read:
            reply = wire::dataBlock(r.address, std::span<const std::uint8_t>(memory).subspan(r.address, r.length));
            break;
        case wire::Request::Write:
            std::copy(r.data.begin(), r.data.end(), memory.begin() + r.address);
            reply.assign(1, wire::kAcknowledge);
            break;
        default: reply.assign(1, wire::kAcknowledge); break;
        }
        pending = true;
        ++frames;
    }

    image::RadioImage memory{};
    radio::wire::Bytes reply;
    bool pending = false;
    long frames = 0;

private:
    bool m_open = false;
};

/// Runs out only when nothing else is left to do (the quiet after a write).
struct IdleTimer : ReplyTimer {
    bool running = false;
    void start(std::chrono::milliseconds) override { running = true; }
    void stop() override { running = false; }
};

struct Bench : TransferHost, QuestionAsker {
    Session session;
    image::RadioImage image{};
    RmgRecord information;
    InstantRadio radio;
    IdleTimer timer;
    Quiet prompter;
    StandardDocumentOps ops{prompter};
    TransferMachine machine{{radio, timer, *this, *this, ops, session, image, information}};
    bool questionOpen = false;

    Bench() {
        session.versions.pairs.push_back({"V310", "V310"});
        // Both sides hold the largest document: 360 channels.
        session.ws.doc = bench::fullDocument(session.ws.band);
        image::blankImage(radio.memory);
        image::packDocument(session.ws.doc, 0, radio.memory);
    }
    void ask(const Prompt&) override { questionOpen = true; }

    /// One whole transfer; every question answered OK.
    bool run(TransferKind kind) {
        machine.start(kind, SerialSettings{{1, 0, 1}, {}});
        while (machine.busy()) {
            if (radio.pending) {
                radio.pending = false;
                machine.onBytes(radio.reply);
            } else if (questionOpen) {
                questionOpen = false;
                machine.answer(Answer::Ok);
            } else if (timer.running) {
                timer.running = false;
                machine.onTimeout();
            } else {
                return false;
            }
        }
        return true;
    }
};

void runTransfers(benchmark::State& state, TransferKind kind) {
    Bench b;
    if (!b.run(kind)) state.SkipWithError("the transfer did not finish");
    b.radio.frames = 0;
    for (auto _ : state) b.run(kind);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(b.radio.frames) / state.iterations());
    state.counters["frame"] = benchmark::Counter(static_cast<double>(b.radio.frames),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TransferReadAll(benchmark::State& state) { runTransfers(state, TransferKind::ReadAll); }
BENCHMARK(BM_TransferReadAll)->Unit(benchmark::kMicrosecond);

void BM_TransferWriteAll(benchmark::State& state) { runTransfers(state, TransferKind::WriteAll); }
BENCHMARK(BM_TransferWriteAll)->Unit(benchmark::kMicrosecond);

} // namespace
