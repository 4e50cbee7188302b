// The history window and Setup > History on a SQLite store of the test's
// own: radios with their last entry, a half-written radio in red, the
// filters, the actions on an entry, and the settings kept.
#include "app/history_settings_dialog.h"
#include "app/history_window.h"
#include "history/history_places_qt.h"
#include "image/image_file.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <fstream>

using namespace zt;
using namespace zt::history;

namespace {

struct SaveTo : FileDialogs {
    std::filesystem::path target;
    std::optional<std::filesystem::path> openFile(const std::string&) override { return std::nullopt; }
    std::optional<std::filesystem::path> saveFile(const std::filesystem::path&, const std::string&) override {
        if (target.empty()) return std::nullopt;
        return target;
    }
};

HistoryEntry entry(Operation op, Result r, const std::string& time, const std::string& serial, std::optional<int> progress,
                   std::uint8_t fill) {
    HistoryEntry e;
    e.operation = op;
    e.result = r;
    e.time = time;
    e.serial = serial;
    e.progress = progress;
    e.model = "6351";
    if (r != Result::Completed) e.reason = "Transfer Cancelled.";
    image::RadioImage image;
    image.fill(fill);
    e.image = image;
    return e;
}

struct Bench {
    test::TempDir dir;
    HistoryStoreQt store{*parseStoreUrl("sqlite:" + (dir / "h.sqlite").string()), dir / "spool"};
    test::ScriptedPrompter prompter;
    SaveTo dialogs;
    std::vector<std::pair<HistoryAction, std::int64_t>> asked;

    Bench() {
        for (const auto& e : {entry(Operation::Write, Result::Completed, "2026-12-01T09:00:00Z", "A-1", 100, 1),
                              entry(Operation::Write, Result::Cancelled, "2026-12-02T09:00:00Z", "A-1", 26, 2),
                              entry(Operation::Read, Result::Completed, "2026-12-03T09:00:00Z", "A-1", 100, 3),
                              entry(Operation::Write, Result::Failed, "2026-12-01T10:00:00Z", "B-2", 40, 4),
                              entry(Operation::Write, Result::Completed, "2026-12-02T10:00:00Z", "B-2", 100, 5),
                              entry(Operation::Read, Result::Completed, "2026-12-05T10:00:00Z", "", 100, 6)})
            store.record(e);
    }
    std::unique_ptr<HistoryWindow> window(Language language = Language::English) {
        auto w = std::make_unique<HistoryWindow>(store, language, dialogs, prompter,
                                                 [this](HistoryAction a, const HistoryEntry& e) { asked.push_back({a, e.id}); });
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(760, 520);
        w->show();
        return w;
    }
};

bool isRed(QTableWidget* list, int row) { return list->item(row, 0)->foreground().color() == QColor(0xC0, 0x00, 0x00); }
bool isRed(QTableView* list, int row) {
    return list->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(0xC0, 0x00, 0x00);
}
int rows(QTableView* list) { return list->model()->rowCount(); }
QString cell(QTableView* list, int row, int column) { return list->model()->index(row, column).data().toString(); }

class HistoryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void radiosAndAHalfWrittenOneInRed() {
        Bench b;
        auto w = b.window();
        QTableWidget* radios = w->radioList();
        QCOMPARE(radios->rowCount(), 3);
        QCOMPARE(radios->item(0, 0)->text(), QStringLiteral("A-1"));
        QCOMPARE(radios->item(0, 3)->text(), QStringLiteral("Read"));
        QCOMPARE(radios->item(0, 5)->text(), QStringLiteral("3"));
        QVERIFY(isRed(radios, 0));
        QCOMPARE(radios->item(1, 0)->text(), QStringLiteral("B-2"));
        QVERIFY(!isRed(radios, 1));
        QCOMPARE(radios->item(2, 0)->text(), QStringLiteral("(not identified)"));

        // A-1 selected: newest first, the stopped write red.
        QTableView* entries = w->entryList();
        QCOMPARE(rows(entries), 3);
        QCOMPARE(cell(entries, 0, 1), QStringLiteral("Read"));
        QCOMPARE(cell(entries, 1, 2), QStringLiteral("Cancelled"));
        QCOMPARE(cell(entries, 1, 3), QStringLiteral("26 %"));
        QVERIFY(!isRed(entries, 0));
        QVERIFY(isRed(entries, 1));
        QVERIFY(!isRed(entries, 2));

        // B-2: the stopped write was followed by a complete one.
        radios->selectRow(1);
        QCOMPARE(rows(entries), 2);
        QVERIFY(!isRed(entries, 0) && !isRed(entries, 1));

        // A complete write of A-1 ends the red.
        b.store.record(entry(Operation::Write, Result::Completed, "2026-12-06T09:00:00Z", "A-1", 100, 7));
        w->refresh();
        QCOMPARE(radios->item(0, 0)->text(), QStringLiteral("A-1"));
        QVERIFY(!isRed(radios, 0));
        // B-2 stays selected.
        QCOMPARE(radios->currentRow(), 1);
        QCOMPARE(rows(entries), 2);
        radios->selectRow(0);
        QCOMPARE(rows(entries), 4);
        for (int row = 0; row < 4; ++row) QVERIFY(!isRed(entries, row));
        QCOMPARE(b.prompter.problems(), std::string());
    }

