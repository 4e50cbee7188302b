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
    fs::path answer; ///< empty: the user cancels the dialog
    int asked = 0;
    std::optional<fs::path> openFile(const std::string&) override { return std::nullopt; }
    std::optional<fs::path> saveFile(const fs::path&, const std::string&) override {
        ++asked;
        if (answer.empty()) return std::nullopt;
        return answer;
    }
};

/// How many times the radio was asked to enter programming mode, by its frame log.
int programFrames(const fs::path& log) {
    std::ifstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(" RX 50 52 4F 47 52 41 4D") != std::string::npos) ++n;
    return n;
}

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
    QString device; ///< the radio's
    DesktopRadio* commands = nullptr;
    std::unique_ptr<MainWindow> w;

    /// `use`: the prompter of the window instead of the script.
    explicit Bench(Prompter* use = nullptr, const QStringList& radioOptions = {}) {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir / "data").string()));
        s.paths = InstallPaths{ZT_ROOT_DIR, "V310"};
        s.versions.pairs = {{"V310", "V310"}};
        s.language.current = s.language.shown = Language::English;
        startNewDocument(s.ws, s.paths, "20261212");
        // Every frame the radio receives and sends, in frames.log.
        radio.start(QStringLiteral(ZT_PROGRAM_DIR "/zt640hn-radio"),
                    QStringList{QStringLiteral("--pty"), QStringLiteral("--log"), QString::fromStdString((dir / "frames.log").string())} +
                        radioOptions);
        radio.waitForStarted();
        for (int i = 0; i < 300 && !radio.canReadLine(); ++i) radio.waitForReadyRead(100);
        device = QString::fromLocal8Bit(radio.readLine()).trimmed();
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
        struct Case {
            Language language;
            std::string first;  ///< what matters, first: the port, at the line's speed
            std::string device; ///< then the port's checks
            std::vector<std::string> toTry;
        };
        const Case cases[] = {
            {Language::English, "problem: no answer from a radio on %1 at 9600 baud\n", "\nok: the device %1 exists\n",
             {"\nWhat to try:\n", "switch the radio on", "firmly into the radio's data socket",
              "press Cancel, choose the other Cable in Setup > Communication Port (now: Standard (DTR and RTS on))"}},
            {Language::Chinese, "problem: 在 %1 上（9600 波特）没有对讲机应答\n", "\nok: 设备 %1 ",
             {"\n可以尝试：\n", "打开对讲机电源", "对讲机的数据插口", "按“取消”，在“设置 > 通讯端口”中换用另一种写频线设置（当前：标准（DTR 和 RTS 开））"}},
        };
        for (const Case& c : cases) {
            DiagnosingPrompter user;
            Bench b(&user, {QStringLiteral("--fault"), QStringLiteral("silent")});
            b.s.language.current = c.language;
            b.run(MainCaption::CheckRadioBand);
            QCOMPARE(user.helpCaptions.size(), std::size_t(1));
            // The findings came while the question waited, right after it.
            const auto asked = std::find_if(user.shown.begin(), user.shown.end(), [](const std::string& t) {
                return t.find("Check Connection") != std::string::npos || t.find("检测连接") != std::string::npos;
            });
            QVERIFY(asked != user.shown.end() && asked + 1 != user.shown.end());
            const std::string& said = *(asked + 1);
            const std::string device = b.device.toStdString();
            QVERIFY2(said.find(fillText(c.first, {device})) == 0, said.c_str());
            std::size_t at = said.find(fillText(c.device, {device}));
            QVERIFY2(at != std::string::npos, said.c_str());
            for (const std::string& step : c.toTry) {
                const std::size_t next = said.find(step, at);
                QVERIFY2(next != std::string::npos, (step + "\n---\n" + said).c_str());
                at = next;
            }
        }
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
            b.prompter.expect(MessageId::Custom); // where it went
            const std::size_t before = b.prompter.texts().size();
            b.w->action(MainCaption::SaveDiagnosticReport)->trigger();
            QCOMPARE(b.prompter.texts().size(), before + 1);
            const std::string saved = language == Language::English ? "The diagnostic report is saved in " : "诊断报告已保存到 ";
            QVERIFY2(b.prompter.texts().back() == saved + (b.dir / "report.txt").string() +
                                                      (language == Language::English
                                                           ? ". Send this file with your description of the problem."
                                                           : "。描述问题时请附上此文件。"),
                     b.prompter.texts().back().c_str());
            const std::string report = textOf(b.dialogs.answer);
            for (const std::string& part : {std::string("program: zt640hn 3.10.0 (V310)"), std::string("\nports:\n"),
                                            std::string("\nchecks:\n") + device, radio, std::string("Check Radio Band: completed"),
                                            std::string("! band check ends: completed")})
                QVERIFY2(report.find(part) != std::string::npos, (part + "\n---\n" + report).c_str());
        }
    }

    void theReportAsksTheRadioOnceAndKeepsACancelledTransferCancelled() {
        Bench b(nullptr, {QStringLiteral("--fault"), QStringLiteral("silent")});
        const fs::path log = b.dir / "frames.log";

        // The band check the user gives up at "Check Connection. Retry or Cancel?".
        b.prompter.expect(MessageId::NoAnswer, Answer::Cancel);
        b.run(MainCaption::CheckRadioBand);
        QVERIFY2(b.prompter.problems().empty(), b.prompter.problems().c_str());
        const int asked = programFrames(log);
        QVERIFY(asked > 0);

        // A report the user does not save asks nothing of the radio.
        b.w->action(MainCaption::SaveDiagnosticReport)->trigger();
        QCOMPARE(b.dialogs.asked, 1);
        QCOMPARE(programFrames(log), asked);

        b.dialogs.answer = b.dir / "report.txt";
        b.prompter.expect(MessageId::Custom);
        b.w->action(MainCaption::SaveDiagnosticReport)->trigger();
        QVERIFY2(b.prompter.problems().empty(), b.prompter.problems().c_str());
        const std::string report = textOf(b.dialogs.answer);
        for (const std::string& part : {std::string("Check Radio Band: cancelled"), std::string("\nproblem: no radio answered on "),
                                        std::string("with the port's own settings only; Setup > Check Connection… tries")})
            QVERIFY2(report.find(part) != std::string::npos, (part + "\n---\n" + report).c_str());
        // One question, with the port's own settings: the report is there at once.
        QCOMPARE(programFrames(log), asked + 1);
    }
};

QTEST_MAIN(DiagnosticsTest)
#include "diagnostics_test.moc"
