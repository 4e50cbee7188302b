// The program in a dark palette (--palette dark, the Fusion style): every
// text of every window on a background it can be read on, and the toolbar's
// own pictures drawn so that they show on a dark toolbar.
#include "app/history_window.h"
#include "app/palette_ui.h"
#include "app/toolbar_icons_ui.h"
#include "history/history_places_qt.h"
#include "tests/gui/every_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

using namespace zt;

namespace {

/// Texts of `top` too close to their background to be read: its own colours,
/// in the state it is in (a disabled control greyed, as it should be, but
/// still legible).
QStringList illegible(QWidget* top) {
    // Faults are collected rather than failing at the first, so one run reports every unreadable
    // text in the window.
    QStringList faults;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // Measured against `top` rather than the screen, so hidden pages and controls are skipped
        // even when `top` itself was never shown.
        if (!w->isVisibleTo(top)) continue;
        // Only labels, buttons, line edits and combo boxes are checked; text drawn by any other
        // kind of widget is not measured here.
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) &&
            !qobject_cast<QComboBox*>(w))
            continue;
        // A disabled widget is read from the Disabled group, so greyed text is measured as it is
        // drawn; the Inactive group is never consulted.
        const QPalette::ColorGroup group = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
        const QColor text = w->palette().color(group, w->foregroundRole());
        const QColor back = w->palette().color(group, w->backgroundRole());
        // Greyed text is allowed the lower ratio of 3, normal text needs 4.5.
        const double needed = w->isEnabled() ? 4.5 : 3.0;
        // Each fault names the widget's class, its object name, the window title and both colours
        // as hex names, enough to find it without a debugger.
        if (contrastRatio(text, back) < needed)
            faults << QStringLiteral("%1 \"%2\" in %3: %4 on %5")
                          .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), top->windowTitle(),
                               text.name(), back.name());
    }
    return faults;
}

/// The strongest contrast with `back` among the pixels of `image` inside `area`.
double strongestContrast(const QImage& image, const QRect& area, const QColor& back) {
    // Starting at 1, the lowest possible ratio, means an empty area or one wholly off the image
    // yields 1 and fails any check above it.
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y)) best = std::max(best, contrastRatio(image.pixelColor(x, y), back));
    return best;
}

} // namespace

class PaletteTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other slots, so every widget they create takes the dark palette from
    // the application.
    void initTestCase() { applyPaletteChoice(*qApp, PaletteChoice::Dark); }

    void theDarkPaletteKeepsEveryPairReadable() {
        const QPalette p = darkPalette();
        // Lightness runs from 0 to 255; below 80 proves the palette really is dark, not merely
        // readable.
        QVERIFY(p.color(QPalette::Window).lightness() < 80);
        // Each row: a text role, the role it is drawn on, the colour group, and the least ratio
        // that pair must reach.
        const struct {
            QPalette::ColorRole text, back;
            QPalette::ColorGroup group;
            double needed;
        } pairs[] = {
            {QPalette::WindowText, QPalette::Window, QPalette::Active, 4.5},
            {QPalette::Text, QPalette::Base, QPalette::Active, 4.5},
            {QPalette::Text, QPalette::AlternateBase, QPalette::Active, 4.5},
            {QPalette::ButtonText, QPalette::Button, QPalette::Active, 4.5},
            {QPalette::HighlightedText, QPalette::Highlight, QPalette::Active, 3.0},
            {QPalette::ToolTipText, QPalette::ToolTipBase, QPalette::Active, 4.5},
            {QPalette::PlaceholderText, QPalette::Base, QPalette::Active, 3.0},
            {QPalette::WindowText, QPalette::Window, QPalette::Disabled, 3.0},
            {QPalette::Text, QPalette::Base, QPalette::Disabled, 3.0},
        };
        // The message gives the roles as their enum numbers, not their names.
        for (const auto& pair : pairs)
            QVERIFY2(contrastRatio(p.color(pair.group, pair.text), p.color(pair.group, pair.back)) >= pair.needed,
                     qPrintable(QStringLiteral("roles %1 on %2").arg(pair.text).arg(pair.back)));
        // The ratio itself: black on white is the most there is.
        QCOMPARE(qRound(contrastRatio(Qt::black, Qt::white)), 21);
        // Equal colours give exactly 1, the floor of the scale.
        QCOMPARE(contrastRatio(Qt::gray, Qt::gray), 1.0);
    }

    // The test runs once per language, so windows laid out with the longer or wider translated
    // texts are checked too.
    void everyWindowIsReadableInTheDark_data() {
        // The language travels as an int, so the column needs no metatype for Language.
        QTest::addColumn<int>("language");
        QTest::newRow("English") << static_cast<int>(Language::English);
        QTest::newRow("Chinese") << static_cast<int>(Language::Chinese);
    }

    void everyWindowIsReadableInTheDark() {
        QFETCH(int, language);
        test::Shell shell(static_cast<Language>(language));
        QStringList faults = illegible(shell.w.get());
        InterfaceLanguage chosen = shell.s.language;
        MemoryIniStore ini;
        // Each separate window is built with the shell's settings and prompter and an in-memory
        // ini store.
        for (auto& window : test::separateWindows(shell.s, shell.prompter, chosen, ini)) {
            window->show();
            // Pending events are handled before reading colours, so the shown window has applied
            // its layout and state.
            QCoreApplication::processEvents();
            faults += illegible(window.get());
        }
        for (const QString& fault : faults) qWarning("%s", qPrintable(fault));
        // Every fault has already been printed one per line; the verdict only carries their count.
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " faults, listed above"));
    }

    // An unticked box has no tick to show it, only its outline, so that outline alone must stand
    // out from its surroundings.
    void anUntickedBoxShowsInAWindowAListAndAMenu() {
        // A box is a control's edge: 3 to 1 against what is around it.
        constexpr double kEdge = 3.0;
        QWidget window;
        auto* box = new QCheckBox(QStringLiteral("Back up"), &window);
        // Sized to its hint so the grab includes the indicator.
        box->adjustSize();
        window.resize(200, 40);
        QStyleOptionButton option;
        option.initFrom(box);
        // The indicator rectangle is in the box's own coordinates, the same ones as `box->grab()`.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QVERIFY2(strongestContrast(box->grab().toImage(), indicator, window.palette().color(QPalette::Window)) >= kEdge,
                 "check box");
        // The bench's ports: ticks in a list.
        QListWidget list;
        auto* item = new QListWidgetItem(QStringLiteral("COM1  /dev/ttyS0"), &list);
        item->setCheckState(Qt::Unchecked);
        list.resize(200, 60);
        // `visualItemRect` is in viewport coordinates, hence the viewport is grabbed; the check
        // mark is taken as a square of row height at the row's left.
        const QRect row = list.visualItemRect(item);
        QVERIFY2(strongestContrast(list.viewport()->grab().toImage(), QRect(row.left(), row.top(), row.height(), row.height()),
                                   list.palette().color(QPalette::Base)) >= kEdge,
                 "list");
        // View > Status Bar, switched off.
        QMenu menu;
        QAction* bar = menu.addAction(QStringLiteral("Status Bar"));
        bar->setCheckable(true);
        menu.adjustSize();
        // The menu's check area is taken, in the same way, as a square of entry height at the
        // entry's left; the action is checkable but left unticked.
        const QRect entry = menu.actionGeometry(bar);
        QVERIFY2(strongestContrast(menu.grab().toImage(), QRect(entry.left(), entry.top(), entry.height(), entry.height()),
                                   menu.palette().color(QPalette::Window)) >= kEdge,
                 "menu");
    }

    void warningRowsAreReadableInTheDark() {
        test::TempDir dir;
        history::HistoryStoreQt store{*history::parseStoreUrl("sqlite:" + (dir / "h.sqlite").string()), dir / "spool"};
        // Two cancelled writes with different serials give the entry list two rows to check.
        for (const std::string serial : {"A-1", "B-2"}) {
            history::HistoryEntry e;
            e.operation = history::Operation::Write;
            e.result = history::Result::Cancelled;
            e.time = "2026-12-02T09:00:00Z";
            e.serial = serial;
            e.progress = 26;
            store.record(e);
        }
        test::ScriptedPrompter prompter;
        test::FakeFileDialogs dialogs;
        HistoryWindow window(store, Language::English, dialogs, prompter, {});
        // The rows of both lists, the radios' and the entries' (a model of its own).
        const auto foreground = [](const QVariant& v) {
            // An unset role gives a default brush, whose colour is black, and black fails on a
            // dark base.
            return v.userType() == QMetaType::QColor ? v.value<QColor>() : v.value<QBrush>().color();
        };
        // Palette pointers stay valid because both lists live as long as `window`.
        std::vector<std::pair<QColor, const QPalette*>> shown;
        for (int row = 0; row < window.radioList()->rowCount(); ++row)
            shown.emplace_back(window.radioList()->item(row, 0)->foreground().color(), &window.radioList()->palette());
        const QAbstractItemModel* entries = window.entryList()->model();
        for (int row = 0; row < entries->rowCount(); ++row)
            shown.emplace_back(foreground(entries->index(row, 0).data(Qt::ForegroundRole)), &window.entryList()->palette());
        // Guards against a pass on empty lists.
        QVERIFY(shown.size() >= 3);
        // Rows may alternate between Base and AlternateBase, so each colour must be readable on
        // both.
        for (const auto& [colour, palette] : shown)
            for (QPalette::ColorRole back : {QPalette::Base, QPalette::AlternateBase})
                QVERIFY2(contrastRatio(colour, palette->color(back)) >= 4.5, qPrintable(colour.name()));
        // On the style's standard light palette the warning colour is a dark red, so it follows
        // the palette rather than being fixed.
        QCOMPARE(warningTextColour(QApplication::style()->standardPalette()), QColor(0xC0, 0x00, 0x00));
    }

    void toolbarPicturesShowOnADarkToolbar() {
        // Their outlines take the colour of the window's text: light here.
        for (ToolbarPicture picture :
             {ToolbarPicture::Printer, ToolbarPicture::ReadRadio, ToolbarPicture::WriteRadio, ToolbarPicture::Port}) {
            // 24 by 24 at a device pixel ratio of 2 asks for 48 by 48 pixels.
            const QImage image = toolbarIcon(picture).pixmap(QSize(24, 24), 2.0).toImage();
            QCOMPARE(image.width(), 48); // drawn for the scale, not enlarged
            int lightest = 0;
            // Only pixels with alpha above 200 count, so the transparent background and faint
            // anti-aliased edges cannot decide the result.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 200) lightest = std::max(lightest, QColor(image.pixel(x, y)).lightness());
            // Some solid pixel must reach lightness above 180 of 255.
            QVERIFY2(lightest > 180, qPrintable(QString::number(lightest)));
        }
    }
};

// The `moc` include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(PaletteTest)
#include "palette_test.moc"
