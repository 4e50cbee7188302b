// Records COUNT entries into a history store as fast as it can, as another
// program of the same user or another PC of a shop would while a test
// records too. Exit 0 when every entry went into the store.
//   history_writer URL SPOOL_DIR COUNT SERIAL
#include "history/history_store_qt.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) return 2;
    const auto url = zt::history::parseStoreUrl(argv[1]);
    if (!url) return 2;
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
