// Packing a full document into the radio image and unpacking it again, as a
// write-all and a read-all do before and after the transfer.
#include "bench/full_document.h"
#include "image/radio_image.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PackDocument(benchmark::State& state) {
    const zt::RadioDocument doc = zt::bench::fullDocument();
    zt::image::RadioImage image;
    for (auto _ : state) {
        zt::image::blankImage(image);
        zt::image::packDocument(doc, 0, image);
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_PackDocument);

void BM_UnpackDocument(benchmark::State& state) {
    const zt::RadioDocument full = zt::bench::fullDocument();
    zt::image::RadioImage image;
    zt::image::blankImage(image);
    zt::image::packDocument(full, 0, image);
    zt::RadioDocument doc = full;
    for (auto _ : state) benchmark::DoNotOptimize(zt::image::unpackDocument(image, doc));
}
BENCHMARK(BM_UnpackDocument);

} // namespace
