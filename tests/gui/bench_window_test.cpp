// Program > Bench…: the bench window against virtual radios queued on two
// lines; its tiles, run list and counts, Stop's question during a write, and
// both languages. In the main window: the bench outlives the document, and
// what would leave its radios half-written asks first.
#include "app/bench_commands_ui.h"
#include "app/bench_window.h"
#include "app/desktop_history_qt.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "history/history_store_qt.h"
#include "tests/gui/main_window_shell.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <QCheckBox>
#include <QHeaderView>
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

/// Answers the stop question only once `until` holds (a bounded time), as
/// an operator who takes a while: the bench goes on meanwhile.
struct SlowToAnswer : ScriptedPrompter {
    std::function<bool()> until;
    Answer ask(const Prompt& prompt) override {
        if (prompt.id == MessageId::StopRadiosBeingWritten && until) waitFor(until, 60);
        return ScriptedPrompter::ask(prompt);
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

/// A data file of the new document's channels, as a save writes it.
std::filesystem::path dataFile(const test::TempDir& dir, const std::string& name) {
    Session s = benchSession(dir);
    const auto path = dir / name;
    test::ScriptedPrompter quiet;
    saveDataFile(path, s.ws, "V310", quiet);
    return path;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

    void theBenchIsReadAtAGlanceInTheMainWindow() {
        // A radio of another model fails at once, on a port with a long name;
        // a line with no radio waits.
        RadioQueue other({"--model", "9999"});
        RadioQueue none({"--fault", "silent"});
        test::TempDir links;
        const auto longName = links / "usb-Club_Programming_Cable_With_A_Long_Name_0123456789ABCDEF-if00-port0";
        std::filesystem::create_symlink(other.device().toStdString(), longName);
        BenchShell t({QString::fromStdString(longName.string()), none.device()});
        BenchWindow* bench = t.startBench();
        QVERIFY(bench);
        QVERIFY(waitFor([&] { return bench->runList()->rowCount() == 1; }));
        QVERIFY(bench->tileTexts().value(0).startsWith(QStringLiteral("Failed: ")));
        QCOMPARE(bench->tileTexts().value(1), QStringLiteral("Waiting for a radio"));
        // As the main window first opens, and as a scale factor of 2 leaves
        // it on a 1920 x 1080 screen (960 x 540, less the window's frame).
        for (const QSize size : {QSize(966, 700), QSize(944, 492)}) {
            t.shell.w->resize(size);
            QCoreApplication::processEvents();
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            // The tiles keep one size, whatever their lines say: a long
            // reason neither wraps nor widens its tile.
            QCOMPARE(bench->tile(0)->size(), bench->tile(1)->size());
            // Six rows of the radios in sight, the reason whole.
            QTableWidget* runs = bench->runList();
            const int rows = runs->viewport()->visibleRegion().boundingRect().height() /
                             runs->verticalHeader()->defaultSectionSize();
            QVERIFY2(rows >= 6, qPrintable(at + QStringLiteral(": %1 rows").arg(rows)));
            QHeaderView* header = runs->horizontalHeader();
            QVERIFY2(header->sectionViewportPosition(5) + header->sectionSize(5) <= runs->viewport()->width(),
                     qPrintable(at));
            QVERIFY2(header->sectionSize(5) >= runs->viewport()->width() / 3, qPrintable(at));
            QCOMPARE(runs->item(0, 5)->toolTip(), runs->item(0, 5)->text());
        }
        bench->stopAndWait();
    }

    void remembersItsChoicesAndSaysWhatItWrites() {
        test::TempDir dir;
        const auto club = dataFile(dir, "club.dat");
        { std::ofstream(dir / "units.csv") << "Serial,Line1,Line2\nSIM-X000001,CLUB,UNIT 1\n"; }
        Session s = benchSession(dir);
        ScriptedPrompter prompter;
        MemoryIniStore ini;
        BenchWindow::Services services;
        services.settings = &ini;
        services.ports = [] { return QVector<link::PortEntry>{{4, QStringLiteral("/dev/no-such-cable"), {}, {}, {}}}; };
        {
            BenchWindow w(s, prompter, services, {});
            // The open document: new, so unsaved.
            QCOMPARE(w.summaryLine()->text(), QStringLiteral("unsaved document, 6 channels, the file's own lines"));
            w.fileBox()->setText(QString::fromStdString(club.string()));
            w.unitsBox()->setText(QString::fromStdString((dir / "units.csv").string()));
            w.showSummary();
            QCOMPARE(w.summaryLine()->text(), QStringLiteral("club.dat, 6 channels, lines from units.csv"));
            w.applyCaptions(Language::Chinese);
            QCOMPARE(w.summaryLine()->text(), QString::fromUtf8("club.dat，6 个信道，本机信息取自 units.csv"));
            w.portList()->item(0)->setCheckState(Qt::Checked);
            w.backupBox()->setChecked(false);
            // Start keeps the choices, whether or not the ports open.
            prompter.expect(MessageId::PortErrorWithReason);
            QVERIFY(!w.start());
        }
        BenchWindow again(s, prompter, services, {});
        QCOMPARE(again.fileBox()->text(), QString::fromStdString(club.string()));
        QCOMPARE(again.unitsBox()->text(), QString::fromStdString((dir / "units.csv").string()));
        QCOMPARE(again.portList()->item(0)->checkState(), Qt::Checked);
        QVERIFY(!again.backupBox()->isChecked());
        // The open document named by its file until it is edited.
        again.fileBox()->clear();
        again.unitsBox()->clear();
        s.ws.filePath = club.string();
        s.ws.untitled = false;
        s.ws.snapshot = s.ws.doc;
        again.showSummary();
        QCOMPARE(again.summaryLine()->text(), QStringLiteral("club.dat, 6 channels, the file's own lines"));
        s.ws.doc.LocalInformation.Line1.setNulPadded("EDITED");
        again.showSummary();
        QVERIFY(again.summaryLine()->text().startsWith(QStringLiteral("unsaved document, ")));
        QVERIFY2(prompter.problems().empty(), prompter.problems().c_str());
    }

    void theSummaryFollowsTheOpenDocument() {
        test::TempDir dir;
        const auto club = dataFile(dir, "club.dat");
        BenchShell t({});
        t.shell.item(MainCaption::Bench)->trigger();
        BenchWindow* bench = t.shell.w->benchCommands().window();
        QVERIFY(bench);
        t.shell.dialogs.opens = {club.string()};
        t.shell.item(MainCaption::Open)->trigger();
        QCOMPARE(bench->summaryLine()->text(), QStringLiteral("club.dat, 6 channels, the file's own lines"));
        // An edit, as the editors make them.
        t.shell.s.ws.doc.LocalInformation.Line1.setNulPadded("EDITED");
        t.shell.w->recordCommand(MainCaption::LocalInformation, ChangeScope::Content);
        QCOMPARE(bench->summaryLine()->text(), QStringLiteral("unsaved document, 6 channels, the file's own lines"));
        QVERIFY2(t.shell.prompter.problems().empty(), t.shell.prompter.problems().c_str());
    }

    void theHistoryNamesExactlyWhatWasWritten() {
        RadioQueue a({"--radios", "2", "--serial", "SIM-H000001"});
        test::TempDir dir;
        const auto club = dataFile(dir, "club.dat");
        DesktopHistory history{*history::parseStoreUrl("sqlite:" + (dir / "history.sqlite").string()), false};
        Session s = benchSession(dir);
        ScriptedPrompter prompter;
        BenchWindow::Services services;
        services.history = &history.transfers();
        BenchWindow w(s, prompter, services, {a.device()});
        w.backupBox()->setChecked(false);
        // A data file: read once, its own bytes named.
        w.fileBox()->setText(QString::fromStdString(club.string()));
        QVERIFY(w.start());
        QVERIFY(waitFor([&] { return w.runList()->rowCount() == 1; }));
        QVERIFY(w.stop());
        QVERIFY(waitFor([&] { return !w.running(); }, 10));
        auto entries = entriesOf(history, "SIM-H000001");
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries[0].file, std::filesystem::absolute(club).string());
        QCOMPARE(entries[0].fileSha256, history::sha256Hex(fileBytes(club)));
        // The open document with an edit not saved: no file is named for it.
        w.fileBox()->clear();
        s.ws.filePath = club.string();
        s.ws.untitled = false;
        s.ws.doc.LocalInformation.Line1.setNulPadded("EDITED");
        QVERIFY(w.start());
        QVERIFY(waitFor([&] {
            return w.runList()->rowCount() == 1 && w.runList()->item(0, 2)->text() == QStringLiteral("SIM-H000002");
        }));
        QVERIFY(w.stop());
        QVERIFY(waitFor([&] { return !w.running(); }, 10));
        entries = entriesOf(history, "SIM-H000002");
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries[0].file, std::string("unsaved document"));
        QVERIFY(entries[0].fileSha256 != history::sha256Hex(fileBytes(club)));
        QCOMPARE(entries[0].fileSha256.size(), std::size_t(64));
        QVERIFY2(prompter.problems().empty(), prompter.problems().c_str());
    }

