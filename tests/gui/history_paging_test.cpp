// The history window over more entries than a page: the list reads the
// store as it is scrolled down to them and keeps the half-written marks on
// every page, the radio list names a bench rather than its backup read, and
// an entry whose image is not the one recorded is neither opened, written
// nor exported.
#include "app/history_window.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace zt;
using namespace zt::history;

namespace {

struct NoDialogs : FileDialogs {
    std::optional<std::filesystem::path> openFile(const std::string&) override { return std::nullopt; }
    std::optional<std::filesystem::path> saveFile(const std::filesystem::path&, const std::string&) override {
        return std::nullopt;
    }
};

/// A store of radios that were not identified: `count` reads a minute
/// apart, and a write stopped part way among the oldest of them.
struct Bench {
    test::TempDir dir;
    HistoryStoreQt store{*parseStoreUrl("sqlite:" + (dir / "h.sqlite").string()), dir / "spool"};
    test::ScriptedPrompter prompter;
    NoDialogs dialogs;
    std::vector<std::pair<HistoryAction, std::int64_t>> asked;

    explicit Bench(int count) {
        std::vector<HistoryEntry> entries;
        for (int i = 0; i < count; ++i) {
            HistoryEntry e;
            e.uid = "e" + std::to_string(i);
            e.time = utcTimeText(1'796'000'000 + i * 60);
            e.operation = i == 1 ? Operation::Write : Operation::Read;
            e.result = i == 1 ? Result::Failed : Result::Completed;
            e.progress = i == 1 ? 40 : 100;
            image::RadioImage image;
            image.fill(static_cast<std::uint8_t>(i + 1));
            e.image = image;
            entries.push_back(e);
        }
        store.add(entries);
    }
    std::unique_ptr<HistoryWindow> window() {
        auto w = std::make_unique<HistoryWindow>(store, Language::English, dialogs, prompter,
                                                 [this](HistoryAction a, const HistoryEntry& e) { asked.push_back({a, e.id}); });
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(760, 520);
        w->show();
        return w;
    }
};

class HistoryPagingTest : public QObject {
    Q_OBJECT
private slots:
    void theListReadsAPageAtATimeAsItIsScrolled() {
        const int count = 2 * HistoryEntriesModel::kPageRows + 50;
        Bench b(count);
        auto w = b.window();
        HistoryEntriesModel* model = w->entryModel();
        QCOMPARE(w->radioList()->rowCount(), 1);
        QCOMPARE(model->rowCount(), HistoryEntriesModel::kPageRows);
        QCOMPARE(model->index(0, 0).data().toString(), QString::fromStdString(utcTimeText(1'796'000'000 + (count - 1) * 60))
                                                           .replace('T', ' ')
                                                           .remove('Z'));
        QVERIFY(model->canFetchMore({}));

        // Scrolled to the end, page after page, until every entry is there once.
        {
            // (The tester reads a page itself, and checks every page read after it.)
            QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
            for (int pages = 0; pages < 10 && model->canFetchMore({}); ++pages) {
                w->entryList()->scrollToBottom();
                QCoreApplication::processEvents();
            }
        }
        QCOMPARE(model->rowCount(), count);
        QVERIFY(!model->canFetchMore({}));
        std::set<std::int64_t> ids;
        for (const auto& row : w->shownEntries()) ids.insert(row.id);
        QCOMPARE(ids.size(), std::size_t(count));
        // The stopped write, on the last page, is red as on the first.
        QCOMPARE(model->index(count - 2, 1).data().toString(), QStringLiteral("Write"));
        QCOMPARE(model->index(count - 2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0xC0, 0x00, 0x00));
        QVERIFY(!model->index(count - 1, 0).data(Qt::ForegroundRole).isValid());

        // Read again (after a transfer), the list starts from its first page; the entry selected stays selected.
        w->entryList()->scrollToTop();
        w->entryList()->selectRow(3);
        const std::int64_t third = w->shownEntries()[3].id;
        w->refresh();
        QCOMPARE(model->rowCount(), HistoryEntriesModel::kPageRows);
        QCOMPARE(w->selectedEntry()->id, third);
        QCOMPARE(b.prompter.problems(), std::string());
    }

    void aBenchIsTheLastOperationNotItsBackupRead() {
        Bench b(0);
        HistoryEntry bench;
        bench.uid = "bench";
        bench.time = "2026-12-13T05:00:00Z";
        bench.operation = Operation::Bench;
        bench.serial = "ZT-1";
        bench.port = "/dev/ttyUSB0";
        bench.progress = 100;
        HistoryEntry backup = bench;
        backup.uid = "backup";
        backup.time = "2026-12-13T05:00:03Z";
        backup.operation = Operation::Read;
        b.store.add({bench, backup});
        auto w = b.window();
        QCOMPARE(w->radioList()->item(0, 3)->text(), QStringLiteral("Bench"));
        QCOMPARE(w->radioList()->item(0, 2)->text(), QStringLiteral("2026-12-13 05:00:03"));
    }

    void anImageThatIsNotTheOneRecordedIsRefused() {
        Bench b(2);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tamper");
            db.setDatabaseName(QString::fromStdString((b.dir / "h.sqlite").string()));
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("UPDATE transfers SET image = zeroblob(8192) WHERE uid = 'e0'"));
            db.close();
        }
        QSqlDatabase::removeDatabase("tamper");
        auto w = b.window();
        w->entryList()->selectRow(1); // e0, the oldest
        for (auto a : {HistoryAction::OpenAsDocument, HistoryAction::WriteToRadio, HistoryAction::ExportImage}) {
            b.prompter.expect(MessageId::FileError);
            QTest::mouseClick(w->button(a), Qt::LeftButton);
        }
        QVERIFY2(b.prompter.problems().empty(), b.prompter.problems().c_str());
        QVERIFY(b.asked.empty());
        QVERIFY(QString::fromStdString(b.prompter.texts().back())
                    .contains(QStringLiteral("history entry 1: its image does not match the SHA-256 recorded")));
        // The whole one goes on as before.
        w->entryList()->selectRow(0);
        QTest::mouseClick(w->button(HistoryAction::OpenAsDocument), Qt::LeftButton);
        QCOMPARE(b.asked.size(), std::size_t(1));
    }
};

} // namespace

QTEST_MAIN(HistoryPagingTest)
#include "history_paging_test.moc"
