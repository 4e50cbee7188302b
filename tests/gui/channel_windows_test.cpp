// The channel grid and channel edit windows, driven by keystrokes and clicks
// as a user would drive them, against a small fake main window.
#include "channels/channel_edit_window.h"
#include "channels/channel_table_model.h"
#include "channels/channel_table_window.h"
#include "channels/channel_windows_ui.h"
#include "channels/move_channel_dialog.h"
#include "tests/gui/fake_editor_host.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace zt;

namespace {

/// The host of the channel windows: Channel Edit opens as the main window opens it.
struct FakeHost : test::FakeEditorHost {
    ~FakeHost() override { grid.reset(); } // the grid goes before the edit window
    void showEditor(EditorKind kind) override {
        FakeEditorHost::showEditor(kind);
        if (kind == EditorKind::ChannelEdit && !edit) {
            edit.reset(static_cast<ChannelEditWindow*>(createChannelEditWindow(*this)));
            edit->setAttribute(Qt::WA_DeleteOnClose, false);
            edit->show();
        }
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
        s.history.absorb(s.ws);
        return r;
    }

    std::unique_ptr<ChannelEditWindow> edit;
};

QString cell(ChannelTableWindow& w, int n, int col) { return w.model()->index(n - 1, col).data().toString(); }
int cursorRow(ChannelTableWindow& w) { return w.grid()->currentIndex().row() + 1; }
int cursorColumn(ChannelTableWindow& w) { return w.grid()->currentIndex().column(); }

void type(QWidget* editor, const QString& keys) {
    QTest::keyClicks(editor, keys);
    QTest::keyClick(editor, Qt::Key_Return);
}

void clearAndEnter(QLineEdit* box) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
}

/// The open editor of the grid, whichever kind it is.
QWidget* editor(ChannelTableWindow& w) {
    if (QWidget* text = w.textEditor()) return text;
    return w.listEditor();
}

