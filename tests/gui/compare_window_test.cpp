// The comparison window of the main window: File > Compare with File… and
// Program > Compare with Radio list what differs in both languages, leave
// the document alone, and a double-clicked difference opens its window.
#include "app/compare_window.h"
#include "document/band_table.h"
#include "document/data_file.h"
#include "image/image_file.h"
#include "tests/gui/main_window_shell.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <fstream>

using namespace zt;

namespace {

/// The main window, with New dating its documents on a fixed day.
struct Shell : test::MainWindowShell {
    explicit Shell(Language language = Language::English)
        : test::MainWindowShell(test::ShellOptions{.language = language, .today = "20261212"}) {}
    /// The document with a channel of group C, an option and a text line changed.
    RadioDocument changed() const {
        RadioDocument d = s.ws.doc;
        d.slot(2, 1).RxFrequency.setPadded("28125000");
        d.OptionSettings.TotIndex = 0;
        d.LocalInformation.Line1.setNulPadded("CLUB");
        return d;
    }
    std::string dataFile(const RadioDocument& doc) const {
        const auto path = dir / "other.dat";
        writeRecordFile(path, doc);
        return path.string();
    }
    std::string imageFile(const RadioDocument& doc) const {
        image::RadioImage image;
        image::blankImage(image);
        image::packDocument(doc, doc.ModelInfo.BandCode, image);
        const auto path = dir / "other.img";
        image::writeImageFile(path, image);
        return path.string();
    }
    CompareWindow* compare() const { return w->compareWindow(); }
    QStringList rows() const {
        QStringList out;
        QTreeWidget* list = compare()->list();
        for (int s = 0; s < list->topLevelItemCount(); ++s) {
            out << list->topLevelItem(s)->text(0);
            for (int r = 0; r < list->topLevelItem(s)->childCount(); ++r) {
                const QTreeWidgetItem* row = list->topLevelItem(s)->child(r);
                out << "  " + row->text(0) + " | " + row->text(1) + " | " + row->text(2);
            }
        }
        return out;
    }
    void doubleClick(std::size_t difference) const {
        QTreeWidget* list = compare()->list();
        QTreeWidgetItem* item = compare()->itemOf(difference);
        QVERIFY(item);
        list->scrollToItem(item);
        const QRect row = list->visualItemRect(item);
        const QPoint at(row.left() + 4, row.center().y()); // in the first column, whatever the window's width
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT
private slots:
    void compareWithFileListsWhatDiffers_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("image");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("rows");
        const QStringList rowsEn{"Channel Information (1)", "  C-01 RX Frequency | 28.115000 | 28.125000",
                                 "Optional Features (1)",   "  Time Out Timer(TOT)[s] | 60 | Off",
                                 "Local Information (1)",   "  Local Information 1 | \"\" | \"CLUB\""};
        const QString countsEn = "3 differences: Channel Information 1, Optional Features 1, Local Information 1";
        QTest::newRow("data file") << 1 << false << "Compare with File - other.dat" << countsEn
                                   << QStringList{"Item", "Document", "File"} << rowsEn;
        QTest::newRow("image") << 1 << true << "Compare with File - other.img" << countsEn
                               << QStringList{"Item", "Document", "File"} << rowsEn;
        QTest::newRow("Chinese") << 2 << false << "与文件比较 - other.dat"
                                 << "3 处差异：信道信息 1，可选功能 1，本机信息 1"
                                 << QStringList{"项目", "当前文档", "文件"}
                                 << QStringList{"信道信息 (1)", "  C-01 接收频率 | 28.115000 | 28.125000",
                                                "可选功能 (1)",  "  超时定时器(TOT)[秒] | 60 | 关",
                                                "本机信息 (1)",  "  本机信息 1 | \"\" | \"CLUB\""};
    }

    void compareWithFileListsWhatDiffers() {
        QFETCH(int, language);
        QFETCH(bool, image);
        Shell shell(static_cast<Language>(language));
        shell.s.ws.doc.CurrentGroup = 4;
        const Workspace before = shell.s.ws;
        const RadioDocument other = shell.changed();
        shell.dialogs.opens.push_back(image ? shell.imageFile(other) : shell.dataFile(other));
        shell.w->action(MainCaption::CompareWithFile)->trigger();

        QCOMPARE(shell.dialogs.filters.back(),
                 language == 1 ? std::string("Data File (*.dat);;Radio Image (*.img)")
                               : std::string("数据文件 (*.dat);;对讲机映像 (*.img)"));
        QVERIFY(shell.compare());
        QTEST(shell.compare()->windowTitle(), "title");
        QTEST(shell.compare()->countsLabel()->text(), "counts");
        QStringList header;
        for (int c = 0; c < 3; ++c) header << shell.compare()->list()->headerItem()->text(c);
        QTEST(header, "header");
        QTEST(shell.rows(), "rows");
        QVERIFY(shell.compare()->list()->isVisible());
        // Nothing of the document changed, not even the channel window's group.
        QVERIFY(shell.s.ws.doc == before.doc);
        QVERIFY(shell.s.ws.snapshot == before.snapshot);
        QCOMPARE(shell.w->openEditors(), std::vector<EditorKind>{EditorKind::ChannelTable});
        QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
    }

