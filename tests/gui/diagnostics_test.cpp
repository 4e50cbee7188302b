// When the radio does not answer: Setup > Serial Trace keeps a trace of every
// transfer, Setup > Check Connection... says what the system says about the
// port, Help > Save Diagnostic Report... writes it all into one file.
#include "app/desktop_radio_ui.h"
#include "app/main_window.h"
#include "app/window_placement_qt.h"
#include "base/startup_settings.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <fstream>

using namespace zt;
namespace fs = std::filesystem;

namespace {

struct ReportDialogs : FileDialogs {
    fs::path answer;
    std::optional<fs::path> openFile(const std::string&) override { return std::nullopt; }
    std::optional<fs::path> saveFile(const fs::path&, const std::string&) override { return answer; }
};

std::string textOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The virtual radio, the main window with the desktop radio commands on it,
/// and the user's data folder in the test's own.
struct Bench {
    test::TempDir dir;
    Session s;
    test::ScriptedPrompter prompter;
    ReportDialogs dialogs;
    MemoryIniStore settings;
    WindowPlacementStore placement{QString::fromStdString((dir / "placement.ini").string())};
    QProcess radio;
    DesktopRadio* commands = nullptr;
    std::unique_ptr<MainWindow> w;

    /// `use`: the prompter of the window instead of the script.
    explicit Bench(Prompter* use = nullptr, const QStringList& radioOptions = {}) {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir / "data").string()));
        s.paths = InstallPaths{ZT_ROOT_DIR, "V310"};
        s.versions.pairs = {{"V310", "V310"}};
        s.language.current = s.language.shown = Language::English;
        startNewDocument(s.ws, s.paths, "20261212");
        radio.start(QStringLiteral(ZT_PROGRAM_DIR "/zt640hn-radio"), QStringList{QStringLiteral("--pty")} + radioOptions);
        radio.waitForStarted();
        for (int i = 0; i < 300 && !radio.canReadLine(); ++i) radio.waitForReadyRead(100);
        const QString device = QString::fromLocal8Bit(radio.readLine()).trimmed();
        commands = new DesktopRadio(s);
        commands->useDevice(device, QStringLiteral("pty"));
        commands->setMessageView([](const RmgRecord&) {});
        ShellServices services;
        services.prompter = use ? use : &prompter;
        services.fileDialogs = &dialogs;
        services.radio = commands;
        services.placement = &placement;
        services.settings = &settings;
        w = std::make_unique<MainWindow>(s, services);
        commands->attach(w.get());
        w->show();
    }
    ~Bench() {
        w.reset();
        radio.terminate();
        radio.waitForFinished(5000);
    }
    void run(MainCaption id) {
        QSignalSpy done(commands, &DesktopRadio::transferDone);
        w->action(id)->trigger();
        QVERIFY(done.wait(30000) || !done.isEmpty());
    }
    QStringList traces() const {
        return QDir(DesktopRadio::traceFolder()).entryList({QStringLiteral("*.trace")}, QDir::Files, QDir::Name);
    }
};

/// Presses "Diagnose…" where a question offers it, then answers as a user
/// giving up would; records every text shown.
struct DiagnosingPrompter : Prompter {
    std::vector<std::string> shown;
    std::vector<std::string> helpCaptions;
    Answer ask(const Prompt& prompt) override {
        shown.push_back(renderPrompt(prompt, Language::English));
        if (prompt.help) {
            helpCaptions.push_back(prompt.helpCaption.pick(Language::English));
            prompt.help();
        }
        switch (prompt.buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::OkCancel: return prompt.id == MessageId::NoAnswer ? Answer::Cancel : Answer::Ok;
        case Buttons::YesNo: return Answer::No;
        default: return Answer::Cancel;
        }
    }
};

} // namespace

