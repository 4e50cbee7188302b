// Another program of the same user, or another PC of a shop, recording into
// a history store while a test records too.
//   history_writer URL SPOOL_ROOT COUNT SERIAL
//     records COUNT entries as fast as it can; exit 0 when every entry went
//     into the store.
//   history_writer URL SPOOL_ROOT ahead SERIAL
//     records a write's entry in progress through the worker, as a write does
//     before its first block, and is killed at once, as a program killed
//     during the write.
#include "history/history_store_qt.h"
#include "history/history_worker_qt.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) return 2;
    const auto url = zt::history::parseStoreUrl(argv[1]);
    if (!url) return 2;
    if (std::strcmp(argv[3], "ahead") == 0) {
        auto store = std::make_shared<zt::history::HistoryStoreQt>(*url, argv[2]);
        zt::history::HistoryWorkerQt worker(store);
        zt::history::HistoryEntry e;
        e.operation = zt::history::Operation::Write;
        e.result = zt::history::Result::InProgress;
        e.serial = argv[4];
        e.progress = 0;
        const auto outcome = worker.recordAhead(e);
        if (outcome.kind != zt::history::RecordOutcome::Kind::Queued) return 1;
        std::raise(SIGKILL);
    }
    zt::history::HistoryStoreQt store(*url, argv[2]);
    const int count = std::atoi(argv[3]);
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        zt::history::HistoryEntry e;
        e.operation = zt::history::Operation::Read;
        e.serial = argv[4];
        e.progress = 100;
        e.file = std::string(argv[4]) + "-" + std::to_string(i);
        zt::image::RadioImage image;
        image.fill(static_cast<std::uint8_t>(i));
        e.image = image;
        const auto outcome = store.record(e);
        if (!outcome.stored()) {
            std::fprintf(stderr, "entry %d: %s\n", i, outcome.problem.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
