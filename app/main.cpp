// The desktop programming application.
#include "app/main_window.h"
#include "app/prompt_dialog.h"
#include "app/startup_qt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZT_640HN"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rootOption(QStringLiteral("root"), QStringLiteral("Installation root."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"), QStringLiteral("Save a picture of the main window once shown, then exit."),
        QStringLiteral("FILE"));
    parser.addOption(rootOption);
    parser.addOption(screenshotOption);
    parser.process(qtApp);

    zt::Session session;
    zt::startSession(session, parser.value(rootOption), ZT_PROGRAM_VERSION);

    zt::MainWindow* window = nullptr;
    zt::PromptDialog prompter(session.app, nullptr);
    window = new zt::MainWindow(session, prompter);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();

    if (parser.isSet(screenshotOption)) {
        const QString file = parser.value(screenshotOption);
        QTimer::singleShot(500, window, [window, file] {
            const bool saved = window->grab().save(file);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return qtApp.exec();
}
