// Drawing the channel grid of a full group (60 channels), offscreen: the
// window filled from the document and painted, as after a group change or a
// read from the radio.
#include "document/editor_host.h"
#include "base/prompter.h"
#include "bench/full_document.h"
#include "channels/channel_table_window.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

namespace {

struct Quiet : zt::Prompter {
    zt::Answer ask(const zt::Prompt&) override { return zt::Answer::Ok; }
};

class Host : public zt::EditorHost {
public:
    Host() { s.ws.doc = zt::bench::fullDocument(s.ws.band); }
    zt::Session& session() override { return s; }
    zt::Prompter& prompter() override { return p; }
    void showEditor(zt::EditorKind) override {}
    void closeEditor(zt::EditorKind) override {}
    void loadNewDocDeferred() override {}
    void startBandCheck() override {}
    bool transferRunning() const override { return false; }
    void refreshTitle() override {}

    zt::Session s;
    Quiet p;
};

/// The channel window on screen, over the host's document.
struct ShownGrid {
    Host host;
    zt::ChannelTableWindow window{host};
    ShownGrid() {
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        QApplication::processEvents();
    }
};

/// Every cell of the grid changes: groups A and B take turns.
void BM_SetGridData_NewGroup(benchmark::State& state) {
    ShownGrid shown;
    zt::ChannelTableWindow& window = shown.window;
    Host& host = shown.host;
    std::int16_t group = 0;
    for (auto _ : state) {
        group = static_cast<std::int16_t>(1 - group);
        host.s.ws.doc.CurrentGroup = group;
        window.showAllRows();
    }
}
BENCHMARK(BM_SetGridData_NewGroup)->Unit(benchmark::kMicrosecond);

/// The same, with the grid painted each time.
void BM_SetGridData_NewGroupPainted(benchmark::State& state) {
    ShownGrid shown;
    zt::ChannelTableWindow& window = shown.window;
    Host& host = shown.host;
    std::int16_t group = 0;
    for (auto _ : state) {
        group = static_cast<std::int16_t>(1 - group);
        host.s.ws.doc.CurrentGroup = group;
        window.showAllRows();
        window.grid()->viewport()->repaint();
    }
}
BENCHMARK(BM_SetGridData_NewGroupPainted)->Unit(benchmark::kMicrosecond);

/// Nothing changed: the grid redrawn from the same document.
void BM_SetGridData_Unchanged(benchmark::State& state) {
    ShownGrid shown;
    for (auto _ : state) shown.window.showAllRows();
}
BENCHMARK(BM_SetGridData_Unchanged)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
