// The desktop programming application.
//
// Start-up order: the version table, the settings file (language, port, line
// settings), the first band and the new-document defaults (startSession);
// then the main window, which restores its placement, captions itself and
// loads the band's new-document template.
#include "app/bench_commands_ui.h"
#include "app/bench_window.h"
#include "app/demo_radio_qt.h"
#include "app/main_window.h"
#include "app/palette_ui.h"
#include "app/prompt_dialog.h"
#include "base/stop_signals_qt.h"
#include "document/startup_qt.h"
#include "app/desktop_history_qt.h"
#include "app/desktop_radio_ui.h"
#include "base/ini_settings_qt.h"
#include "base/text_qt.h"
#include "ports/port_list_qt.h"
#include "base/text_qt.h"
#include "settings/local_information_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QIcon>
#include <QLineEdit>
#include <QMdiArea>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <optional>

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
        // In the pictures' own units: at a scale factor of 2 a pixel of the
        // picture is half a unit.
        const QSize whole = picture.deviceIndependentSize().toSize();
        const QSize size = dialog.deviceIndependentSize().toSize();
        const QPoint at((whole.width() - size.width()) / 2, (whole.height() - size.height() + titleHeight) / 2);
        const QRect title(at.x(), at.y() - titleHeight, size.width(), titleHeight);
        p.fillRect(title, QColor(48, 110, 180));
        p.setPen(Qt::white);
        p.drawText(title.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, modal->windowTitle());
        p.drawPixmap(at, dialog);
        p.setPen(QPen(Qt::darkGray, 1));
        p.drawRect(QRect(title.topLeft(), QSize(size.width(), size.height() + titleHeight)).adjusted(0, 0, -1, -1));
    }
    return picture;
}

/// `--yes`: every question answered OK or Yes, no message shown (pictures of
/// the program at work, demonstrations).
class YesPrompter : public zt::Prompter {
public:
    zt::Answer ask(const zt::Prompt& prompt) override {
        return prompt.buttons == zt::Buttons::YesNo || prompt.buttons == zt::Buttons::YesNoCancel ? zt::Answer::Yes
                                                                                                  : zt::Answer::Ok;
    }
};

