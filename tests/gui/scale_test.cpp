// Every window at a scale factor of 2 on a 1920 x 1080 screen (960 x 540
// units), in both languages: the main window on the screen, each editor
// inside the document area, each dialog on the screen, and no caption,
// button or list narrower or lower than its text needs.
#include "app/about_dialog.h"
#include "tests/gui/every_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zt;

namespace {

/// Captions, buttons and lists of `top` whose text does not fit. Inside a
/// scroll area that scrolls, what is out of sight is not cut.
QStringList cutTexts(QWidget* top) {
    QStringList cut;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || qobject_cast<PathLine*>(w)) continue;
        auto* label = qobject_cast<QLabel*>(w);
        const bool text = (label && !label->wordWrap() && !label->text().isEmpty()) ||
                          qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w);
        if (!text || w->inherits("QToolButton")) continue;
        const QSize needed = w->minimumSizeHint();
        if (w->width() < needed.width() || w->height() < needed.height())
            cut << QStringLiteral("%1 \"%2\" in %3: %4x%5, needs %6x%7")
                       .arg(QString::fromLatin1(w->metaObject()->className()),
                            label ? label->text() : w->property("text").toString(), top->windowTitle())
                       .arg(w->width()).arg(w->height()).arg(needed.width()).arg(needed.height());
    }
    return cut;
}

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class ScaleTest : public QObject {
    Q_OBJECT
private slots:
    void everyWindowIsWholeAtScaleTwo_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << static_cast<int>(Language::English);
        QTest::newRow("Chinese") << static_cast<int>(Language::Chinese);
    }

    void everyWindowIsWholeAtScaleTwo() {
        QFETCH(int, language);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(screen.size(), QSize(960, 540));
        test::Shell shell(static_cast<Language>(language));
        QStringList faults;
        // The main window on the screen, whatever its stored placement.
        if (!screen.contains(shell.w->frameGeometry())) faults << "main window at " + rectText(shell.w->frameGeometry());
        faults += cutTexts(shell.w.get());
        // Each editor inside the document area as it opened, and after a
        // cascade; no smaller than it can be.
        QMdiArea* area = shell.w->mdiArea();
        for (const bool cascaded : {false, true})
        for (QMdiSubWindow* frame : area->subWindowList()) {
            if (cascaded) shell.w->cascade();
            area->setActiveSubWindow(frame);
            QCoreApplication::processEvents();
            const QRect inside = area->viewport()->rect();
            if (!inside.contains(frame->geometry()))
                faults << frame->windowTitle() + " at " + rectText(frame->geometry()) + " outside " + rectText(inside);
            if (frame->width() < frame->minimumSizeHint().width() || frame->height() < frame->minimumSizeHint().height())
                faults << frame->windowTitle() + " smaller than it can be";
        }
        // Each window's buttons in sight as it opens, without scrolling the
        // area or the window (buttons stay outside what scrolls).
        for (QMdiSubWindow* frame : area->subWindowList()) {
            frame->showNormal();
            area->setActiveSubWindow(frame);
            shell.w->cascade();
            QCoreApplication::processEvents();
            for (QAbstractButton* button : frame->widget()->findChildren<QAbstractButton*>()) {
                if (!button->isVisibleTo(frame) || button->inherits("QToolButton") || qobject_cast<QCheckBox*>(button) ||
                    qobject_cast<QRadioButton*>(button))
                    continue;
                const QRect seen = button->visibleRegion().boundingRect();
                const QRect inArea(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
                if (seen.size() != button->size() || !area->viewport()->rect().contains(inArea))
                    faults << frame->windowTitle() + ": button \"" + button->text() + "\" out of sight at " + rectText(inArea);
            }
        }
        // Tiled, every window keeps its smallest useful size.
        shell.item(MainCaption::Tile)->trigger();
        for (QMdiSubWindow* frame : area->subWindowList())
            if (frame->width() < frame->minimumSizeHint().width() || frame->height() < frame->minimumSizeHint().height())
                faults << frame->windowTitle() + " tiled smaller than it can be";
        // The dialogs on the screen.
        InterfaceLanguage chosen = shell.s.language;
        MemoryIniStore ini;
        for (auto& window : test::separateWindows(shell.s, shell.prompter, chosen, ini)) {
            if (window->isWindow()) window->move(screen.topLeft());
            window->show();
            QCoreApplication::processEvents();
            if (window->isWindow() && !screen.contains(window->frameGeometry()))
                faults << window->windowTitle() + " at " + rectText(window->frameGeometry());
            faults += cutTexts(window.get());
        }
        for (const QString& fault : faults) qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " faults, listed above"));
    }
};

int main(int argc, char** argv) {
    // Before the application exists: what a user with a high-resolution screen sets.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    ScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scale_test.moc"