    void filtersNarrowTheEntries() {
        Bench b;
        auto w = b.window();
        QTableView* entries = w->entryList();
        w->resultFilter()->setCurrentIndex(3); // cancelled
        QCOMPARE(rows(entries), 1);
        // The red mark comes from all the radio's entries, whatever the filter hides.
        QVERIFY(isRed(entries, 0));
        w->resultFilter()->setCurrentIndex(0);
        w->dateFilter()->setChecked(true);
        w->fromDate()->setDate(QDate(2026, 12, 2));
        w->toDate()->setDate(QDate(2026, 12, 2));
        QCOMPARE(rows(entries), 1);
        QCOMPARE(cell(entries, 0, 0), QStringLiteral("2026-12-02 09:00:00"));
        w->dateFilter()->setChecked(false);
        QTest::keyClicks(w->searchBox(), QStringLiteral("cancel"));
        QCOMPARE(rows(entries), 1);
    }

    void actionsGoToTheHostAndExportWritesTheImage() {
        Bench b;
        auto w = b.window();
        w->entryList()->selectRow(2); // A-1's complete write
        const std::int64_t id = w->shownEntries()[2].id;
        for (auto a : {HistoryAction::OpenAsDocument, HistoryAction::CompareWithDocument, HistoryAction::CompareWithRadio,
                       HistoryAction::WriteToRadio})
            QTest::mouseClick(w->button(a), Qt::LeftButton);
        QCOMPARE(b.asked.size(), std::size_t(4));
        QCOMPARE(b.asked[3].first, HistoryAction::WriteToRadio);
        QCOMPARE(b.asked[3].second, id);

        b.dialogs.target = b.dir / "out.img";
        QTest::mouseClick(w->button(HistoryAction::ExportImage), Qt::LeftButton);
        const auto image = image::readImageFile(b.dir / "out.img");
        QVERIFY(image);
        QCOMPARE(int((*image)[100]), 1);
        QCOMPARE(b.asked.size(), std::size_t(4));
        // Unwritable: told why.
        b.dialogs.target = b.dir / "no-such-folder" / "out.img";
        b.prompter.expect(MessageId::FileError);
        QTest::mouseClick(w->button(HistoryAction::ExportImage), Qt::LeftButton);
        QCOMPARE(b.prompter.problems(), std::string());
    }

    void bothLanguagesAndAStoreThatCannotBeRead() {
        Bench b;
        auto w = b.window(Language::Chinese);
        QCOMPARE(w->windowTitle(), QStringLiteral("历史记录"));
        QCOMPARE(w->radioList()->item(0, 3)->text(), QStringLiteral("读取"));
        w->applyCaptions(Language::English);
        QCOMPARE(w->radioList()->item(0, 3)->text(), QStringLiteral("Read"));
        QVERIFY(w->problemLine()->isHidden());

        test::TempDir dir;
        std::ofstream(dir / "file") << "x";
        HistoryStoreQt away(*parseStoreUrl("sqlite:" + (dir / "file" / "h.sqlite").string()), dir / "spool");
        HistoryWindow broken(away, Language::English, b.dialogs, b.prompter, {});
        QVERIFY(!broken.problemLine()->isHidden());
        QVERIFY(broken.problemLine()->text().startsWith(QStringLiteral("The history cannot be read")));
        QCOMPARE(broken.radioList()->rowCount(), 0);
    }

    void setupKeepsTheStoreAndTheIdentifySetting() {
        MemoryIniStore ini;
        test::ScriptedPrompter prompter;
        {
            HistorySettingsDialog d(ini, Language::English, prompter);
            QCOMPARE(d.storeBox()->text(), QString());
            QVERIFY(!d.identifyBox()->isChecked());
            d.storeBox()->setText(QStringLiteral("postgresql://shop@db/radios"));
            prompter.expect(MessageId::HistoryUrlInvalid);
            d.storeBox()->setText(QStringLiteral("mysql://nope"));
            d.accept();
            QCOMPARE(d.result(), int(QDialog::Rejected));
            d.storeBox()->setText(QStringLiteral("postgresql://shop:pw@db/radios"));
            d.identifyBox()->setChecked(true);
            d.accept();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(storeUrlFromSettings(ini)->text(), std::string("postgresql://shop:pw@db/radios"));
        QVERIFY(identifyFromSettings(ini));
        HistorySettingsDialog again(ini, Language::Chinese, prompter);
        QCOMPARE(again.storeBox()->text(), QStringLiteral("postgresql://shop:pw@db/radios"));
        again.storeBox()->clear();
        again.accept();
        QCOMPARE(storeUrlFromSettings(ini), std::nullopt); // this user's own file again
        QCOMPARE(prompter.problems(), std::string());
    }
};

} // namespace

QTEST_MAIN(HistoryWindowTest)
#include "history_window_test.moc"
