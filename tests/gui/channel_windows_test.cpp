// The channel grid and channel edit windows, driven by keystrokes as a user
// would drive them, against a small fake main window.
#include "document/editor_host.h"
#include "channels/channel_edit_window.h"
#include "channels/channel_table_window.h"
#include "channels/channel_windows.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace zt;

namespace {

class FakeHost : public EditorHost {
public:
    FakeHost() { applyNewDocumentDefaults(s.ws.doc, s.ws.band, "20261212"); }
    Session& session() override { return s; }
    Prompter& prompter() override { return p; }
    void showEditor(EditorKind kind) override {
        shown.push_back(kind);
        if (kind == EditorKind::ChannelEdit && !edit) {
            edit.reset(static_cast<ChannelEditWindow*>(createChannelEditWindow(*this)));
            edit->setAttribute(Qt::WA_DeleteOnClose, false);
            edit->show();
        }
    }
    void closeEditor(EditorKind kind) override { closed.push_back(kind); }
    void loadNewDocDeferred() override { ++newDocs; }
    void startBandCheck() override { ++bandChecks; }
    bool transferRunning() const override { return false; }
    void refreshTitle() override {}

    ChannelTableWindow& table() {
        if (!grid) {
            grid.reset(new ChannelTableWindow(*this));
            grid->setAttribute(Qt::WA_DeleteOnClose, false);
            grid->show();
        }
        return *grid;
    }
    std::string stored(int g, int n, bool tx = false) const {
        const ChannelRecord* c = findChannel(s.ws.doc, g, n);
        return c ? (tx ? c->TxFrequency : c->RxFrequency).text() : "(none)";
    }
    ChannelChange add(int g, int n, const char* rx) {
        const auto keep = s.ws.doc.CurrentGroup;
        s.ws.doc.CurrentGroup = static_cast<std::int16_t>(g);
        const ChannelChange r = setChannelField(s.ws, p, n, kFieldRxFrequency, rx);
        s.ws.doc.CurrentGroup = keep;
        return r;
    }

    Session s;
    test::ScriptedPrompter p;
    std::vector<EditorKind> shown, closed;
    int newDocs = 0, bandChecks = 0;
    std::unique_ptr<ChannelEditWindow> edit;
    std::unique_ptr<ChannelTableWindow> grid; // destroyed first: declared last
};

QString cell(ChannelTableWindow& w, int n, int col) { return w.grid()->item(n - 1, col)->text(); }

void type(QWidget* editor, const QString& keys) {
    QTest::keyClicks(editor, keys);
    QTest::keyClick(editor, Qt::Key_Return);
}

void clearAndEnter(QLineEdit* box) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class ChannelWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void typingIntoAnEmptyRowCreatesTheChannel() {
        FakeHost host;
        auto& w = host.table();
        w.findChild<QComboBox*>("groupList")->setCurrentIndex(1);
        QCOMPARE(host.s.ws.doc.CurrentGroup, 1);
        w.setCurrentCell(7, 1);
        QCOMPARE(w.windowTitle(), QStringLiteral("Channel Information[Channel - 7]---B"));
        QCOMPARE(w.editingColumn(), 1);
        QTest::keyClicks(w.textEditor(), "2a8-,.5 ");             // only digits and the point pass
        QTest::keyClick(w.textEditor(), Qt::Key_V, Qt::ControlModifier); // no pasting
        QCOMPARE(w.textEditor()->text(), QStringLiteral("28.5"));
        QTest::keyClick(w.textEditor(), Qt::Key_Return);

        QCOMPARE(host.stored(1, 7), std::string("28500000"));
        QCOMPARE(host.stored(1, 7, true), std::string("28500000"));
        QCOMPARE(cell(w, 7, 1), QStringLiteral("28.500000"));
        QCOMPARE(cell(w, 7, 2), QStringLiteral("28.500000"));
        QCOMPARE(cell(w, 7, 9), QStringLiteral("Add"));
        QCOMPARE(cell(w, 7, 4), QStringLiteral("Enable")); // Echo on for a new channel
        QCOMPARE(w.editingRow(), 7);
        QCOMPARE(w.editingColumn(), 2); // Enter moved on to the transmit frequency
        auto* emergency = w.findChild<QComboBox*>("emergencyList1");
        QCOMPARE(emergency->count(), 2);
        QCOMPARE(emergency->itemText(1), QStringLiteral("7"));

        // Emptying the transmit frequency brings back the receive frequency.
        type(w.textEditor(), "29.1");
        QCOMPARE(host.stored(1, 7, true), std::string("29100000"));
        w.setCurrentCell(7, 2);
        clearAndEnter(w.textEditor());
        QCOMPARE(cell(w, 7, 2), QStringLiteral("28.500000"));
        QCOMPARE(host.stored(0, 7), std::string("(none)")); // other groups untouched
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }

