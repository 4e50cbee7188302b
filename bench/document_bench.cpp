// Opening and saving a data file.
#include "document/data_file.h"
#include "document/document_defaults.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

struct Quiet : zt::Prompter {
    zt::Answer ask(const zt::Prompt&) override { return zt::Answer::Ok; }
};

std::filesystem::path benchFile() {
    return std::filesystem::temp_directory_path() / ("zt-bench-" + std::to_string(getpid()) + ".dat");
}

void BM_SaveDataFile(benchmark::State& state) {
    zt::Workspace ws;
    zt::applyNewDocumentDefaults(ws.doc, ws.band, "20261212");
    Quiet prompter;
    const auto file = benchFile();
    for (auto _ : state) benchmark::DoNotOptimize(zt::saveDataFile(file, ws, "V310", prompter));
    std::filesystem::remove(file);
}
BENCHMARK(BM_SaveDataFile);

void BM_OpenDataFile(benchmark::State& state) {
    zt::Workspace ws;
    zt::applyNewDocumentDefaults(ws.doc, ws.band, "20261212");
    Quiet prompter;
    const auto file = benchFile();
    zt::saveDataFile(file, ws, "V310", prompter);
    zt::VersionTable versions;
    versions.pairs.push_back({"V310", "V310"});
    if (zt::openDataFile(file, ws, versions, "V310", prompter).outcome != zt::OpenOutcome::Opened)
        state.SkipWithError("the saved file does not open");
    for (auto _ : state) benchmark::DoNotOptimize(zt::openDataFile(file, ws, versions, "V310", prompter).outcome);
    std::filesystem::remove(file);
}
BENCHMARK(BM_OpenDataFile);

void BM_DocumentToBytesAndBack(benchmark::State& state) {
    zt::RadioDocument doc;
    zt::applyNewDocumentDefaults(doc, zt::Band{}, "20261212");
    for (auto _ : state) benchmark::DoNotOptimize(zt::fromBytes(zt::toBytes(doc)));
}
BENCHMARK(BM_DocumentToBytesAndBack);

void BM_IsUnchanged(benchmark::State& state) {
    zt::Workspace ws;
    zt::applyNewDocumentDefaults(ws.doc, ws.band, "20261212");
    ws.snapshot = ws.doc;
    for (auto _ : state) benchmark::DoNotOptimize(zt::isUnchanged(ws));
}
BENCHMARK(BM_IsUnchanged);

} // namespace