class DiagnosticsTest : public QObject {
    Q_OBJECT
private slots:
    void serialTraceKeepsTheNewestTwentyTransfers() {
        Bench b;
        QVERIFY(b.traces().isEmpty());
        b.run(MainCaption::EmbeddedMessage);
        QVERIFY(b.traces().isEmpty()); // off until switched on
        QAction* trace = b.w->action(MainCaption::SerialTrace);
        QVERIFY(trace->isCheckable() && !trace->isChecked());
        trace->trigger();
        QCOMPARE(b.settings.read(kSettingsSection, "SerialTrace").value_or(""), std::string("1"));
        // Older traces beyond the newest 20 go as a new one comes.
        QDir folder(DesktopRadio::traceFolder());
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        for (int i = 0; i < 22; ++i)
            QVERIFY(QFile(folder.filePath(QStringLiteral("20000101-0000%1-000-band.trace").arg(i + 10))).open(QIODevice::WriteOnly));
        b.run(MainCaption::EmbeddedMessage);
        const QStringList kept = b.traces();
        QCOMPARE(kept.size(), 20);
        QVERIFY(kept.last().endsWith(QLatin1String("-information.trace")));
        QVERIFY(!kept.contains(QStringLiteral("20000101-000012-000-band.trace")));
        const std::string text = textOf(fs::path(folder.filePath(kept.last()).toStdString()));
        QVERIFY2(text.find("> 50 52 4F 47 52 41 4D  |PROGRAM|") != std::string::npos, text.c_str());
        QVERIFY(text.find("! information read ends: completed") != std::string::npos);
        QVERIFY2(b.prompter.problems().empty(), b.prompter.problems().c_str());
    }

    void aTraceThatCannotBeWrittenIsSaid() {
        Bench b;
        // Setup > Serial Trace, where the user's data folder cannot be made.
        std::ofstream(b.dir / "data") << "a file where the folder goes";
        b.w->action(MainCaption::SerialTrace)->trigger();
        b.prompter.expect(MessageId::FileError);
        b.run(MainCaption::EmbeddedMessage);
        QCoreApplication::processEvents(); // said once the transfer is over
        QVERIFY2(b.prompter.problems().empty(), b.prompter.problems().c_str());
        QVERIFY2(b.prompter.texts().back().find("Cannot write ") != std::string::npos, b.prompter.texts().back().c_str());
        // A trace named for the run (--trace), in a folder that does not exist.
        b.commands->traceInto(QString::fromStdString((b.dir / "no-such-folder" / "run.trace").string()));
        b.prompter.expect(MessageId::FileError);
        b.run(MainCaption::EmbeddedMessage);
        QCoreApplication::processEvents();
        QVERIFY2(b.prompter.problems().empty(), b.prompter.problems().c_str());
        QVERIFY(b.prompter.texts().back().find("run.trace: no such file or folder.") != std::string::npos);
    }

    void aRadioThatDoesNotAnswerOffersDiagnose() {
        DiagnosingPrompter user;
        Bench b(&user, {QStringLiteral("--fault"), QStringLiteral("silent")});
        b.run(MainCaption::CheckRadioBand);
        QCOMPARE(user.helpCaptions, (std::vector<std::string>{"&Diagnose…"}));
        // The findings came while the question waited, right after it.
        const auto asked = std::find_if(user.shown.begin(), user.shown.end(), [](const std::string& t) {
            return t.find("Check Connection") != std::string::npos;
        });
        QVERIFY(asked != user.shown.end() && asked + 1 != user.shown.end());
        QVERIFY2((asked + 1)->find("ok: the device /dev/pts/") == 0, (asked + 1)->c_str());
    }

    void checkConnectionAndTheReportSayWhatTheSystemSays() {
        for (Language language : {Language::English, Language::Chinese}) {
            Bench b;
            b.s.language.current = language;
            b.w->action(MainCaption::SerialTrace)->trigger();
            b.run(MainCaption::CheckRadioBand);
            b.w->action(MainCaption::CheckConnection)->trigger();
            // The findings in the language of the window (both texts of the message).
            const std::string shown = b.prompter.texts().back();
            const std::string device = language == Language::English ? "ok: the device /dev/pts/" : "ok: 设备 /dev/pts/";
            QVERIFY2(shown.find(device) != std::string::npos, shown.c_str());
            // Then the radio is asked, as the command line's doctor asks it.
            const std::string radio = language == Language::English ? "ok: a radio answered with " : "ok: 对讲机";
            QVERIFY2(shown.find(radio) != std::string::npos, shown.c_str());
            QVERIFY2(shown.find("6351") != std::string::npos, shown.c_str());
            QVERIFY(b.w->action(MainCaption::ReadFromRadio)->isEnabled()); // the menus are back

            b.dialogs.answer = b.dir / "report.txt";
            b.w->action(MainCaption::SaveDiagnosticReport)->trigger();
            const std::string report = textOf(b.dialogs.answer);
            for (const std::string& part : {std::string("program: zt640hn 3.10.0 (V310)"), std::string("\nports:\n"),
                                            std::string("\nchecks:\n") + device, radio, std::string("Check Radio Band: completed"),
                                            std::string("! band check ends: completed")})
                QVERIFY2(report.find(part) != std::string::npos, (part + "\n---\n" + report).c_str());
        }
    }
};

QTEST_MAIN(DiagnosticsTest)
#include "diagnostics_test.moc"