    void cellsNeedAReceiveFrequencyFirst() {
        FakeHost host;
        auto& w = host.table();
        for (int col : {2, 5, 9}) {
            w.setCurrentCell(9, col);
            QCOMPARE(w.grid()->currentRow(), 8);
            QCOMPARE(w.grid()->currentColumn(), 1);
            QCOMPARE(w.editingColumn(), 1);
        }
        // With a receive frequency a switch cell opens its list.
        w.setCurrentCell(1, 5);
        QCOMPARE(w.editingColumn(), 5);
        QCOMPARE(w.listEditor()->count(), 2);
        w.listEditor()->setCurrentIndex(1);
        QTest::keyClick(w.listEditor(), Qt::Key_Return); // on to the scan column
        QCOMPARE(host.s.ws.doc.slot(0, 1).HiCut, 1);
        QCOMPARE(cell(w, 1, 5), QStringLiteral("Enable"));
        QCOMPARE(w.editingColumn(), 9);
    }

    void keyboardPathSkipsSwitchesAndWraps() {
        FakeHost host;
        QCOMPARE(host.add(0, 60, "28.6"), ChannelChange::Created);
        auto& w = host.table();
        w.setCurrentCell(1, 2);
        QTest::keyClick(w.textEditor(), Qt::Key_Return);
        QCOMPARE(w.grid()->currentColumn(), 9); // columns 3..8 skipped
        w.setCurrentCell(60, 9);
        QCOMPARE(w.editingColumn(), 9);
        QTest::keyClick(w.listEditor(), Qt::Key_Return);
        QCOMPARE(w.grid()->currentRow(), 0);
        QCOMPARE(w.grid()->currentColumn(), 1);
        QCOMPARE(w.editingRow(), 1);
        // Enter on an empty receive cell goes down a line; from 60 back to 1.
        w.setCurrentCell(59, 1);
        QTest::keyClick(w.textEditor(), Qt::Key_Return);
        QCOMPARE(w.grid()->currentRow(), 59);
        w.moveToNextRow();
        QCOMPARE(w.grid()->currentRow(), 0);
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }

    void emptyingReceiveDeletesExceptTheLastChannel() {
        FakeHost host;
        auto& w = host.table();
        w.setCurrentCell(1, 1);
        clearAndEnter(w.textEditor());
        QCOMPARE(cell(w, 1, 1), QStringLiteral("28.015000")); // the group's only channel stays
        QCOMPARE(host.add(0, 5, "28.2"), ChannelChange::Created);
        QCOMPARE(cell(w, 5, 1), QStringLiteral("28.200000")); // the store redrew the row
        w.setCurrentCell(1, 1);
        clearAndEnter(w.textEditor());
        QCOMPARE(host.stored(0, 1), std::string("(none)"));
        QCOMPARE(cell(w, 1, 1), QString());
        QCOMPARE(cell(w, 1, 9), QString());
        QCOMPARE(host.s.ws.doc.GroupChannelCount[0], 1);

        // A refused receive frequency leaves the channel as it was.
        host.p.expect(MessageId::OutOfRange);
        w.setCurrentCell(5, 1);
        type(w.textEditor(), "30");
        QCOMPARE(host.stored(0, 5), std::string("28200000"));
        QCOMPARE(cell(w, 5, 1), QStringLiteral("28.200000"));
        QCOMPARE(w.editingColumn(), 2);
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }

    void editWindowCreatesAChannelTheGridShows() {
        FakeHost host;
        auto& w = host.table();
        w.findChild<QComboBox*>("groupList")->setCurrentIndex(2);
        w.setCurrentCell(12, 1);
        w.findChild<QPushButton*>("channelEdit")->click();
        QVERIFY(host.edit);
        ChannelEditWindow& e = *host.edit;
        QCOMPARE(e.chosenChannel(), 12); // starts at the grid's channel
        QVERIFY(!e.scanBox()->isEnabled());
        type(e.receiveBox(), "29.0");
        QCOMPARE(host.stored(2, 12), std::string("29000000"));
        QCOMPARE(host.stored(2, 12, true), std::string("29000000"));
        QCOMPARE(cell(w, 12, 1), QStringLiteral("29.000000"));
        QCOMPARE(cell(w, 12, 2), QStringLiteral("29.000000"));
        QCOMPARE(e.transmitBox()->text(), QStringLiteral("29.000000"));
        QVERIFY(e.scanBox()->isEnabled());

        e.transmitBox()->setText("29.5");
        e.transmitBox()->setModified(true);
        QTest::keyClick(e.transmitBox(), Qt::Key_Return);
        QCOMPARE(cell(w, 12, 2), QStringLiteral("29.500000"));
        clearAndEnter(e.transmitBox());
        QCOMPARE(cell(w, 12, 2), QStringLiteral("29.000000")); // transmit follows receive

        e.scanBox()->click();
        QCOMPARE(cell(w, 12, 9), QStringLiteral("Del"));

        host.p.expect(MessageId::OutOfRange);
        e.chooseChannel(13);
        QCOMPARE(e.receiveBox()->text(), QString());
        type(e.receiveBox(), "31");
        QCOMPARE(host.stored(2, 13), std::string("(none)"));
        QCOMPARE(cell(w, 13, 1), QString());

        // The grid's changes reach the edit window too.
        e.chooseChannel(12);
        w.setCurrentCell(12, 1);
        type(w.textEditor(), "28.25");
        QCOMPARE(e.receiveBox()->text(), QStringLiteral("28.250000"));
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }

    void editWindowDependentListsAndUnstoredControls() {
        FakeHost host;
        host.showEditor(EditorKind::ChannelEdit);
        ChannelEditWindow& e = *host.edit;
        QCOMPARE(e.decodeList()->count(), 265);
        QVERIFY(!e.decodeList()->isEnabled());
        QVERIFY(!e.decodeList()->toolTip().isEmpty());
        QCOMPARE(e.speakerUnmuteList()->itemText(0), QStringLiteral("Carrier"));
        e.decodeList()->setCurrentIndex(3);
        QCOMPARE(e.speakerUnmuteList()->itemText(0), QStringLiteral("QT/DQT"));
        QCOMPARE(e.busyLockoutList()->count(), 3);
        QCOMPARE(e.busyLockoutList()->itemText(2), QStringLiteral("QT/DQ"));
    }

    void bandSelectorAsksBeforeClearing() {
        FakeHost host;
        auto& w = host.table();
        auto* band = w.findChild<QComboBox*>("bandList");
        host.p.expect(MessageId::ClearAllData, Answer::Cancel);
        band->setCurrentIndex(1);
        QCOMPARE(band->currentIndex(), 0);
        QCOMPARE(host.newDocs, 0);
        QCOMPARE(host.s.ws.band.text, std::string("28.000000 - 29.700000 MHz"));
        host.p.expect(MessageId::ClearAllData, Answer::Ok);
        band->setCurrentIndex(1);
        QCOMPARE(host.newDocs, 1);
        QCOMPARE(host.s.ws.band.text, std::string("25.615000 - 30.105000 MHz"));
        QCOMPARE(host.s.ws.band.low, Hertz{25'615'000});
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
        QCOMPARE(host.p.asked().at(0).icon, Icon::Warning);

        w.findChild<QPushButton*>("checkBand")->click();
        QCOMPARE(host.bandChecks, 1);
        w.findChild<QPushButton*>("close")->click();
        QCOMPARE(host.closed, std::vector<EditorKind>{EditorKind::ChannelTable});
    }

    void captionsFollowTheLanguage() {
        FakeHost host;
        auto& w = host.table();
        w.setCurrentCell(1, 9);
        host.s.language.current = Language::Chinese;
        reshowChannelWindow(&w);
        QCOMPARE(w.windowTitle(), QStringLiteral("信道信息[信道 - 1]---A"));
        QCOMPARE(w.grid()->horizontalHeaderItem(2)->text(), QStringLiteral("发射频率"));
        QCOMPARE(cell(w, 1, 9), QStringLiteral("添加"));
        QCOMPARE(w.findChild<QPushButton*>("channelEdit")->text(), QStringLiteral("信道编辑"));
    }

    /// Set ZT_SCREENSHOT_DIR to get pictures of both windows in both languages.
    void screenshots() {
        const QString dir = qEnvironmentVariable("ZT_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("ZT_SCREENSHOT_DIR not set");
        QDir().mkpath(dir);
        for (const Language lang : {Language::English, Language::Chinese}) {
            FakeHost host;
            host.s.language.current = lang;
            host.add(0, 2, "28.1");
            host.add(0, 3, "29.65");
            auto& w = host.table();
            w.resize(w.sizeHint().width(), 600);
            w.setCurrentCell(3, 2);
            host.showEditor(EditorKind::ChannelEdit);
            QTest::qWait(50);
            const QString suffix = lang == Language::Chinese ? "zh" : "en";
            QVERIFY(w.grab().save(dir + "/channel_table_" + suffix + ".png"));
            QVERIFY(host.edit->grab().save(dir + "/channel_edit_" + suffix + ".png"));
        }
    }
};

QTEST_MAIN(ChannelWindowsTest)
#include "channel_windows_test.moc"
