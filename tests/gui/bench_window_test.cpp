// Program > Bench…: the bench window against virtual radios queued on two
// lines; its tiles, run list and counts, Stop's question during a write, and
// both languages.
#include "app/bench_window.h"
#include "document/document_defaults.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <fstream>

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
        prompter.expect(MessageId::StopHalfWritten, Answer::No);
        QVERIFY(!w.stop());
        QVERIFY(w.running());
        prompter.expect(MessageId::StopHalfWritten, Answer::Yes);
        QVERIFY(w.stop());
        QVERIFY(waitFor([&] { return !w.running(); }, 10));
        QCOMPARE(w.runList()->rowCount(), 1);
        QCOMPARE(w.runList()->item(0, 3)->text(), QStringLiteral("failed"));
        QVERIFY(w.runList()->item(0, 5)->text().contains(QStringLiteral("Half-written")));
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
