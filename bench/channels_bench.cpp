// The whole-document frequency check on the largest document (360 channels),
// run before every write-all and after a band change.
#include "bench/full_document.h"
#include "base/prompter.h"
#include "channels/frequency_rules.h"

#include <benchmark/benchmark.h>

namespace {

struct Quiet : zt::Prompter {
    zt::Answer ask(const zt::Prompt&) override { return zt::Answer::Ok; }
};

void BM_AnyChannelOutOfRange(benchmark::State& state) {
    const zt::Band band;
    const zt::RadioDocument doc = zt::bench::fullDocument(band);
    Quiet prompter;
    if (zt::anyChannelOutOfRange(doc, band, prompter)) state.SkipWithError("the full document should be in range");
    for (auto _ : state) benchmark::DoNotOptimize(zt::anyChannelOutOfRange(doc, band, prompter));
}
BENCHMARK(BM_AnyChannelOutOfRange);

} // namespace