const QStringList kShowable{"about", "print", "language", "port", "read", "write", "band", "info", "compare", "history",
                            "history-setup", "options", "local", "edit", "modified", "tile", "check-connection",
                            "bench"};

} // namespace

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zt::kApplicationTitle));
    QApplication::setOrganizationName(QString::fromLatin1(zt::kApplicationTitle));
    // The installed desktop entry, named by its AppStream id, and its icon.
    QApplication::setDesktopFileName(QStringLiteral("example.c_seed_05a5ee15.zt640hn"));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/zt640hn-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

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
    const QCommandLineOption showOption(
        QStringLiteral("show"),
        QStringLiteral("Open a window or run a radio command at start: about, print, language, port, read, write, "
                       "band, info, compare (with the radio), history, history-setup, options, local or edit (the "
                       "editors), modified (a line of local information stored), tile (every editor, tiled) or "
                       "check-connection (the port's checks and the radio asked)."),
        QStringLiteral("WINDOW"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                       QStringLiteral("Work with a virtual radio started for this run."));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Serial port for this run: a device path, COMn or a number."),
                                        QStringLiteral("DEVICE"));
    const QCommandLineOption yesOption(QStringLiteral("yes"),
                                       QStringLiteral("Answer every question with OK or Yes, show no message."));
    const QCommandLineOption historyOption(
        QStringLiteral("history"),
        QStringLiteral("Where transfers are recorded for this run: sqlite:PATH, postgresql://USER@HOST/DB or off."),
        QStringLiteral("URL"));
    const QCommandLineOption delayOption(QStringLiteral("screenshot-delay"),
                                         QStringLiteral("Milliseconds before the picture is taken (default 900)."),
                                         QStringLiteral("MS"), QStringLiteral("900"));
    const QCommandLineOption traceOption(
        QStringLiteral("trace"), QStringLiteral("Record every byte and event of the serial line into FILE."),
        QStringLiteral("FILE"));
    parser.addOption(traceOption);
    parser.addOption(rootOption);
    parser.addOption(screenshotOption);
    parser.addOption(langOption);
    parser.addOption(showOption);
    parser.addOption(demoOption);
    parser.addOption(portOption);
    parser.addOption(yesOption);
    const QCommandLineOption paletteOption(
        QStringLiteral("palette"),
        QStringLiteral("Colours: desktop (the desktop theme's, the default), light or dark (the Fusion style with a "
                       "light or dark palette)."),
        QStringLiteral("PALETTE"), QStringLiteral("desktop"));
    parser.addOption(delayOption);
    parser.addOption(paletteOption);
    parser.addOption(historyOption);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A data file (.dat) to open."),
                                 QStringLiteral("[file]"));
    parser.process(qtApp);

    const QString lang = parser.value(langOption);
    if (parser.isSet(langOption) && lang != QLatin1String("en") && lang != QLatin1String("zh")) {
        fprintf(stderr, "zt640hn: --lang takes en or zh\n");
        return 2;
    }
    const auto palette = zt::paletteChoiceFromText(parser.value(paletteOption));
    if (!palette) {
        fprintf(stderr, "zt640hn: --palette takes desktop, light or dark\n");
        return 2;
    }
    zt::applyPaletteChoice(qtApp, *palette);
    const QString show = parser.value(showOption);
    if (parser.isSet(showOption) && !kShowable.contains(show)) {
        fprintf(stderr, "zt640hn: --show takes %s\n", qPrintable(kShowable.join(QStringLiteral(", "))));
        return 2;
    }
    std::optional<zt::link::PortArgument> port;
    if (parser.isSet(portOption)) {
        port = zt::link::parsePortArgument(parser.value(portOption));
        if (!port) {
            fprintf(stderr, "zt640hn: --port takes a device path, COMn or a port number\n");
            return 2;
        }
    }
    std::optional<zt::history::StoreUrl> historyUrl;
    if (parser.isSet(historyOption)) {
        historyUrl = zt::history::parseStoreUrl(parser.value(historyOption).toStdString());
        if (!historyUrl) {
            fprintf(stderr, "zt640hn: --history takes sqlite:PATH, postgresql://USER@HOST/DB or off\n");
            return 2;
        }
    }
    bool delayOk = false;
    const int screenshotDelay = parser.value(delayOption).toInt(&delayOk);
    if (!delayOk || screenshotDelay < 0) {
        fprintf(stderr, "zt640hn: --screenshot-delay takes a number of milliseconds\n");
        return 2;
    }

    zt::Session session;
    const zt::FileStatus versionTable = zt::startSession(session, parser.value(rootOption), ZT_PROGRAM_VERSION);
    if (parser.isSet(langOption)) {
        // This run only: the settings file keeps its language.
        const auto l = lang == QLatin1String("zh") ? zt::Language::Chinese : zt::Language::English;
        session.language.current = session.language.shown = l;
    }
    // Numbers are read and written with "." whatever the user's locale says;
    // the user's own settings stay untouched.
    QLocale::setDefault(QLocale::c());

    // The demo radio runs until the program ends (after the window has gone).
    zt::DemoRadio demo;
    QString device;
    QString deviceLabel;
    QStringList benchDevices;
    if (parser.isSet(demoOption)) {
        QString error;
        device = demo.start(QCoreApplication::applicationDirPath(), {}, &error);
        if (device.isEmpty()) {
            fprintf(stderr, "zt640hn: the demo radio did not start: %s\n", qPrintable(error));
            return 1;
        }
        deviceLabel = QStringLiteral("demo");
        // The bench's demo: two lines, three radios queued on each.
        for (const char* first : {"SIM-A000001", "SIM-B000001"}) {
            auto* queue = new zt::DemoRadio(&demo);
            const QString line = queue->startQueue(QCoreApplication::applicationDirPath(),
                                                   {QStringLiteral("--radios"), QStringLiteral("3"),
                                                    QStringLiteral("--serial"), QString::fromLatin1(first)},
                                                   &error);
            if (!line.isEmpty()) benchDevices << line;
        }
    } else if (port && !port->device.isEmpty()) {
        device = deviceLabel = port->device;
    } else if (port) {
        session.port.portNumber = port->number; // this run only
        session.port.byIdPath.clear();
    }

    // Every transfer is recorded; the old backups folder is taken over once.
    const zt::QtIniStore settings(zt::fromPath(session.paths.settingsIni()));
    const auto history = zt::DesktopHistory::fromSettings(settings, historyUrl, session.language.current);
    auto* radio = new zt::DesktopRadio(session);
    radio->setHistory(history.get());
    radio->useDevice(device, deviceLabel);
    if (parser.isSet(traceOption)) radio->traceInto(parser.value(traceOption));
    zt::ShellServices services;
    services.radio = radio;
    services.history = history.get();
    services.benchDevices = benchDevices;
    YesPrompter yes;
    if (parser.isSet(yesOption)) services.prompter = &yes;
    auto* window = new zt::MainWindow(session, services);
    radio->attach(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // A window manager makes the new window the active one; without one (a
    // bare X server, a kiosk) the menus' shortcuts would otherwise stay dead.
    window->activateWindow();
    // SIGTERM, SIGINT and SIGHUP end the program as File > Exit does, without
    // questions; the demo radio stops on the way out.
    const zt::StopSignals termination([shown = QPointer<zt::MainWindow>(window)] {
        if (shown) shown->endWithoutQuestions();
    });
    if (!versionTable) {
        QTimer::singleShot(0, window, [window, &session, versionTable] {
            window->prompter().ask(zt::versionTableUnreadable(session, versionTable));
        });
    }
    if (parser.isSet(firstPaintOption)) qtApp.installEventFilter(new FirstPaintExit(&qtApp));
    if (!parser.positionalArguments().isEmpty()) {
        const std::filesystem::path file = zt::toPath(parser.positionalArguments().constFirst());
        QTimer::singleShot(0, window, [window, file] { window->openFile(file); });
    }

    if (parser.isSet(screenshotOption)) {
        const QString file = parser.value(screenshotOption);
        QTimer::singleShot(screenshotDelay, window, [window, file] {
            const bool saved = windowPicture(window).save(file);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    if (parser.isSet(showOption)) {
        QTimer::singleShot(300, window, [window, show] {
            using C = zt::MainCaption;
            if (show == QLatin1String("about")) window->showAbout();
            else if (show == QLatin1String("print")) window->showPrintSelection();
            else if (show == QLatin1String("language")) window->showLanguageSetup();
            else if (show == QLatin1String("port")) window->action(C::CommunicationPort)->trigger();
            else if (show == QLatin1String("read")) window->action(C::ReadFromRadio)->trigger();
            else if (show == QLatin1String("write")) window->action(C::WriteToRadio)->trigger();
            else if (show == QLatin1String("band")) window->action(C::CheckRadioBand)->trigger();
            else if (show == QLatin1String("compare")) window->action(C::CompareWithRadio)->trigger();
            else if (show == QLatin1String("history")) window->action(C::History)->trigger();
            else if (show == QLatin1String("bench")) {
                // Started on the ports it offers (with --demo, two lines of virtual radios).
                window->action(C::Bench)->trigger();
                if (zt::BenchWindow* bench = window->benchCommands().window()) bench->start();
            }
            else if (show == QLatin1String("history-setup")) window->action(C::HistorySetup)->trigger();
            else if (show == QLatin1String("check-connection")) window->action(C::CheckConnection)->trigger();
            else if (show == QLatin1String("options")) window->showEditor(zt::EditorKind::OptionFeatures);
            else if (show == QLatin1String("local")) window->showEditor(zt::EditorKind::LocalInformation);
            else if (show == QLatin1String("edit")) window->showEditor(zt::EditorKind::ChannelEdit);
            else if (show == QLatin1String("modified")) {
                // As if typed: the first line of the local information.
                window->showEditor(zt::EditorKind::LocalInformation);
                if (auto* local = window->mdiArea()->findChild<zt::LocalInformationWindow*>()) {
                    local->lineBox(1)->setText(QStringLiteral("CLUB 7"));
                    local->commitPendingEdit();
                }
            }
            else if (show == QLatin1String("tile")) {
                for (auto kind : {zt::EditorKind::ChannelEdit, zt::EditorKind::LocalInformation})
                    window->showEditor(kind);
                window->action(C::Tile)->trigger();
            }
            else window->action(C::EmbeddedMessage)->trigger();
        });
    }
    return qtApp.exec();
}