    void aDoubleClickedDifferenceOpensItsWindow() {
        Shell shell;
        shell.s.ws.doc.CurrentGroup = 4;
        shell.dialogs.opens.push_back(shell.dataFile(shell.changed()));
        shell.w->action(MainCaption::CompareWithFile)->trigger();
        QVERIFY(shell.compare());
        const QRect placed = shell.compare()->parentWidget()->geometry();

        // The channel: the channel window on group C, the cursor on channel 1.
        shell.doubleClick(0);
        QCOMPARE(shell.s.ws.doc.CurrentGroup, std::int16_t(2));
        const auto* table = shell.w->mdiArea()->findChild<QTableView*>(QStringLiteral("channelGrid"));
        QVERIFY(table);
        QCOMPARE(table->currentIndex().row(), 0);
        QCOMPARE(shell.w->mdiArea()->findChild<QComboBox*>(QStringLiteral("groupList"))->currentIndex(), 2);
        // The option and the text line: their windows.
        shell.doubleClick(1);
        shell.doubleClick(2);
        QCOMPARE(shell.w->openEditors(), (std::vector<EditorKind>{EditorKind::ChannelTable, EditorKind::OptionFeatures,
                                                                  EditorKind::LocalInformation}));
        // The comparison stays open where it was, and the document unmodified.
        QVERIFY(shell.compare());
        QCOMPARE(shell.compare()->parentWidget()->geometry(), placed);
        QVERIFY(isUnchanged(shell.s.ws));
        QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
    }

    void equalConfigurationsShowTheEmptyState() {
        for (const Language language : {Language::English, Language::Chinese}) {
            Shell shell(language);
            shell.dialogs.opens.push_back(shell.dataFile(shell.s.ws.doc));
            shell.w->action(MainCaption::CompareWithFile)->trigger();
            QVERIFY(shell.compare());
            QCOMPARE(shell.compare()->countsLabel()->text(),
                     language == Language::English ? QStringLiteral("No differences.") : QStringLiteral("没有差异。"));
            QVERIFY(!shell.compare()->list()->isVisible());
        }
    }

    void compareWithRadioTakesTheImageAsARead() {
        Shell shell;
        const Workspace before = shell.s.ws;
        RadioDocument inRadio = shell.changed();
        inRadio.ModelInfo.BandCode = 1;
        image::blankImage(shell.radio.image);
        image::packDocument(inRadio, 1, shell.radio.image);
        shell.w->action(MainCaption::CompareWithRadio)->trigger();
        QCOMPARE(shell.radio.reads, 1);
        QVERIFY(shell.compare());
        QCOMPARE(shell.compare()->windowTitle(), QStringLiteral("Compare with Radio"));
        QCOMPARE(shell.compare()->list()->headerItem()->text(2), QStringLiteral("Radio"));
        QCOMPARE(shell.rows().last(), QStringLiteral("  Band | 28.000000 - 29.700000 MHz | 25.615000 - 30.105000 MHz"));
        // A read for a comparison changes neither the document nor the band.
        QVERIFY(shell.s.ws.doc == before.doc);
        QCOMPARE(shell.s.ws.band.text, std::string(kBandText0));

        // A second comparison takes the place of the first.
        shell.dialogs.opens.push_back(shell.dataFile(shell.s.ws.doc));
        shell.w->action(MainCaption::CompareWithFile)->trigger();
        QCOMPARE(shell.w->mdiArea()->findChildren<CompareWindow*>().size(), 1);
        QCOMPARE(shell.compare()->countsLabel()->text(), QStringLiteral("No differences."));
    }

    void aRefusedFileShowsWhyAndNoWindow() {
        Shell shell;
        const auto path = shell.dir / "short.dat";
        std::ofstream(path, std::ios::binary) << "V310 and nothing more";
        shell.dialogs.opens.push_back(path.string());
        shell.prompter.expect(MessageId::NoSuchVersion);
        shell.w->action(MainCaption::CompareWithFile)->trigger();
        QVERIFY(!shell.compare());
        shell.w->action(MainCaption::CompareWithFile)->trigger(); // the dialog cancelled
        QVERIFY(!shell.compare());
        QCOMPARE(QString::fromStdString(shell.prompter.problems()), QString());
    }
};

QTEST_MAIN(CompareWindowTest)
#include "compare_window_test.moc"
