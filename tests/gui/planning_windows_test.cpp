// Planning many channels at once in the channel grid, as a user would: Set for
// Selection (Ctrl+E) and its dialog, Fill Down (Ctrl+D), sorting, closing the
// gaps, inserting and deleting with the later channels moving, pasting over
// channels in use, letters in a frequency cell, and the Ready-made List
// dialog with its import. Every change is one step to undo.
#include "app/file_commands.h"
#include "channels/channel_row_commands_ui.h"
#include "channels/channel_table_model.h"
#include "channels/channel_table_window.h"
#include "channels/move_channel_dialog.h"
#include "channels/ready_list_dialog.h"
#include "channels/set_selection_dialog.h"
#include "tests/gui/fake_editor_host.h"
#include "tests/support/fake_file_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace zt;
using Command = ChannelTableWindow::RowCommand;

namespace {

/// The host over the installation's own files (the ready-made lists).
struct FakeHost : test::FakeEditorHost {
    FakeHost() { s.paths.root = ZT_ROOT_DIR; }
    /// Group A holds channels `numbers`, channel n at 28 MHz + n x 10 kHz.
    void groupA(std::initializer_list<int> numbers) {
        s.ws.doc.GroupChannelCount[0] = 0;
        for (int n : numbers) addChannel(s.ws.doc, n, 0, 28'000'000 + 10'000 * n);
        s.history.reset(s.ws);
        s.ws.views.replaced();
    }
    /// Group A as "number:receive kHz above 28 MHz" in number order.
    std::string numbers() const {
        std::string out;
        for (int n = 1; n <= kChannelsPerGroup; ++n)
            if (const ChannelRecord* c = findChannel(s.ws.doc, 0, n))
                out += (out.empty() ? "" : " ") + std::to_string(n) + ":" +
                       std::to_string((std::stoll(c->RxFrequency.text()) - 28'000'000) / 1000);
        return out;
    }
};

/// The Set for Selection dialog the grid opened, or null.
SetSelectionDialog* openDialog(ChannelTableWindow& w) { return w.findChild<SetSelectionDialog*>(); }

void clickOk(QDialog* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

struct FakeFileHost : FileCommandHost {
    void closeAllEditors() override {}
    void loadNewDoc() override {}
    void documentReplaced() override {}
    void refreshTitle() override {}
    bool switchToProgramFor(const std::string&) override { return false; }
};

struct ListChooser : test::FakeFileDialogs {
    std::optional<ReadyListChoice> chooseReadyList(const std::vector<ReadyList>& lists, int group, Language) override {
        offered = lists;
        proposedGroup = group;
        return choice;
    }
    std::optional<ReadyListChoice> choice;
    std::vector<ReadyList> offered;
    int proposedGroup = -1;
};

} // namespace

class PlanningWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void setForSelectionTurnsTwentyChannelsOnInOneStep() {
        FakeHost host;
        host.groupA({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
        auto& w = host.table();
        const RadioDocument before = host.s.ws.doc;
        // Ctrl+E with the cell's text box open: the window's command, not the box's.
        w.setCurrentCell(1, 1);
        QVERIFY(w.textEditor());
        QTest::keyClick(w.textEditor(), Qt::Key_E, Qt::ControlModifier);
        SetSelectionDialog* single = openDialog(w);
        QVERIFY(single);
        QCOMPARE(single->findChild<QLabel*>()->text(), QStringLiteral("Channel A-1: only the ticked fields change."));
        single->reject();
        QTRY_VERIFY_WITH_TIMEOUT(!openDialog(w), 2000); // gone once closed

        std::vector<int> twenty;
        for (int n = 1; n <= 20; ++n) twenty.push_back(n);
        w.rowCommands().selectChannels(twenty);
        w.action(Command::SetForSelection)->trigger();
        SetSelectionDialog* dialog = openDialog(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>()->text(),
                 QStringLiteral("The 20 selected channels of group A: only the ticked fields change."));
        auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QVERIFY(!ok->isEnabled()); // nothing ticked yet
        QVERIFY(!dialog->valueList(kFieldNbAnl)->isEnabled());
        dialog->fieldBox(kFieldNbAnl)->setChecked(true);
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog->valueList(kFieldNbAnl)->currentText(), QStringLiteral("Enable"));
        clickOk(dialog);

        for (int n = 1; n <= 20; ++n) QCOMPARE(findChannel(host.s.ws.doc, 0, n)->NbAnl, std::int16_t{1});
        QCOMPARE(w.model()->index(19, kFieldNbAnl).data().toString(), QStringLiteral("Enable"));
        QCOMPARE(host.s.history.undoCount(), std::size_t{1});
        QCOMPARE(host.s.history.undoName()->en, std::string("Set for Selection"));
        host.undo();
        QCOMPARE(host.s.ws.doc, before);
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }

    void setForSelectionRefusesWhatTheBandCannotHold() {
        FakeHost host;
        host.groupA({1, 15, 60});
        auto& w = host.table();
        w.rowCommands().selectChannels({1, 15, 60});
        w.action(Command::SetForSelection)->trigger();
        SetSelectionDialog* dialog = openDialog(w);
        QVERIFY(dialog);
        dialog->transmitBox()->setChecked(true);
        QVERIFY(!dialog->transmitText()->isEnabled()); // same as receive needs no value
        // A fixed frequency outside the band is refused before the dialog closes.
        dialog->transmitList()->setCurrentIndex(static_cast<int>(SetSelectionDialog::TransmitChoice::Fixed));
        dialog->transmitText()->setText(QStringLiteral("31"));
        host.p.expect(MessageId::OutOfRange);
        clickOk(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(host.p.texts().back(), std::string("Frequency is out of range.\r\nThe band is 28.000000 - 29.700000 MHz."));
        // 0.1 below: channel 1 (28.010) would leave the band, the others take it.
        dialog->transmitList()->setCurrentIndex(static_cast<int>(SetSelectionDialog::TransmitChoice::Below));
        dialog->transmitText()->setText(QStringLiteral("0.1"));
        host.p.expect(MessageId::Custom);
        clickOk(dialog);
        QCOMPARE(host.p.texts().back(), std::string("Some values were not set:\r\nA-1 TX Frequency 27.910000: Frequency "
                                                    "is out of range. The band is 28.000000 - 29.700000 MHz."));
        QCOMPARE(findChannel(host.s.ws.doc, 0, 1)->TxFrequency.text(), std::string("28010000"));
        QCOMPARE(findChannel(host.s.ws.doc, 0, 15)->TxFrequency.text(), std::string("28050000"));
        QCOMPARE(findChannel(host.s.ws.doc, 0, 60)->TxFrequency.text(), std::string("28500000"));
        QCOMPARE(host.s.history.undoCount(), std::size_t{1});
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }

    void orderCommandsAreOneStepEach() {
        FakeHost host;
        host.groupA({2, 4, 7});
        host.s.ws.doc.slot(0, 1).RxFrequency.setPadded("28500000"); // channel 2 sorts last
        setEmergencyChannel(host.s.ws.doc, 0, 2);
        host.s.history.reset(host.s.ws);
        auto& w = host.table();
        const struct {
            Command command;
            std::vector<int> selected;
            const char* after;
            const char* step;
        } steps[] = {
            {Command::SortByFrequency, {}, "2:40 4:70 7:500", "Sort Group A by Frequency"},
            {Command::Compact, {}, "1:40 2:70 3:500", "Compact Group A"},
            {Command::InsertChannel, {2}, "1:40 3:70 4:500", "Insert Channel A-2"},
            {Command::DeleteAndShiftUp, {1}, "2:70 3:500", "Delete and Shift Up Channel A-1"},
        };
        for (const auto& step : steps) {
            w.rowCommands().selectChannels(step.selected);
            w.action(step.command)->trigger();
            QCOMPARE(host.numbers(), std::string(step.after));
            QCOMPARE(host.s.history.undoName()->en, std::string(step.step));
        }
        QCOMPARE(host.s.ws.doc.OptionSettings.EmergencyChannel[0] + 1, 3); // followed channel 2 throughout
        QCOMPARE(host.s.history.undoCount(), std::size_t{4});
        host.undo();
        QCOMPARE(host.numbers(), std::string("1:40 3:70 4:500"));

        // Fill Down: the selected cells of the current column take the first one's value.
        w.rowCommands().selectChannels({1, 2, 3});
        w.grid()->selectionModel()->setCurrentIndex(w.model()->index(0, kFieldRxFrequency), QItemSelectionModel::NoUpdate);
        QTest::keyClick(w.grid(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(host.numbers(), std::string("1:40 2:40 3:40 4:500"));
        QCOMPARE(host.s.history.undoName()->en, std::string("Fill Down RX Frequency"));

        // Insert into a group whose channel 60 is used: refused, and said.
        host.groupA({1, 60});
        host.p.expect(MessageId::Custom);
        w.rowCommands().selectChannels({1});
        w.action(Command::InsertChannel)->trigger();
        QCOMPARE(host.p.texts().back(), std::string("Channel 60 is in use: no channel can move down to make room."));
        QCOMPARE(host.numbers(), std::string("1:10 60:600"));
        QVERIFY(!host.s.history.canUndo());
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }

    void pasteOverChannelsInUseAsksFirst() {
        FakeHost host;
        host.groupA({1, 2, 3});
        auto& w = host.table();
        QApplication::clipboard()->setText(QStringLiteral("Location,Frequency\r\n1,28.5\r\n2,28.6\r\n3,28.03\r\n4,28.7\r\n"));
        w.rowCommands().selectChannels({1});
        host.p.expect(MessageId::Custom, Answer::No);
        w.action(Command::Paste)->trigger();
        QCOMPARE(host.p.texts().back(), std::string("Replace 2 channels?")); // channel 3 stays as it is
        QCOMPARE(host.p.asked().back().buttons, Buttons::YesNo);
        QCOMPARE(host.numbers(), std::string("1:10 2:20 3:30"));
        host.p.expect(MessageId::Custom, Answer::Yes);
        w.action(Command::Paste)->trigger();
        QCOMPARE(host.numbers(), std::string("1:500 2:600 3:30 4:700"));

        // No row at all: the message says so.
        QApplication::clipboard()->setText(QStringLiteral("Location,Frequency\r\n1,31\r\n"));
        host.p.expect(MessageId::Custom);
        w.action(Command::Paste)->trigger();
        QCOMPARE(host.p.texts().back(), std::string("No row was pasted:\r\nLine 2: Frequency 31: Frequency is out of range."));

        // In Chinese, the whole report.
        host.s.language.current = Language::Chinese;
        QApplication::clipboard()->setText(QStringLiteral("Location,Frequency\r\n1,abc\r\n"));
        host.p.expect(MessageId::Custom);
        w.action(Command::Paste)->trigger();
        QCOMPARE(host.p.texts().back(), std::string("没有粘贴任何行：\r\n第 2 行：频率 \"abc\" 不是数字"));
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }

    void aLetterInAFrequencyCellIsRefusedAloud() {
        FakeHost host;
        auto& w = host.table();
        w.setCurrentCell(2, kFieldRxFrequency);
        host.p.expect(MessageId::OutOfRange);
        QTest::keyClicks(w.textEditor(), "28x");
        QCOMPARE(host.p.texts().back(), std::string("Frequency is out of range.\r\nThe band is 28.000000 - 29.700000 MHz."));
        QCOMPARE(w.textEditor()->text(), QStringLiteral("28")); // the box keeps what was typed
        QTest::keyClicks(w.textEditor(), ".5");
        QTest::keyClick(w.textEditor(), Qt::Key_Return);
        QCOMPARE(findChannel(host.s.ws.doc, 0, 2)->RxFrequency.text(), std::string("28500000"));
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }

    void moveChannelProposesTheFirstFreeNumber() {
        QStringList shown{QStringLiteral("28.010000"), QStringLiteral("28.020000"), QString(), QStringLiteral("28.040000")};
        MoveChannelDialog dialog(0, 4, shown, Language::English);
        QCOMPARE(dialog.target(), 3);
        shown[2] = QStringLiteral("28.030000");
        MoveChannelDialog full(0, 1, shown, Language::English);
        QCOMPARE(full.target(), 5);
    }

    void readyMadeListGoesIntoTheGroupChosen() {
        FakeHost host;
        const std::vector<ReadyList> lists = findReadyLists(host.s.paths.readyListsDir());
        QCOMPARE(lists.size(), std::size_t{3});
        ReadyListDialog dialog(lists, 0, Language::Chinese);
        QCOMPARE(dialog.listChoice()->count(), 3);
        QCOMPARE(dialog.listChoice()->itemText(1), QStringLiteral("10 米 FM 中继输出频率（输入频率低 100 kHz）"));
        dialog.groupChoice()->setCurrentIndex(2);
        dialog.listChoice()->setCurrentIndex(1);
        QCOMPARE(dialog.chosenGroup(), 2);
        QCOMPARE(dialog.chosenList(), 1);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("note"))->text(), QStringLiteral("该信道表将替换组 C 的信道。"));

        // File > Import Channels > Ready-made List: into group C, which is then shown.
        ListChooser chooser;
        chooser.choice = ReadyListChoice{1, 2};
        FakeFileHost fileHost;
        FileCommands files(host.s, host.p, chooser, fileHost);
        host.p.expect(MessageId::Custom);
        files.importReadyList();
        QCOMPARE(chooser.offered.size(), std::size_t{3});
        QCOMPARE(chooser.proposedGroup, 0);
        QCOMPARE(host.s.ws.doc.GroupChannelCount[2], std::int16_t{8});
        QCOMPARE(host.s.ws.doc.slot(2, 8).TxFrequency.text(), std::string("29590000"));
        QCOMPARE(host.s.ws.doc.CurrentGroup, std::int16_t{2});
        QCOMPARE(host.p.texts().back(), std::string("Channels imported."));
        QCOMPARE(host.s.history.undoName()->en, std::string("Import Channels"));
        host.undo();
        QCOMPARE(host.s.ws.doc.GroupChannelCount[2], std::int16_t{1});
        QCOMPARE(QString::fromStdString(host.p.problems()), QString());
    }
};

QTEST_MAIN(PlanningWindowsTest)
#include "planning_windows_test.moc"