    void stopSaysWhatEndedWhileItAsked() {
        // Two radios written side by side; the second one's replies come late.
        RadioQueue quick({"--radios", "1", "--serial", "SIM-G000001", "--baud", "9600"});
        RadioQueue slow({"--radios", "1", "--serial", "SIM-G000002", "--baud", "9600", "--fault", "delay:40"});
        test::TempDir dir;
        Session s = benchSession(dir);
        SlowToAnswer prompter;
        BenchWindow w(s, prompter, {}, {quick.device(), slow.device()});
        w.backupBox()->setChecked(false);
        QVERIFY(w.start());
        QVERIFY(waitFor([&] { return w.tileTexts() == QStringList(2, QStringLiteral("Writing")) && w.tileBar(0)->value() >= 50; }));
        // The question stays open until the first write is through.
        prompter.until = [&] { return w.tileTexts().value(0) != QStringLiteral("Writing"); };
        prompter.expect(MessageId::StopRadiosBeingWritten, Answer::Yes);
        prompter.expect(MessageId::Custom, Answer::Ok);
        QVERIFY(w.stop());
        QVERIFY(prompter.texts().at(0).starts_with("2 radios are being written: SIM-G000001 ("));
        QCOMPARE(prompter.texts().back(),
                 std::string("While the question was open, the write of SIM-G000001 ended: it was not stopped."));
        QVERIFY(waitFor([&] { return !w.running(); }, 10));
        QCOMPARE(w.tileTexts().value(1), QStringLiteral("Half-written: write it again"));
        QVERIFY2(prompter.problems().empty(), prompter.problems().c_str());
    }

