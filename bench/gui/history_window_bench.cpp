// A shop's history for the benchmarks of the history (bench/history_list.sh):
//
//   history_window_bench fill URL FROM TO   adds entries FROM..TO-1 of a shop's
//                                           history to the store at URL
//   history_window_bench open URL           opens the History window on it,
//                                           offscreen, and prints the time from
//                                           making the window to its entries'
//                                           first paint: "opened 123.4 ms"
//
// The history is the same for every run: some 4,000 radios over three years,
// an entry every 15 minutes, reads, writes, information reads, read-backs
// and bench runs (with their backups), a few failed or cancelled, one in ten
// of a radio that was not identified; every read and write keeps its image.
#include "app/file_commands.h"
#include "app/history_window.h"
#include "base/prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace zt;
using namespace zt::history;

namespace {

constexpr std::int64_t kFirstTime = 1'704'067'200; // 2024-01-01
constexpr int kRadios = 4000;
constexpr int kBatch = 2000;

HistoryEntry shopEntry(int i) {
    // The same numbers every run.
    std::uint32_t seed = static_cast<std::uint32_t>(i) * 2654435761u + 12345u;
    const auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    HistoryEntry e;
    e.uid = "shop-" + std::to_string(i);
    e.time = utcTimeText(kFirstTime + static_cast<std::int64_t>(i) * 900);
    const std::uint32_t kind = next(100);
    e.operation = kind < 40 ? Operation::Read
                : kind < 70 ? Operation::Write
                : kind < 85 ? Operation::Info
                : kind < 95 ? Operation::Verify
                            : Operation::Bench;
    const std::uint32_t outcome = next(100);
    e.result = outcome < 95 ? Result::Completed : outcome < 98 ? Result::Failed : Result::Cancelled;
    if (e.result == Result::Failed) e.reason = "Check Connection. Retry or Cancel?";
    if (e.result == Result::Cancelled) e.reason = "Transfer Cancelled.";
    if (next(10) != 0) {
        char serial[32];
        std::snprintf(serial, sizeof serial, "ZT640HN-%07u", next(kRadios));
        e.serial = serial;
    }
    e.model = "6351";
    e.firmware = "V310";
    e.band = static_cast<int>(next(2));
    e.port = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K" + std::to_string(next(4)) + "-if00-port0";
    e.operatorName = "bench";
    e.host = "bench" + std::to_string(next(3) + 1);
    e.program = "3.10.0";
    if (e.operation == Operation::Read || e.operation == Operation::Write || e.operation == Operation::Bench ||
        e.operation == Operation::Verify) {
        e.progress = e.result == Result::Completed ? 100 : static_cast<int>(next(100));
        // A radio's memory: its channels and settings, blank (0xFF) elsewhere.
        image::RadioImage image;
        image.fill(0xFF);
        for (std::size_t a = 0x10; a < 0x900; ++a) image[a] = static_cast<std::uint8_t>((a * 7 + i) & 0x3F);
        e.image = image;
    }
    if (e.operation == Operation::Write || e.operation == Operation::Bench) {
        e.file = "/home/bench/club-" + std::to_string(next(20)) + ".dat";
        e.fileSha256 = std::string(64, 'a');
    }
    return e;
}

int fill(const StoreUrl& url, int from, int to) {
    HistoryStoreQt store(url, std::filesystem::temp_directory_path() / "history-bench-spool");
    for (int at = from; at < to; at += kBatch) {
        std::vector<HistoryEntry> batch;
        for (int i = at; i < std::min(to, at + kBatch); ++i) batch.push_back(shopEntry(i));
        if (const auto problem = store.add(batch)) {
            std::fprintf(stderr, "the store took no entries: %s\n", problem->text.c_str());
            return 1;
        }
    }
    return 0;
}

struct NoDialogs : FileDialogs {
    std::optional<std::filesystem::path> openFile(const std::string&) override { return std::nullopt; }
    std::optional<std::filesystem::path> saveFile(const std::filesystem::path&, const std::string&) override {
        return std::nullopt;
    }
};

struct SilentPrompter : Prompter {
    Answer ask(const Prompt&) override { return Answer::Cancel; }
};

/// Ends the run once the entries' list has been painted for the first time.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QElapsedTimer& clock) : m_clock(clock) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Queued: once this paint and the flush of the window are over.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::printf("opened %.1f ms\n", static_cast<double>(m_clock.nsecsElapsed()) / 1e6);
                    QApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QElapsedTimer& m_clock;
    bool m_done = false;
};

int open(const StoreUrl& url) {
    HistoryStoreQt store(url, std::filesystem::temp_directory_path() / "history-bench-spool");
    NoDialogs dialogs;
    SilentPrompter prompter;
    QElapsedTimer clock;
    FirstPaint painted(clock);
    clock.start();
    HistoryWindow window(store, Language::English, dialogs, prompter, {});
    window.entryList()->viewport()->installEventFilter(&painted);
    window.resize(760, 520);
    window.show();
    QTimer::singleShot(60'000, [] {
        std::fprintf(stderr, "the window was not painted within a minute\n");
        QApplication::exit(1);
    });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto url = argc >= 3 ? parseStoreUrl(argv[2]) : std::nullopt;
    if (url && argc == 5 && std::strcmp(argv[1], "fill") == 0) return fill(*url, std::atoi(argv[3]), std::atoi(argv[4]));
    if (url && argc == 3 && std::strcmp(argv[1], "open") == 0) return open(*url);
    std::fprintf(stderr, "usage: history_window_bench fill URL FROM TO | open URL\n");
    return 2;
}