QPoint cellCentre(ChannelTableWindow& w, int n, int col) {
    return w.grid()->visualRect(w.model()->index(n - 1, col)).center();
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
        // Only digits and the point pass; each other character is refused aloud.
        for (int refused = 0; refused < 4; ++refused) host.p.expect(MessageId::OutOfRange);
        QTest::keyClicks(w.textEditor(), "2a8-,.5 ");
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
        QCOMPARE(host.s.history.undoName()->en, std::string("Channel B-7 RX Frequency"));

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
            QCOMPARE(cursorRow(w), 9);
            QCOMPARE(cursorColumn(w), 1);
            QCOMPARE(w.editingColumn(), 1);
        }
        // With a receive frequency a switch cell opens its list.
        w.setCurrentCell(1, 5);
        QCOMPARE(w.editingColumn(), 5);
        QCOMPARE(w.listEditor()->count(), 2);
        w.listEditor()->setCurrentIndex(1);
        QTest::keyClick(w.listEditor(), Qt::Key_Return); // stored, on to the next column
        QCOMPARE(host.s.ws.doc.slot(0, 1).HiCut, 1);
        QCOMPARE(cell(w, 1, 5), QStringLiteral("Enable"));
        QCOMPARE(w.editingColumn(), 6);
        QCOMPARE(host.s.history.undoName()->en, std::string("Channel A-1 HI-CUT"));
    }

    void enterAndTabWalkThroughEveryColumn() {
        FakeHost host;
        QCOMPARE(host.add(0, 60, "28.6"), ChannelChange::Created);
        auto& w = host.table();
        // From row 1, Enter visits every column in order, then the next row.
        w.setCurrentCell(1, 1);
        for (int col = 2; col <= 9; ++col) {
            QTest::keyClick(editor(w), Qt::Key_Return);
            QCOMPARE(cursorColumn(w), col);
            QCOMPARE(w.editingColumn(), col);
        }
        QTest::keyClick(editor(w), Qt::Key_Return);
        QCOMPARE(cursorRow(w), 2);
        QCOMPARE(cursorColumn(w), 1);

        const struct {
            int row, col;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int toRow, toCol;
        } steps[] = {
            {1, 3, Qt::Key_Tab, Qt::NoModifier, 1, 4},       // Tab as Enter
            {60, 9, Qt::Key_Return, Qt::NoModifier, 1, 1},   // 60 wraps to 1
            {1, 4, Qt::Key_Backtab, Qt::ShiftModifier, 1, 3}, // Shift+Tab goes back
            {1, 1, Qt::Key_Backtab, Qt::ShiftModifier, 60, 9},
            {59, 1, Qt::Key_Return, Qt::NoModifier, 60, 1},  // an empty row: down a line
            {59, 1, Qt::Key_Tab, Qt::NoModifier, 60, 1},
        };
        for (const auto& s : steps) {
            w.setCurrentCell(s.row, s.col);
            QTest::keyClick(editor(w), s.key, s.modifiers);
            QCOMPARE(cursorRow(w), s.toRow);
            QCOMPARE(cursorColumn(w), s.toCol);
            QVERIFY(editor(w));
        }
        // An emptied receive frequency on the group's last channel goes down a line too.
        w.setCurrentCell(1, 1);
        clearAndEnter(w.textEditor());
        QCOMPARE(cursorRow(w), 2);
        QCOMPARE(cursorColumn(w), 1);
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }

    void clickOnTheCurrentCellOpensItsEditor() {
        FakeHost host;
        auto& w = host.table();
        w.setCurrentCell(1, 2);
        QVERIFY(w.textEditor());
        QTest::keyClick(w.textEditor(), Qt::Key_Escape);
        QVERIFY(!editor(w));
        QCOMPARE(cursorColumn(w), 2);
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, cellCentre(w, 1, 2));
        QVERIFY(w.textEditor());
        QCOMPARE(w.editingColumn(), 2);
        // Enter in the grid opens it too.
        QTest::keyClick(w.textEditor(), Qt::Key_Escape);
        QTest::keyClick(w.grid(), Qt::Key_Return);
        QCOMPARE(w.editingColumn(), 2);
        // A click on another cell moves there and opens its editor.
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, cellCentre(w, 1, 9));
        QCOMPARE(w.editingColumn(), 9);
        QVERIFY(w.listEditor());
    }

    void dropDownsAreWideEnoughForTheirLongestText() {
        for (const Language l : {Language::English, Language::Chinese}) {
            FakeHost host;
            host.s.language.current = l;
            auto& w = host.table();
            for (int col : {3, 9}) {
                w.setCurrentCell(1, col);
                QComboBox* list = w.listEditor();
                QVERIFY(list);
                QVERIFY2(list->width() >= list->sizeHint().width(), qPrintable(list->currentText()));
                QVERIFY(w.grid()->columnWidth(col) >= list->sizeHint().width());
            }
            // The grid needs no scrolling sideways.
            QVERIFY(w.grid()->horizontalScrollBar()->maximum() == 0);
        }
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

    void modelKeepsToTheContractThroughEdits() {
        FakeHost host;
        auto& w = host.table();
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.setCurrentCell(3, 1);
        type(w.textEditor(), "28.3");
        QCOMPARE(w.model()->index(2, 9).data(Qt::EditRole).toInt(), 1); // list columns edit by index
        QCOMPARE(w.model()->index(2, 9).data(Qt::DisplayRole).toString(), QStringLiteral("Add"));
        QVERIFY(!(w.model()->flags(w.model()->index(2, 0)) & Qt::ItemIsEditable));
        QVERIFY(w.model()->setData(w.model()->index(2, 9), 0));
        QCOMPARE(host.s.ws.doc.slot(0, 2).Scan, 0);
        QVERIFY(!w.model()->setData(w.model()->index(2, 9), 0)); // the same again stores nothing
        w.findChild<QComboBox*>("groupList")->setCurrentIndex(3);
        host.undo();
        QCOMPARE(w.findChild<QComboBox*>("groupList")->currentIndex(), 0); // back where the change was
        QCOMPARE(cell(w, 3, 9), QStringLiteral("Add"));
        QCOMPARE(w.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("TX FreQuency"));
    }

    void copiedRowsPasteIntoAnotherGroupWithRefusedCellsReported() {
        FakeHost host;
        host.add(0, 3, "28.3");
        host.add(0, 4, "28.4");
        auto& w = host.table();
        w.rowCommands().selectChannels({1, 3, 4, 6}); // 6 holds no channel
        QCOMPARE(w.rowCommands().selectedChannels(), (std::vector<int>{1, 3, 4, 6}));
        w.action(ChannelTableWindow::RowCommand::Copy)->trigger();
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral("Location\tName\tFrequency\t")));
        QCOMPARE(copied.count(QStringLiteral("\r\n")), 4); // the header and three channels

        // Into group C from channel 10: the rows keep their distances. Ctrl+V
        // in a cell's text box pastes rows; the box itself takes no text.
        w.findChild<QComboBox*>("groupList")->setCurrentIndex(2);
        w.setCurrentCell(10, 1);
        QTest::keyClick(w.textEditor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(host.stored(2, 10), std::string("28015000"));
        QCOMPARE(host.stored(2, 12), std::string("28300000"));
        QCOMPARE(host.stored(2, 13), std::string("28400000"));
        QCOMPARE(cell(w, 13, 1), QStringLiteral("28.400000"));
        QCOMPARE(w.rowCommands().selectedChannels(), (std::vector<int>{10, 12, 13}));
        QCOMPARE(host.s.history.undoName()->en, std::string("Paste 3 Channels"));

        // From channel 58 the last row would land on 61: refused, and said.
        host.p.expect(MessageId::Custom);
        w.rowCommands().selectChannels({58});
        w.action(ChannelTableWindow::RowCommand::Paste)->trigger();
        QCOMPARE(host.stored(2, 60), std::string("28300000"));
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
        const Prompt& said = host.p.asked().back();
        QCOMPARE(said.icon, Icon::Warning);
        const std::string& text = host.p.texts().back();
        QVERIFY2(text.find("Line 4: channel C61 would lie outside 1..60") != std::string::npos, text.c_str());
        host.undo();
        QCOMPARE(host.stored(2, 58), std::string("(none)"));
        QCOMPARE(host.stored(2, 13), std::string("28400000"));

        // Text that is no channel list changes nothing.
        host.p.expect(MessageId::Custom);
        QApplication::clipboard()->setText(QStringLiteral("hello"));
        const RadioDocument before = host.s.ws.doc;
        w.action(ChannelTableWindow::RowCommand::Paste)->trigger();
        QCOMPARE(host.s.ws.doc, before);
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }

    void deleteAndMoveAreStepsToUndo() {
        FakeHost host;
        host.add(0, 3, "28.3");
        host.add(0, 4, "28.4");
        setEmergencyChannel(host.s.ws.doc, 0, 4);
        host.s.history.absorb(host.s.ws);
        auto& w = host.table();
        w.rowCommands().selectChannels({3, 4, 5});
        QTest::keyClick(w.grid(), Qt::Key_Delete);
        QCOMPARE(host.stored(0, 3), std::string("(none)"));
        QCOMPARE(host.stored(0, 4), std::string("(none)"));
        QCOMPARE(cell(w, 4, 1), QString());
        QCOMPARE(host.s.history.undoName()->en, std::string("Delete 2 Channels"));
        host.undo();
        QCOMPARE(cell(w, 4, 1), QStringLiteral("28.400000"));
        QCOMPARE(host.s.ws.doc.OptionSettings.EmergencyChannel[0], 3);

        // The whole group selected: its last channel stays.
        w.rowCommands().selectChannels({1, 3, 4});
        w.action(ChannelTableWindow::RowCommand::Delete)->trigger();
        QCOMPARE(host.s.ws.doc.GroupChannelCount[0], 1);

        host.undo();
        QVERIFY(w.rowCommands().moveChannel(4, 20));
        QCOMPARE(cell(w, 20, 1), QStringLiteral("28.400000"));
        QCOMPARE(cell(w, 4, 1), QString());
        QCOMPARE(cursorRow(w), 20);
        QCOMPARE(w.findChild<QComboBox*>("emergencyList0")->currentText(), QStringLiteral("20"));
        QVERIFY(w.rowCommands().moveChannel(20, 1)); // taken: the two swap
        QCOMPARE(cell(w, 1, 1), QStringLiteral("28.400000"));
        QCOMPARE(cell(w, 20, 1), QStringLiteral("28.015000"));
        QCOMPARE(host.s.history.undoName()->en, std::string("Swap Channels A-20 and A-1"));
        host.undo();
        host.undo();
        QCOMPARE(cell(w, 4, 1), QStringLiteral("28.400000"));
        QCOMPARE(cell(w, 1, 1), QStringLiteral("28.015000"));

        // The move dialog offers every other number, a taken one with its frequency.
        QStringList shown;
        for (int n = 1; n <= 60; ++n) shown << cell(w, n, 1);
        MoveChannelDialog dialog(0, 4, shown, Language::English);
        QCOMPARE(dialog.targetList()->count(), 59);
        QCOMPARE(dialog.targetList()->itemText(2), QStringLiteral("3  (28.300000)"));
        dialog.targetList()->setCurrentIndex(3);
        QCOMPARE(dialog.target(), 5);

        // The context menu holds the row commands.
        QStringList items;
        for (QAction* a : w.contextMenu()->actions())
            if (!a->isSeparator()) items << a->text();
        QCOMPARE(items, (QStringList{"&Copy", "&Paste", "&Delete", "&Set for Selection…", "Fi&ll Down",
                                     "I&nsert Channel", "Delete and S&hift Up", "Sort &by Frequency", "Compac&t",
                                     "&Move Channel…", "&Find Frequency…"}));
        // It opens from the keyboard too, while the cell's editor has the focus.
        w.setCurrentCell(2, 1);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), w.textEditor()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w.textEditor(), &menuKey);
        QVERIFY(w.contextMenu()->isVisible());
        w.contextMenu()->hide();
    }

    void findGoesThroughTheGroups() {
        FakeHost host;
        host.add(3, 12, "28.512");
        host.add(0, 30, "28.5");
        auto& w = host.table();
        QTest::keyClick(w.grid(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.findBox()->isVisible());
        QTest::keyClicks(w.findBox(), "28.5x");
        QCOMPARE(w.findBox()->text(), QStringLiteral("28.5"));
        QTest::keyClick(w.findBox(), Qt::Key_Return);
        QCOMPARE(cursorRow(w), 30);
        QTest::keyClick(w.findBox(), Qt::Key_Return);
        QCOMPARE(w.findChild<QComboBox*>("groupList")->currentIndex(), 3);
        QCOMPARE(cursorRow(w), 12);
        QCOMPARE(w.windowTitle(), QStringLiteral("Channel Information[Channel - 12]---D"));
        w.findBox()->setText(QStringLiteral("27"));
        QVERIFY(!w.findNext());
        QCOMPARE(w.findStatus()->text(), QStringLiteral("Not found"));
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
        // A letter is refused aloud, as in the grid; the box keeps what it holds.
        const QString before = e.receiveBox()->text();
        host.p.expect(MessageId::OutOfRange);
        QTest::keyClicks(e.receiveBox(), "k");
        QCOMPARE(e.receiveBox()->text(), before);
        type(e.receiveBox(), "29.0");
        QCOMPARE(host.stored(2, 12), std::string("29000000"));
        QCOMPARE(host.stored(2, 12, true), std::string("29000000"));
        QCOMPARE(cell(w, 12, 1), QStringLiteral("29.000000"));
        QCOMPARE(cell(w, 12, 2), QStringLiteral("29.000000"));
        QCOMPARE(e.transmitBox()->text(), QStringLiteral("29.000000"));
        QVERIFY(e.scanBox()->isEnabled());
        QCOMPARE(host.s.history.undoName()->en, std::string("Channel C-12 RX Frequency"));

        e.transmitBox()->setText("29.5");
        e.transmitBox()->setModified(true);
        QTest::keyClick(e.transmitBox(), Qt::Key_Return);
        QCOMPARE(cell(w, 12, 2), QStringLiteral("29.500000"));
        clearAndEnter(e.transmitBox());
        QCOMPARE(cell(w, 12, 2), QStringLiteral("29.000000")); // transmit follows receive

        e.scanBox()->click();
        QCOMPARE(cell(w, 12, 9), QStringLiteral("Del"));
        host.undo();
        QCOMPARE(cell(w, 12, 9), QStringLiteral("Add"));
        QVERIFY(e.scanBox()->isChecked()); // the edit window shows the undone value too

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
        QCOMPARE(w.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("发射频率"));
        QCOMPARE(cell(w, 1, 9), QStringLiteral("添加"));
        QCOMPARE(w.findChild<QPushButton*>("channelEdit")->text(), QStringLiteral("信道编辑(&D)"));
        QCOMPARE(w.action(ChannelTableWindow::RowCommand::Paste)->text(), QStringLiteral("粘贴(&P)"));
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
