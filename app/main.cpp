// The desktop programming application.
//
// Start-up order: the version table, the settings file (language, port, line
// settings), the first band and the new-document defaults (startSession);
// then the main window, which restores its placement, captions itself and
// loads the band's new-document template.
#include "app/main_window.h"
#include "app/startup_qt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QLocale>
#include <QPainter>
#include <QTimer>

#include <cstdio>

namespace {

/// `--exit-after-first-paint`: ends the run once the channel window has been
/// painted for the first time and prints the wall clock at that moment, so
/// that a script can time the start-up from before it started the program.
class FirstPaintExit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cells are painted on the grid's viewport.
        if (event->type() == QEvent::Paint && !m_done && watched->parent() &&
            watched->parent()->objectName() == QLatin1String("channelGrid")) {
            m_done = true;
            // Queued: runs once this paint and the flush of the window are over.
            QMetaObject::invokeMethod(
                this,
                [] {
                    const auto now = std::chrono::system_clock::now().time_since_epoch();
                    std::printf("first paint at %.6f\n", std::chrono::duration<double>(now).count());
                    std::fflush(stdout);
                    QApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_done = false;
};

/// The main window with the modal window open over it, centred.
QImage windowPicture(QWidget* window) {
    QImage picture = window->grab().toImage();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        // The dialog's own title bar is drawn by the window manager, so a
        // plain one is painted above it.
        const QPixmap dialog = modal->grab();
        const int titleHeight = 24;
        QPainter p(&picture);
        const QPoint at((picture.width() - dialog.width()) / 2,
                        (picture.height() - dialog.height() + titleHeight) / 2);
        const QRect title(at.x(), at.y() - titleHeight, dialog.width(), titleHeight);
        p.fillRect(title, QColor(48, 110, 180));
        p.setPen(Qt::white);
        p.drawText(title.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, modal->windowTitle());
        p.drawPixmap(at, dialog);
        p.setPen(QPen(Qt::darkGray, 1));
        p.drawRect(QRect(title.topLeft(), QSize(dialog.width(), dialog.height() + titleHeight)).adjusted(0, 0, -1, -1));
    }
    return picture;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZT_640HN"));
    QApplication::setOrganizationName(QStringLiteral("ZT_640HN"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption firstPaintOption(
        QStringLiteral("exit-after-first-paint"),
        QStringLiteral("Exit once the channel window is painted; print the wall clock (seconds) at that moment."));
    parser.addOption(firstPaintOption);
    const QCommandLineOption rootOption(QStringLiteral("root"), QStringLiteral("Installation root."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"), QStringLiteral("Save a picture of the main window once shown, then exit."),
        QStringLiteral("FILE"));
    const QCommandLineOption langOption(QStringLiteral("lang"),
                                        QStringLiteral("Interface language for this run only: en or zh."),
                                        QStringLiteral("LANG"));
    const QCommandLineOption showOption(QStringLiteral("show"),
                                        QStringLiteral("Open a window at start: about, print or language."),
                                        QStringLiteral("WINDOW"));
    parser.addOption(rootOption);
    parser.addOption(screenshotOption);
    parser.addOption(langOption);
    parser.addOption(showOption);
    parser.process(qtApp);

    const QString lang = parser.value(langOption);
    if (parser.isSet(langOption) && lang != QLatin1String("en") && lang != QLatin1String("zh")) {
        fprintf(stderr, "zt640hn: --lang takes en or zh\n");
        return 2;
    }
    const QString show = parser.value(showOption);
    if (parser.isSet(showOption) && show != QLatin1String("about") && show != QLatin1String("print") &&
        show != QLatin1String("language")) {
        fprintf(stderr, "zt640hn: --show takes about, print or language\n");
        return 2;
    }

    zt::Session session;
    zt::startSession(session, parser.value(rootOption), ZT_PROGRAM_VERSION);
    if (parser.isSet(langOption)) {
        // This run only: the settings file keeps its language.
        const auto l = lang == QLatin1String("zh") ? zt::Language::Chinese : zt::Language::English;
        session.app.language = session.app.languageShown = l;
    }
    // Numbers are read and written with "." whatever the user's locale says;
    // the user's own settings stay untouched.
    QLocale::setDefault(QLocale::c());

    auto* window = new zt::MainWindow(session);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    if (parser.isSet(firstPaintOption)) qtApp.installEventFilter(new FirstPaintExit(&qtApp));

    if (parser.isSet(screenshotOption)) {
        const QString file = parser.value(screenshotOption);
        QTimer::singleShot(900, window, [window, file] {
            const bool saved = windowPicture(window).save(file);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    if (parser.isSet(showOption)) {
        QTimer::singleShot(300, window, [window, show] {
            if (show == QLatin1String("about")) window->showAbout();
            else if (show == QLatin1String("print")) window->showPrintSelection();
            else window->showLanguageSetup();
        });
    }
    return qtApp.exec();
}
