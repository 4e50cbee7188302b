// Program > Bench…: the bench window against virtual radios queued on two
// lines; its tiles, run list and counts, Stop's question during a write, and
// both languages. In the main window: the bench outlives the document, and
// what would leave its radios half-written asks first.
#include "app/bench_commands_ui.h"
#include "app/bench_window.h"
#include "app/desktop_history_qt.h"
#include "document/document_defaults.h"
#include "tests/gui/main_window_shell.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>

#include <fstream>

#include <signal.h>

using namespace zt;
using zt::test::ScriptedPrompter;

namespace {

/// A queue of virtual radios on a pseudo-terminal, until the end of the test.
class RadioQueue {
public:
    explicit RadioQueue(const QStringList& options) {
        m_process.setProgram(QStringLiteral(ZT_PROGRAM_DIR "/zt640hn-radio"));
        m_process.setArguments(QStringList{"--pty"} + options);
        m_process.start();
        m_process.waitForStarted();
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running) m_process.waitForReadyRead(100);
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~RadioQueue() {
        m_process.terminate();
        m_process.waitForFinished();
    }
    const QString& device() const { return m_device; }
    /// The radio on the line is taken away (the next, if any, answers 2 s later).
    void unplug() { ::kill(static_cast<pid_t>(m_process.processId()), SIGUSR1); }

private:
    QProcess m_process;
    QString m_device;
};

/// At most `seconds`, the event loop running.
bool waitFor(const std::function<bool()>& done, int seconds = 60) {
    QDeadlineTimer deadline(std::chrono::seconds{seconds});
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

/// The colour a tile shows its result in (inside its margin).
QColor tileColour(const BenchWindow& w, int station) {
    return w.tile(station)->grab().toImage().pixelColor(4, 4);
}
const QColor kGreen(0x1e, 0x7b, 0x34);
const QColor kRed(0xb3, 0x26, 0x1e);

/// The history's entries of one radio, newest first.
std::vector<history::HistoryEntry> entriesOf(DesktopHistory& history, const std::string& serial) {
    history::HistoryFilter filter;
    filter.serial = serial;
    history::StoreProblem problem;
    return history.store().entries(filter, problem).value_or(std::vector<history::HistoryEntry>{});
}

/// The main window with the bench's ports on virtual radio queues and a
/// history of the test's own.
struct BenchShell {
    test::TempDir dir;
    DesktopHistory history{*history::parseStoreUrl("sqlite:" + (dir / "history.sqlite").string()), false};
    test::MainWindowShell shell;

    explicit BenchShell(const QStringList& devices)
        : shell(test::ShellOptions{.today = "20261212", .history = &history, .benchDevices = devices}) {}

    /// Program > Bench…, started on every line with the backup read first.
    BenchWindow* startBench() {
        shell.item(MainCaption::Bench)->trigger();
        BenchWindow* bench = shell.w->benchCommands().window();
        if (bench && !bench->start()) return nullptr;
        return bench;
    }
};

/// Every tile writing, some blocks in.
bool allWriting(const BenchWindow* w) {
    for (int i = 0; i < w->tileTexts().size(); ++i)
        if (w->tileTexts()[i] != QStringLiteral("Writing") || w->tileBar(i)->value() < 5) return false;
    return true;
}

/// The ports' numbers go into a settings file of the test's own.
Session benchSession(const test::TempDir& dir) {
    Session s;
    s.paths.root = dir.path();
    s.versions.pairs.push_back({"V310", "V310"});
    applyNewDocumentDefaults(s.ws.doc, s.ws.band, "20260101");
    return s;
}

} // namespace

class BenchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void twoLinesOfRadiosEndDoneInTheTilesAndTheList() {
        RadioQueue a({"--radios", "2", "--serial", "SIM-A000001"});
        RadioQueue b({"--radios", "2", "--serial", "SIM-B000001"});
        test::TempDir dir;
        Session s = benchSession(dir);
        ScriptedPrompter prompter;
        int recorded = 0;
        BenchWindow::Services services;
        services.recorded = [&recorded] { ++recorded; };
        BenchWindow w(s, prompter, services, {a.device(), b.device()});
        w.resize(760, 560);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.portList()->item(0)->checkState(), Qt::Checked);
        QCOMPARE(w.portList()->item(1)->checkState(), Qt::Checked);
        w.backupBox()->setChecked(false);
        // From the keyboard.
        w.startButton()->setFocus();
        QTest::keyClick(w.startButton(), Qt::Key_Space);
        QVERIFY(w.running());
        QVERIFY(!w.startButton()->isEnabled());
        QCOMPARE(w.tileTexts().size(), 2);
        QVERIFY(waitFor([&] { return w.runList()->rowCount() == 4; }));
        QCOMPARE(w.countsLine()->text(), QStringLiteral("Done: 4   Failed: 0   Skipped: 0"));
        QCOMPARE(recorded, 4); // an open History window was told after each radio
        QStringList serials;
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(w.runList()->item(r, 3)->text(), QStringLiteral("done"));
            serials << w.runList()->item(r, 2)->text();
        }
        serials.sort();
        QCOMPARE(serials, (QStringList{"SIM-A000001", "SIM-A000002", "SIM-B000001", "SIM-B000002"}));
        // The last radios were read back in full and taken away: the tiles wait again.
        QVERIFY(waitFor([&] {
            return w.tileTexts() == QStringList{"Waiting for a radio", "Waiting for a radio"} ||
                   w.tileTexts() == QStringList{"Done — unplug", "Done — unplug"};
        }));

        w.applyCaptions(Language::Chinese);
        QCOMPARE(w.countsLine()->text(), QString::fromUtf8("完成: 4   失败: 0   跳过: 0"));
        QCOMPARE(w.runList()->horizontalHeaderItem(2)->text(), QString::fromUtf8("序列号"));
        QVERIFY(w.stop());
        QVERIFY(waitFor([&] { return !w.running(); }, 10));
        QVERIFY(w.startButton()->isEnabled());
        QVERIFY2(prompter.problems().empty(), prompter.problems().c_str());
    }

    void stopAsksBeforeBreakingAWrite() {
        // Paced as a real line: the write takes seconds.
        RadioQueue a({"--radios", "1", "--serial", "SIM-C000001", "--baud", "9600"});
        test::TempDir dir;
        Session s = benchSession(dir);
        ScriptedPrompter prompter;
        BenchWindow w(s, prompter, {}, {a.device()});
        w.backupBox()->setChecked(false);
        QVERIFY(w.start());
        QVERIFY(waitFor([&] { return w.tileTexts().value(0) == QStringLiteral("Writing"); }));
        // Some blocks in.
        QTest::qWait(1500);
        prompter.expect(MessageId::StopRadiosBeingWritten, Answer::No);
        QVERIFY(!w.stop());
        QVERIFY(w.running());
        QVERIFY(prompter.texts().back().starts_with("1 radio is being written: SIM-C000001 ("));
        QCOMPARE(prompter.asked().back().byDefault, std::optional(Answer::No));
        prompter.expect(MessageId::StopRadiosBeingWritten, Answer::Yes);
        QVERIFY(w.stop());
        QVERIFY(waitFor([&] { return !w.running(); }, 10));
        QCOMPARE(w.runList()->rowCount(), 1);
        QCOMPARE(w.runList()->item(0, 3)->text(), QStringLiteral("failed"));
        QVERIFY(w.runList()->item(0, 5)->text().contains(QStringLiteral("Half-written")));
        QVERIFY2(prompter.problems().empty(), prompter.problems().c_str());
    }

    void tilesSayHowEachRadioEnded() {
        RadioQueue quick({"--radios", "1", "--serial", "SIM-D000001"});
        RadioQueue lost({"--radios", "1", "--serial", "SIM-E000001", "--baud", "9600"});
        RadioQueue stopped({"--radios", "1", "--serial", "SIM-F000001", "--baud", "9600"});
        test::TempDir dir;
        Session s = benchSession(dir);
        ScriptedPrompter prompter;
        BenchWindow w(s, prompter, {}, {quick.device(), lost.device(), stopped.device()});
        w.resize(760, 560);
        QVERIFY(w.backupBox()->isChecked());
        QVERIFY(w.start());
        // Done: green, the bar full, until the radio is taken away.
        QVERIFY(waitFor([&] { return w.tileTexts().value(0) == QStringLiteral("Done — unplug"); }));
        QCOMPARE(tileColour(w, 0), kGreen);
        QCOMPARE(w.tileBar(0)->value(), 100);
        // Failed: taken away during its backup read; the bar stays where that read got.
        QVERIFY(waitFor([&] { return w.tileTexts().value(1) == QStringLiteral("Backing up") && w.tileBar(1)->value() >= 10; }));
        lost.unplug();
        const int reached = w.tileBar(1)->value();
        QVERIFY(waitFor([&] { return w.tileTexts().value(1).startsWith(QStringLiteral("Failed: ")); }));
        QCOMPARE(tileColour(w, 1), kRed);
        QVERIFY2(w.tileBar(1)->value() >= reached && w.tileBar(1)->value() < 100,
                 qPrintable(QString::number(w.tileBar(1)->value())));
        // Half-written: stopped during its write, and still so once the bench stopped.
        QVERIFY(waitFor([&] { return w.tileTexts().value(2) == QStringLiteral("Writing") && w.tileBar(2)->value() >= 10; }));
        prompter.expect(MessageId::StopRadiosBeingWritten, Answer::Yes);
        QVERIFY(w.stop());
        QVERIFY(waitFor([&] { return !w.running(); }, 10));
        QCOMPARE(w.tileTexts().value(2), QStringLiteral("Half-written: write it again"));
        QCOMPARE(tileColour(w, 2), kRed);
        QVERIFY2(w.tileBar(2)->value() >= 10 && w.tileBar(2)->value() < 100,
                 qPrintable(QString::number(w.tileBar(2)->value())));
        w.applyCaptions(Language::Chinese);
        QCOMPARE(w.tileTexts().value(2), QString::fromUtf8("写入了一半：请重新写入"));
        QVERIFY2(prompter.problems().empty(), prompter.problems().c_str());
    }

    void commandsThatLeaveTheDocumentAskWhileTheBenchWrites() {
        RadioQueue a({"--radios", "1", "--serial", "SIM-A000001", "--baud", "9600"});
        RadioQueue b({"--radios", "1", "--serial", "SIM-B000001", "--baud", "9600"});
        BenchShell t({a.device(), b.device()});
        test::MainWindowShell& shell = t.shell;
        BenchWindow* bench = t.startBench();
        QVERIFY(bench);
        // Nothing written yet: New replaces the document, the bench runs on.
        QVERIFY(waitFor([&] { return bench->tileTexts() == QStringList(2, QStringLiteral("Backing up")); }));
        shell.prompter.expect(MessageId::ClearAllData, Answer::Ok);
        shell.item(MainCaption::New)->trigger();
        QCOMPARE(shell.w->benchCommands().window(), bench);
        QVERIFY(bench->running());
        QCOMPARE(shell.w->openEditors(), std::vector<EditorKind>{EditorKind::ChannelTable});

        // Writing: each command names both radios; No leaves all as it was.
        QVERIFY(waitFor([&] { return allWriting(bench); }));
        shell.s.ws.doc.LocalInformation.Line1.setNulPadded("EDITED"); // a command going on would offer to save it
        const image::RadioImage image{};
        const std::vector<std::pair<const char*, std::function<void()>>> commands = {
            {"New", [&] { shell.item(MainCaption::New)->trigger(); }},
            {"Open", [&] { shell.item(MainCaption::Open)->trigger(); }},
            {"Open as Document", [&] { QVERIFY(!shell.w->openImageAsDocument(image)); }},
            {"Initial Setting", [&] { shell.item(MainCaption::InitialSetting)->trigger(); }},
            {"Read from Radio", [&] { shell.item(MainCaption::ReadFromRadio)->trigger(); }},
            {"Exit", [&] { QVERIFY(!shell.w->close()); }},
        };
        const QRegularExpression named(QStringLiteral("^SIM-A000001 \\(\\d+ %\\), SIM-B000001 \\(\\d+ %\\)$"));
        for (const auto& [name, run] : commands) {
            shell.prompter.expect(MessageId::StopRadiosBeingWritten, Answer::No);
            run();
            const Prompt& asked = shell.prompter.asked().back();
            QCOMPARE(asked.args.at(0), std::string("2"));
            QVERIFY2(named.match(QString::fromStdString(asked.args.at(1))).hasMatch(), name);
            QCOMPARE(asked.byDefault, std::optional(Answer::No));
            QVERIFY2(bench->running() && allWriting(bench), name);
        }
        QVERIFY(shell.w->isVisible());
        QCOMPARE(shell.dialogs.openAsked, 0);
        QVERIFY(shell.radio.calls.isEmpty());
        QCOMPARE(shell.s.ws.doc.LocalInformation.Line1.text(), std::string("EDITED"));
        QVERIFY2(shell.prompter.problems().empty(), shell.prompter.problems().c_str());

        // Yes: the radios are stopped as Stop does, recorded, and New goes on.
        shell.prompter.expect(MessageId::StopRadiosBeingWritten, Answer::Yes);
        shell.prompter.expect(MessageId::ClearAllData, Answer::Ok);
        shell.item(MainCaption::New)->trigger();
        QVERIFY(!bench->running());
        QCOMPARE(bench->tileTexts(), QStringList(2, QStringLiteral("Half-written: write it again")));
        QVERIFY(shell.s.ws.doc.LocalInformation.Line1.text() != "EDITED");
        for (const std::string serial : {"SIM-A000001", "SIM-B000001"}) {
            const auto entries = entriesOf(t.history, serial);
            QCOMPARE(entries.size(), std::size_t(2));
            const auto written = std::find_if(entries.begin(), entries.end(),
                                              [](const auto& e) { return e.operation == history::Operation::Bench; });
            QVERIFY(written != entries.end());
            QCOMPARE(written->result, history::Result::Cancelled);
            QVERIFY(written->progress > 0 && written->progress < 100);
            const auto backup = std::find_if(entries.begin(), entries.end(),
                                             [](const auto& e) { return e.operation == history::Operation::Read; });
            QVERIFY(backup != entries.end());
            QCOMPARE(backup->result, history::Result::Completed);
        }
        QVERIFY2(shell.prompter.problems().empty(), shell.prompter.problems().c_str());
    }

    void closingTheBenchDuringAWriteAsksAndRecordsTheRadio() {
        RadioQueue a({"--radios", "1", "--serial", "SIM-C000002", "--baud", "9600"});
        BenchShell t({a.device()});
        BenchWindow* bench = t.startBench();
        QVERIFY(bench);
        QVERIFY(waitFor([&] { return allWriting(bench); }));
        QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(bench->parentWidget());
        QVERIFY(frame);
        t.shell.prompter.expect(MessageId::StopRadiosBeingWritten, Answer::No);
        QVERIFY(!frame->close());
        QVERIFY(bench->running() && allWriting(bench));
        t.shell.prompter.expect(MessageId::StopRadiosBeingWritten, Answer::Yes);
        frame->close();
        // The window goes once the radio has ended and is recorded.
        QVERIFY(waitFor([&] { return frame.isNull(); }, 10));
        QVERIFY(!t.shell.w->benchCommands().window());
        const auto entries = entriesOf(t.history, "SIM-C000002");
        QCOMPARE(entries.size(), std::size_t(2));
        for (const auto& e : entries) {
            history::StoreProblem problem;
            const auto stored = t.history.store().entry(e.id, problem);
            QVERIFY(stored && stored->image);
            if (e.operation == history::Operation::Read) {
                // The backup read, whole.
                QCOMPARE(e.result, history::Result::Completed);
            } else {
                QCOMPARE(e.operation, history::Operation::Bench);
                QCOMPARE(e.result, history::Result::Cancelled);
                QVERIFY(e.progress > 0 && e.progress < 100);
            }
        }
        QVERIFY2(t.shell.prompter.problems().empty(), t.shell.prompter.problems().c_str());
    }

    void refusesWhatItCannotUse() {
        test::TempDir dir;
        {
            std::ofstream bad(dir / "units.csv");
            bad << "Name,Line1,Line2\n";
        }
        Session s = benchSession(dir);
        ScriptedPrompter prompter;
        BenchWindow w(s, prompter, {}, {QStringLiteral("/dev/null-port")});
        w.portList()->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(!w.start());
        QCOMPARE(w.countsLine()->text(), QStringLiteral("Tick at least one port."));
        w.portList()->item(0)->setCheckState(Qt::Checked);
        w.unitsBox()->setText(QString::fromStdString((dir / "units.csv").string()));
        QVERIFY(!w.start());
        QVERIFY(w.countsLine()->text().startsWith(QStringLiteral("The unit list cannot be used: ")));
        w.unitsBox()->clear();
        prompter.expect(MessageId::PortErrorWithReason, Answer::Ok);
        QVERIFY(!w.start());
        QVERIFY(!w.running());
        QVERIFY2(prompter.problems().empty(), prompter.problems().c_str());
    }
};

QTEST_MAIN(BenchWindowTest)
#include "bench_window_test.moc"
