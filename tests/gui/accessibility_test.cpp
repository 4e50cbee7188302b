// Every window as a screen reader and a keyboard meet it: each control has an
// accessible name and a description in the language shown, each button a
// mnemonic of its own, each control can be reached with Tab, and the grid
// says which channel and column a cell belongs to. The windows are opened the
// way the other window tests open them, in both languages.
#include "channels/channel_table_model.h"
#include "tests/gui/every_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace zt;
using test::Shell;
using test::separateWindows;

namespace {

/// What a user works: buttons, boxes, lists, views. Scroll bars, headers and
/// the parts of a compound control (a list's own line edit) are not asked.
bool isControl(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QHeaderView*>(w)) return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)) return false;
    // The corner button of a table and the toolbar's overflow button are drawn by Qt for itself.
    if (w->inherits("QTableCornerButton") || w->inherits("QToolBarExtension")) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

QString accessibleText(QWidget* w, QAccessible::Text which) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(which).trimmed() : QString();
}

/// The control's class, name and window, for the failure message.
QString describe(const QWidget* w) {
    const QWidget* window = w->window();
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto* frame = qobject_cast<const QMdiSubWindow*>(p)) {
            window = frame;
            break;
        }
    return QStringLiteral("%1 \"%2\" in %3")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), window->windowTitle());
}

/// Every visible control of `top` without a name, without a description, a
/// button without a mnemonic, and a control Tab does not reach.
QStringList faultsOf(QWidget* top) {
    QStringList faults;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || !isControl(w)) continue;
        if (accessibleText(w, QAccessible::Name).isEmpty()) faults << "no accessible name: " + describe(w);
        if (accessibleText(w, QAccessible::Description).isEmpty()) faults << "no description: " + describe(w);
        if (w->isEnabled() && !(w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QToolButton*>(w))
            faults << "not reached with Tab: " + describe(w);
        // (Two buttons of one window may share a letter, as the print window's
        // "&Clear All" and "&Cancel" do: Alt and the letter then move between them.)
        if (auto* button = qobject_cast<QPushButton*>(w); button && QKeySequence::mnemonic(button->text()).isEmpty())
            faults << "no mnemonic: " + describe(w) + " " + button->text();
    }
    return faults;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsNamedDescribedAndReachable_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << static_cast<int>(Language::English);
        QTest::newRow("Chinese") << static_cast<int>(Language::Chinese);
    }

    void everyControlIsNamedDescribedAndReachable() {
        QFETCH(int, language);
        Shell shell(static_cast<Language>(language));
        QStringList faults = faultsOf(shell.w.get());
        // Every command is reached from the keyboard through the menus: each
        // menu and each item has a mnemonic (the Window menu lists the open
        // windows as &1, &2, ...).
        emit shell.w->action(MainCaption::MenuWindow)->menu()->aboutToShow();
        for (QAction* menu : shell.w->menuBar()->actions()) {
            if (QKeySequence::mnemonic(menu->text()).isEmpty()) faults << "menu without a mnemonic: " + menu->text();
            for (QAction* item : menu->menu()->actions())
                if (!item->isSeparator() && QKeySequence::mnemonic(item->text()).isEmpty())
                    faults << "menu item without a mnemonic: " + item->text();
        }
        InterfaceLanguage chosen = shell.s.language;
        MemoryIniStore ini;
        for (auto& window : separateWindows(shell.s, shell.prompter, chosen, ini)) {
            window->show();
            QCoreApplication::processEvents();
            faults += faultsOf(window.get());
        }
        for (const QString& fault : faults) qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " faults, listed above"));
    }

    void theGridSaysChannelAndColumn() {
        for (Language l : {Language::English, Language::Chinese}) {
            Shell shell(l);
            auto* grid = shell.w->mdiArea()->findChild<QTableView*>(QStringLiteral("channelGrid"));
            QVERIFY(grid);
            const QAbstractItemModel* model = grid->model();
            const QString cell = model->index(6, 1).data(Qt::AccessibleTextRole).toString();
            const QString number = model->index(0, 0).data(Qt::AccessibleTextRole).toString();
            const QString header = model->headerData(2, Qt::Horizontal, Qt::AccessibleTextRole).toString();
            if (l == Language::English) {
                QCOMPARE(cell, QStringLiteral("Channel A-7, RX Frequency: empty"));
                QCOMPARE(number, QStringLiteral("Channel A-1"));
                QCOMPARE(header, QStringLiteral("TX Frequency"));
                QCOMPARE(model->index(0, 1).data(Qt::AccessibleTextRole).toString(),
                         QStringLiteral("Channel A-1, RX Frequency: 28.015000"));
            } else {
                QCOMPARE(cell, QStringLiteral("信道 A-7，接收频率：空"));
                QCOMPARE(header, QStringLiteral("发射频率"));
            }
            // What a screen reader asks the table for its cell.
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
            QVERIFY(table && table->tableInterface());
            QAccessibleInterface* at = table->tableInterface()->cellAt(6, 1);
            QVERIFY(at);
            QCOMPARE(at->text(QAccessible::Name), cell);
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
