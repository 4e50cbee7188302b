// Packing a full document into the radio image and unpacking it again, as a
// write-all and a read-all do before and after the transfer.
#include "bench/full_document.h"
#include "link/radio_image.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PackDocument(benchmark::State& state) {
    const zt::RadioDocument doc = zt::bench::fullDocument();
    zt::RadioImage image;
    for (auto _ : state) {
        zt::blankImage(image);
        zt::packDocument(doc, 0, image);
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_PackDocument);

void BM_UnpackDocument(benchmark::State& state) {
    const zt::RadioDocument full = zt::bench::fullDocument();
    zt::RadioImage image;
    zt::blankImage(image);
    zt::packDocument(full, 0, image);
    zt::RadioDocument doc = full;
    for (auto _ : state) benchmark::DoNotOptimize(zt::unpackDocument(image, doc));
}
BENCHMARK(BM_UnpackDocument);

} // namespace