    void aLostPortStartsAgainOnItsOwn() {
        // The cable's line goes at once; the other port waits for a radio.
        RadioQueue lost({"--fault", "hangup:3"});
        RadioQueue other({"--fault", "silent"});
        test::TempDir links;
        const auto cable = links / "cable";
        std::filesystem::create_symlink(lost.device().toStdString(), cable);
        test::TempDir dir;
        Session s = benchSession(dir);
        ScriptedPrompter prompter;
        BenchWindow w(s, prompter, {}, {QString::fromStdString(cable.string()), other.device()});
        w.backupBox()->setChecked(false);
        QVERIFY(w.start());
        QVERIFY(waitFor([&] { return !w.tileAgainButton(0)->isHidden(); }));
        QVERIFY(w.running());
        QVERIFY(w.tileAgainButton(1)->isHidden());
        // Not back yet: said so, and the tile still offers it.
        prompter.expect(MessageId::PortErrorWithReason);
        w.tileAgainButton(0)->click();
        QVERIFY(!w.tileAgainButton(0)->isHidden());
        // Back, with a radio on it: this port alone starts again.
        RadioQueue back({"--radios", "1", "--serial", "SIM-J000001"});
        std::filesystem::remove(cable);
        std::filesystem::create_symlink(back.device().toStdString(), cable);
        w.tileAgainButton(0)->click();
        QVERIFY(w.tileAgainButton(0)->isHidden());
        QVERIFY(waitFor([&] { return w.tileTexts().value(0) == QStringLiteral("Done — unplug"); }));
        QVERIFY(w.stop());
        QVERIFY(waitFor([&] { return !w.running(); }, 10));
        // Stopped by the user, no port offers to start again.
        QVERIFY(w.tileAgainButton(0)->isHidden() && w.tileAgainButton(1)->isHidden());
        QVERIFY2(prompter.problems().empty(), prompter.problems().c_str());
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
