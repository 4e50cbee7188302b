// The main window with its radio commands against the virtual radio on a
// pseudo-terminal: every question is answered by a script, the embedded
// message view is caught before it opens.
#include "app/bench_commands_ui.h"
#include "app/bench_window.h"
#include "app/compare_window.h"
#include "app/main_window.h"
#include "compare/difference_text.h"
#include "app/window_placement_qt.h"
#include "document/band_table.h"
#include "document/document_defaults.h"
#include "app/desktop_history_qt.h"
#include "app/desktop_radio_ui.h"
#include "app/history_commands_ui.h"
#include "app/port_settings_dialog.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <cstring>
#include <fstream>
#include <optional>

using namespace zt;
namespace fs = std::filesystem;

namespace {

/// The virtual radio on a pseudo-terminal, until stop() or the end of the test.
class Radio {
public:
    Radio(const fs::path& memory, const QStringList& options) {
        m_process.setProgram(QStringLiteral(ZT_PROGRAM_DIR "/zt640hn-radio"));
        m_process.setArguments(QStringList{"--pty", "--memory", QString::fromStdString(memory.string())} + options);
        m_process.start();
        m_process.waitForStarted();
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running) m_process.waitForReadyRead(100);
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~Radio() { stop(); }
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        m_process.waitForFinished();
    }
    const QString& device() const { return m_device; }

private:
    QProcess m_process;
    QString m_device;
};

std::vector<std::uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void waitUntil(const std::function<bool()>& done) {
    while (!done()) QTest::qWait(10);
}

/// An installation copy, a radio, and the main window with the desktop radio
/// commands pointed at that radio.
struct Bench {
    test::TempDir dir;
    Session s;
    test::ScriptedPrompter prompter;
    MemoryIniStore settings;
    WindowPlacementStore placement{QString::fromStdString((dir / "placement.ini").string())};
    std::unique_ptr<Radio> radio;
    std::unique_ptr<DesktopHistory> history;
    DesktopRadio* commands = nullptr;
    std::unique_ptr<MainWindow> w;
    std::vector<RmgRecord> shownRecords;
    QList<int> percents;

    /// `fill`: the radio's memory holds that byte everywhere instead of its factory memory.
    /// `store`: where the history is kept (default: a SQLite file of the test).
    explicit Bench(const QStringList& radioOptions = {}, std::optional<std::uint8_t> fill = std::nullopt,
                   std::optional<std::string> store = std::nullopt) {
        fs::create_directories(dir / "root" / "language");
        fs::copy(fs::path(ZT_ROOT_DIR) / "Version.ini", dir / "root" / "Version.ini");
        fs::copy(fs::path(ZT_ROOT_DIR) / "language", dir / "root" / "language", fs::copy_options::recursive);
        fs::copy(fs::path(ZT_ROOT_DIR) / "V310", dir / "root" / "V310", fs::copy_options::recursive);
        // The user's data (the spool of the history) stays in the test's folder.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir / "data").string()));
        s.paths = InstallPaths{dir / "root", "V310"};
        s.versions.pairs = {{"V310", "V310"}};
        s.language.current = s.language.shown = Language::English;
        startNewDocument(s.ws, s.paths, "20261212");
        if (fill) std::ofstream(memory(), std::ios::binary) << std::string(image::kImageSize, char(*fill));
        radio = std::make_unique<Radio>(memory(), radioOptions);

        commands = new DesktopRadio(s);
        commands->useDevice(radio->device(), QStringLiteral("pty"));
        history = std::make_unique<DesktopHistory>(
            *history::parseStoreUrl(store.value_or("sqlite:" + (dir / "history.sqlite").string())), false);
        commands->setHistory(history.get());
        commands->setMessageView([this](const RmgRecord& r) { shownRecords.push_back(r); });
        QObject::connect(&commands->runner(), &link::TransferRunnerQt::progressChanged,
                         [this](int p) { percents << p; });
        ShellServices services;
        services.prompter = &prompter;
        services.radio = commands;
        services.placement = &placement;
        services.settings = &settings;
        services.history = history.get();
        // The bench, when a test opens it, offers the radio's line.
        services.benchDevices = {radio->device()};
        w = std::make_unique<MainWindow>(s, services);
        commands->attach(w.get());
        w->show();
    }
    fs::path memory() const { return dir / "radio.img"; }
    QAction* item(MainCaption id) const { return w->action(id); }
    /// Runs a command from the menu and waits until its transfer and its windows are done.
    void run(MainCaption id) {
        QSignalSpy done(commands, &DesktopRadio::transferDone);
        item(id)->trigger();
        waitUntil([&] { return !done.isEmpty(); });
        QCoreApplication::processEvents(); // windows opened once the transfer is over
    }
    QTableView* grid() const {
        const auto subs = w->mdiArea()->subWindowList();
        for (QMdiSubWindow* sub : subs)
            if (auto* g = sub->findChild<QTableView*>(QStringLiteral("channelGrid"))) return g;
        return nullptr;
    }
    QString cell(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    /// Every way to start another transfer, and whether it can be used.
    QList<bool> radioCommandsEnabled() const {
        QList<bool> out;
        using C = MainCaption;
        for (C id : {C::ReadFromRadio, C::WriteToRadio, C::CompareWithRadio, C::CheckRadioBand, C::EmbeddedMessage,
                     C::CommunicationPort})
            out << item(id)->isEnabled();
        for (const char* key : {"ReadRadio", "WriteRadio", "CommSet"}) out << w->toolButton(key)->isEnabled();
        for (QTreeWidgetItemIterator it(w->tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("N9")) out << !(*it)->isDisabled();
        for (QPushButton* b : w->mdiArea()->findChildren<QPushButton*>(QStringLiteral("checkBand")))
            out << b->isEnabled();
        return out;
    }
    QString problems() const { return QString::fromStdString(prompter.problems()); }
    /// The history's entries, newest first.
    std::vector<history::HistoryEntry> entries() const {
        history::StoreProblem problem;
        return history->store().entries({}, problem).value_or(std::vector<history::HistoryEntry>{});
    }
    image::RadioImage imageOf(const history::HistoryEntry& e) const {
        history::StoreProblem problem;
        return *history->store().entry(e.id, problem)->image;
    }
};

/// At most `seconds`, the event loop running.
bool waitFor(const std::function<bool()>& done, int seconds = 30) {
    QDeadlineTimer deadline(std::chrono::seconds{seconds});
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(10);
    }
    return true;
}

bool allAre(const QList<bool>& values, bool expected) {
    return !values.isEmpty() && std::all_of(values.begin(), values.end(), [&](bool v) { return v == expected; });
}

} // namespace

class DesktopRadioTest : public QObject {
    Q_OBJECT
private slots:
    void readFillsTheDocumentAndIsRecorded() {
        Bench b;
        b.s.ws.untitled = false;
        b.s.ws.filePath = "/data/mine.dat";
        b.s.history.absorb(b.s.ws);
        b.prompter.expect(MessageId::ConfirmRead, Answer::Ok);
        b.prompter.expect(MessageId::ReadDone, Answer::Ok);
        QList<bool> enabledMidway;
        bool progressModal = false;
        QObject::connect(&b.commands->runner(), &link::TransferRunnerQt::progressChanged, [&](int p) {
            if (p != 50) return;
            enabledMidway = b.radioCommandsEnabled();
            progressModal = b.commands->progressWindow() && b.commands->progressWindow()->isVisible() &&
                            b.commands->progressWindow()->isModal();
            // A second read is refused; resizing does not hold the transfer up.
            b.item(MainCaption::ReadFromRadio)->trigger();
            b.w->resize(b.w->size() + QSize(40, 30));
        });
        b.run(MainCaption::ReadFromRadio);

        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        QVERIFY(allAre(enabledMidway, false));
        QVERIFY(progressModal);
        QVERIFY(allAre(b.radioCommandsEnabled(), true));
        QVERIFY(!b.commands->progressWindow());
        // Whole-percent steps up to 100.
        QCOMPARE(b.percents.last(), 100);
        QVERIFY(std::is_sorted(b.percents.begin(), b.percents.end()));
        // The factory memory's channels of group A are in the grid of the reopened channel window.
        QVERIFY(b.grid());
        QCOMPARE(b.cell(1, 1), QStringLiteral("28.300000"));
        QCOMPARE(b.s.ws.doc.slot(0, 2).RxFrequency.untilNul(), std::string("28300000"));
        QVERIFY(b.s.ws.untitled);
        QVERIFY(b.w->windowTitle().endsWith(QStringLiteral("[File Name:new.dat]")));
        // The raw image is in the history, as the radio holds it.
        const auto entries = b.entries();
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries[0].operation, history::Operation::Read);
        QCOMPARE(entries[0].result, history::Result::Completed);
        QCOMPARE(entries[0].port, b.radio->device().toStdString());
        const auto kept = b.imageOf(entries[0]);
        b.radio->stop();
        const auto memory = bytesOf(b.memory());
        QVERIFY(std::equal(kept.begin(), kept.begin() + 0x1E00, memory.begin()));

        // Undo brings back the document, its file and its saved state; redo the radio's.
        QCOMPARE(b.w->action(MainCaption::Undo)->text(), QStringLiteral("&Undo Read from Radio"));
        const RadioDocument read = b.s.ws.doc;
        b.item(MainCaption::Undo)->trigger();
        QCOMPARE(b.s.ws.doc.slot(0, 2).RxFrequency.untilNul(), std::string());
        QCOMPARE(b.cell(1, 1), QString());
        QVERIFY(!b.s.ws.untitled);
        QVERIFY(isUnchanged(b.s.ws));
        QVERIFY(b.w->windowTitle().endsWith(QStringLiteral("[File Name:mine.dat]")));
        b.item(MainCaption::Redo)->trigger();
        QVERIFY(b.s.ws.doc == read);
        QCOMPARE(b.cell(1, 1), QStringLiteral("28.300000"));
        QVERIFY(b.s.ws.untitled);
    }

    void compareWithRadioLeavesTheDocumentAndListsWhatDiffers() {
        Bench b;
        b.s.ws.untitled = false;
        b.s.ws.filePath = "/data/mine.dat";
        b.s.ws.doc.LocalInformation.Line1.setNulPadded("MINE");
        const Workspace before = b.s.ws;
        // Its own question, and no completion message of a read before the comparison.
        b.prompter.expect(MessageId::ConfirmCompare, Answer::Ok);
        QList<bool> enabledMidway;
        QObject::connect(&b.commands->runner(), &link::TransferRunnerQt::progressChanged, [&](int p) {
            if (p == 50) enabledMidway = b.radioCommandsEnabled();
        });
        b.run(MainCaption::CompareWithRadio);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        QVERIFY(allAre(enabledMidway, false));
        QVERIFY(allAre(b.radioCommandsEnabled(), true));

        // The document is the user's as it was: same content, same file.
        QVERIFY(b.s.ws.doc == before.doc);
        QVERIFY(b.s.ws.snapshot == before.snapshot);
        QVERIFY(!b.s.ws.untitled);
        QCOMPARE(b.s.ws.filePath, std::filesystem::path("/data/mine.dat"));
        // The read is in the history as any read.
        QCOMPARE(b.entries().size(), std::size_t(1));

        CompareWindow* window = b.w->compareWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Compare with Radio"));
        const auto& d = window->differences();
        QVERIFY(!d.empty());
        // The factory memory holds channel A-02 at 28.3 MHz; the new document does not.
        QCOMPARE(QString::fromStdString(differenceLine(d.front(), Language::English)),
                 QStringLiteral("channel A-02 added"));
        QCOMPARE(d.front().b, std::optional<std::string>("28.300000"));
        QCOMPARE(QString::fromStdString(differenceLine(d.back(), Language::English)),
                 QStringLiteral("Local Information 2: \"\" -> \"Harbour Radio Supply\""));
    }

    void writePutsTheEditedDocumentIntoTheRadio() {
        for (const bool verify : {false, true}) {
            Bench b;
            b.w->verifyItem()->setChecked(verify);
            QCOMPARE(b.settings.read("language", "VerifyAfterWrite").value_or("0"), verify ? "1" : "0");
            b.s.ws.doc.LocalInformation.Line1.setPadded("BENCH 7");
            b.s.ws.doc.slot(1, 1) = b.s.ws.doc.slot(0, 1);
            b.s.ws.doc.slot(1, 1).RxFrequency.setPadded("29100000");
            b.s.ws.doc.slot(1, 1).TxFrequency.setPadded("29100000");
            b.s.ws.doc.GroupChannelCount[1] = std::max<std::int16_t>(b.s.ws.doc.GroupChannelCount[1], 1);
            const RadioDocument before = b.s.ws.doc;
            b.prompter.expect(MessageId::ConfirmWrite, Answer::Ok);
            b.prompter.expect(MessageId::WriteDone, Answer::Ok);
            if (verify) b.prompter.expect(MessageId::VerifyDone, Answer::Ok);
            b.run(MainCaption::WriteToRadio);
            QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
            QVERIFY(b.s.ws.doc.LocalInformation.Line1.untilNul() == before.LocalInformation.Line1.untilNul());

            b.radio->stop();
            const auto memory = bytesOf(b.memory());
            QCOMPARE(memory.size(), image::kImageSize);
            image::RadioImage image{};
            std::copy(memory.begin(), memory.end(), image.begin());
            RadioDocument inRadio;
            image::unpackDocument(image, inRadio);
            QCOMPARE(QString::fromStdString(inRadio.LocalInformation.Line1.text()).trimmed(), QStringLiteral("BENCH 7"));
            QCOMPARE(inRadio.slot(1, 1).RxFrequency.untilNul(), std::string("29100000"));
        }
    }

    void writeOnlyWhatChangedReadsFirstAndAsksOnce() {
        Bench b;
        QAction* changedOnly = b.item(MainCaption::WriteChangedOnly);
        QVERIFY(changedOnly && changedOnly->isCheckable() && !changedOnly->isChecked());
        changedOnly->setChecked(true);
        QCOMPARE(b.settings.read("language", "WriteChangedOnly").value_or("0"), "1");
        b.w->verifyItem()->setChecked(true);
        b.s.ws.doc.LocalInformation.Line1.setPadded("BENCH 8");
        // One question before the radio is read, none between the read and the write.
        b.prompter.expect(MessageId::ConfirmWrite, Answer::Ok);
        b.prompter.expect(MessageId::WriteDone, Answer::Ok);
        b.prompter.expect(MessageId::VerifyDone, Answer::Ok);
        b.run(MainCaption::WriteToRadio);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        const link::TransferResult& r = b.commands->runner().lastResult();
        QVERIFY(r.ok() && r.verified);
        QVERIFY(r.blocksWritten > 0 && r.blocksWritten < 477);
        // The read is in the history as the backup it is, beside the write and its read-back.
        const auto entries = b.entries();
        QCOMPARE(entries.size(), std::size_t(3));
        QCOMPARE(entries[0].operation, history::Operation::Verify);
        QCOMPARE(entries[1].operation, history::Operation::Write);
        QCOMPARE(entries[2].operation, history::Operation::Read);
        b.radio->stop();
        const auto memory = bytesOf(b.memory());
        image::RadioImage image{};
        std::copy(memory.begin(), memory.end(), image.begin());
        RadioDocument inRadio;
        image::unpackDocument(image, inRadio);
        QCOMPARE(QString::fromStdString(inRadio.LocalInformation.Line1.text()).trimmed(), QStringLiteral("BENCH 8"));
    }

    void verifyReportsTheFirstCellThatKeptItsOldByte() {
        // The channel bitmaps are written as 00 or a few bits, never 5A.
        Bench b({"--fault", "stuck:0x1D10"}, 0x5A);
        b.w->verifyItem()->trigger();
        QVERIFY(b.w->verifyItem()->isChecked());
        b.prompter.expect(MessageId::ConfirmWrite, Answer::Ok);
        b.prompter.expect(MessageId::VerifyMismatch, Answer::Ok);
        b.run(MainCaption::WriteToRadio);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        QCOMPARE(b.prompter.asked().back().args, std::vector<std::string>{"0x1D10"});
        QVERIFY(!b.commands->runner().lastResult().ok());
    }

    void cancellingTheProgressWindowStopsTheReadAndTheRadioLeavesProgramming() {
        for (const bool button : {true, false}) {
            test::TempDir logDir;
            const QString log = QString::fromStdString((logDir / "frames.log").string());
            Bench b({"--baud", "9600", "--log", log});
            const RadioDocument before = b.s.ws.doc;
            b.prompter.expect(MessageId::ConfirmRead, Answer::Ok);
            QObject::connect(&b.commands->runner(), &link::TransferRunnerQt::progressChanged, [&](int p) {
                ProgressWindow* window = b.commands->progressWindow();
                if (p != 5 || !window) return;
                QCOMPARE(window->cancelButton()->text(), QStringLiteral("&Cancel"));
                if (button) window->cancelButton()->click();
                else QTest::keyClick(window, Qt::Key_Escape);
            });
            b.run(MainCaption::ReadFromRadio);
            QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
            QVERIFY(!b.commands->runner().lastResult().ok());
            QVERIFY(b.commands->runner().lastResult().cancelled);
            QCOMPARE(b.w->statusPanel(0)->text(), QStringLiteral("Read from radio cancelled: your document is unchanged."));
            QVERIFY(b.s.ws.doc == before);
            QVERIFY(!b.commands->progressWindow());
            QCOMPARE(b.entries().front().result, history::Result::Cancelled);
            // The last frame the radio got was 'E', and it answered it.
            b.radio->stop();
            QFile file(log);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
            qsizetype lastRx = lines.size() - 1;
            while (lastRx >= 0 && !lines[lastRx].contains(" RX ")) --lastRx;
            QVERIFY(lastRx >= 0);
            QVERIFY2(lines[lastRx].endsWith(" RX 45"), lines[lastRx].constData());
            QVERIFY(lines.last().endsWith(" TX 06"));
        }
    }

    void bandCheckOffersTheRadiosBandThenTheRepair() {
        struct Case {
            Answer adopt;
            Answer repair;
            std::string_view band;
            const char* channel; // the channel out of the radio's band, afterwards
        };
        for (const Case c : {Case{Answer::Yes, Answer::Yes, kBandText0, "28000000"},
                             Case{Answer::Yes, Answer::No, kBandText0, "25700000"},
                             Case{Answer::No, Answer::No, kBandText1, "25700000"}}) {
            Bench b; // the radio is of band 0
            b.s.ws.band = bandOfIndex(1);
            b.w->refreshTitle();
            b.s.ws.doc.slot(0, 1).RxFrequency.setPadded("25700000");
            b.s.ws.doc.slot(0, 1).TxFrequency.setPadded("25700000");
            b.s.history.absorb(b.s.ws);
            b.w->closeEditor(EditorKind::ChannelTable);
            b.w->showEditor(EditorKind::ChannelTable);
            b.prompter.expect(MessageId::BandDiffers, c.adopt);
            if (c.adopt == Answer::Yes) b.prompter.expect(MessageId::OfferRepair, c.repair);
            // The channel window's own button starts it.
            b.w->mdiArea()->findChild<QPushButton*>(QStringLiteral("checkBand"))->click();
            QSignalSpy done(b.commands, &DesktopRadio::transferDone);
            waitUntil([&] { return !done.isEmpty(); });
            QCoreApplication::processEvents();

            QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
            QCOMPARE(b.s.ws.band.text, std::string(c.band));
            QVERIFY(b.w->windowTitle().contains(QString::fromUtf8(c.band.data(), int(c.band.size()))));
            QCOMPARE(b.s.ws.doc.slot(0, 1).RxFrequency.untilNul(), std::string(c.channel));
            // The channel window is open and shows what the document holds.
            QVERIFY(b.grid());
            QCOMPARE(b.cell(0, 1).remove('.'), QString::fromLatin1(c.channel));

            // A band taken over (and the channels repaired with it) is one step: undone,
            // the band in force is the document's own again, in the title and the grid.
            QCOMPARE(b.item(MainCaption::Undo)->isEnabled(), c.adopt == Answer::Yes);
            if (c.adopt != Answer::Yes) continue;
            b.item(MainCaption::Undo)->trigger();
            QCOMPARE(b.s.ws.band.text, std::string(kBandText1));
            QVERIFY(b.w->windowTitle().contains(QString::fromUtf8(kBandText1.data(), int(kBandText1.size()))));
            QCOMPARE(b.cell(0, 1).remove('.'), QStringLiteral("25700000"));
            b.item(MainCaption::Redo)->trigger();
            QCOMPARE(b.s.ws.band.text, std::string(c.band));
            QCOMPARE(b.cell(0, 1).remove('.'), QString::fromLatin1(c.channel));
        }
    }

    void embeddedMessageShowsWhatThisRadioReported() {
        Bench b({"--model", "6351", "--firmware", "V309"});
        QVERIFY(!b.commands->embeddedMessage());
        b.run(MainCaption::EmbeddedMessage);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        QCOMPARE(b.shownRecords.size(), std::size_t(1));
        const RmgRecord& r = b.shownRecords[0];
        QCOMPARE(r.FirmwareVersion, std::string("V309"));
        QCOMPARE(r.RadioType, std::string("6351"));
        QVERIFY(!r.SerialNumber.untilNul().empty());
        // The print selection gets the same record.
        QVERIFY(b.commands->embeddedMessage());
        QCOMPARE(b.commands->embeddedMessage()->SerialNumber.untilNul(), r.SerialNumber.untilNul());
    }

    void aRadioThatStopsAnsweringAsksAndCancelLeavesTheDocument() {
        for (const char* fault : {"silent", "hangup:40"}) {
            Bench b({"--fault", fault});
            b.commands->runner().setSearchEnabled(false);
            b.s.ws.doc.LocalInformation.Line1.setPadded("KEEP ME");
            const RadioDocument before = b.s.ws.doc;
            const std::string title = b.w->windowTitle().toStdString();
            b.prompter.expect(MessageId::ConfirmRead, Answer::Ok);
            // A line that hung up is no question: the read ends, saying so.
            if (std::string_view(fault) == "silent") b.prompter.expect(MessageId::NoAnswer, Answer::Cancel);
            else b.prompter.expect(MessageId::LineLostRead);
            b.run(MainCaption::ReadFromRadio);
            QVERIFY2(b.problems().isEmpty(), qPrintable(QString::fromLatin1(fault) + ": " + b.problems()));
            QVERIFY(b.s.ws.doc == before);
            QCOMPARE(b.w->windowTitle().toStdString(), title);
            QCOMPARE(b.entries().front().result, history::Result::Failed);
            QVERIFY(!b.commands->progressWindow());
            QVERIFY(allAre(b.radioCommandsEnabled(), true));
            if (std::string_view(fault) != "silent") continue;
            // The question's buttons say what it asks; its second line names the port.
            const Prompt& asked = b.prompter.asked().back();
            QCOMPARE(asked.buttons, Buttons::RetryCancel);
            QCOMPARE(QString::fromStdString(b.prompter.texts().back()),
                     QStringLiteral("Check Connection. Retry or Cancel?\r\nPort %1 (pty): 9600 baud, 8 data bits, "
                                    "no parity, 1 stop bit, no handshaking.")
                         .arg(b.radio->device()));
            QCOMPARE(b.w->statusPanel(0)->text(), QStringLiteral("Read from radio cancelled: your document is unchanged."));
        }
    }

    void declinedQuestionsSayCancelledInTheStatusBar() {
        Bench b({"--fault", "silent"});
        b.commands->runner().setSearchEnabled(false);
        b.prompter.expect(MessageId::ConfirmCompare, Answer::Cancel);
        b.run(MainCaption::CompareWithRadio);
        QCOMPARE(b.w->statusPanel(0)->text(), QStringLiteral("Compare with radio cancelled."));
        // The band check asks the same question, with its own buttons; Cancel ends it.
        b.prompter.expect(MessageId::NoAnswer, Answer::Cancel);
        b.run(MainCaption::CheckRadioBand);
        QCOMPARE(b.prompter.asked().back().buttons, Buttons::RetryCancel);
        QCOMPARE(b.w->statusPanel(0)->text(), QStringLiteral("Band check cancelled."));
        // A transfer that completes says nothing there.
        b.radio->stop();
        b.radio = std::make_unique<Radio>(b.memory(), QStringList{});
        b.commands->useDevice(b.radio->device(), QStringLiteral("pty"));
        b.run(MainCaption::CheckRadioBand);
        QCOMPARE(b.w->statusPanel(0)->text(), QString());
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
    }

    void cancellingAWriteAsksFirstAndTheHistoryShowsTheRadioHalfWritten() {
        Bench b;
        b.history->setIdentify(true);
        b.prompter.expect(MessageId::ConfirmWrite, Answer::Ok);
        b.prompter.expect(MessageId::StopHalfWritten, Answer::No);  // the write goes on
        b.prompter.expect(MessageId::StopHalfWritten, Answer::Yes); // and stops
        b.prompter.expect(MessageId::WriteStoppedPartly, Answer::No);
        const auto canceller = QObject::connect(&b.commands->runner(), &link::TransferRunnerQt::progressChanged, [&](int p) {
            ProgressWindow* window = b.commands->progressWindow();
            if ((p == 10 || p == 30) && window) window->cancelButton()->click();
        });
        b.run(MainCaption::WriteToRadio);
        QCoreApplication::processEvents(); // the message after the write
        QObject::disconnect(canceller);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        QCOMPARE(b.prompter.asked().back().args, std::vector<std::string>{"30"});
        // The information read named the radio; the write is recorded as far as it got.
        auto entries = b.entries();
        QCOMPARE(entries.size(), std::size_t(2));
        QCOMPARE(entries[0].operation, history::Operation::Write);
        QCOMPARE(entries[0].result, history::Result::Cancelled);
        QCOMPARE(entries[0].progress, std::optional<int>(30));
        QCOMPARE(entries[0].serial, std::string("ZT640HN-0012345"));
        QCOMPARE(entries[1].operation, history::Operation::Info);

        b.item(MainCaption::History)->trigger();
        HistoryWindow* window = b.w->historyCommands().window();
        QVERIFY(window);
        QCOMPARE(window->radioList()->item(0, 0)->text(), QStringLiteral("ZT640HN-0012345"));
        const QColor red(0xC0, 0x00, 0x00);
        QCOMPARE(window->radioList()->item(0, 0)->foreground().color(), red);
        QCOMPARE(window->entryList()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), red);

        // A complete write ends the red; the window follows by itself.
        b.prompter.expect(MessageId::ConfirmWrite, Answer::Ok);
        b.prompter.expect(MessageId::WriteDone, Answer::Ok);
        b.run(MainCaption::WriteToRadio);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        QCOMPARE(window->radioList()->item(0, 5)->text(), QStringLiteral("4"));
        QVERIFY(window->radioList()->item(0, 0)->foreground().color() != red);
    }

    void theHistoryWindowOpensComparesAndRestores() {
        Bench b;
        b.prompter.expect(MessageId::ConfirmRead, Answer::Ok);
        b.prompter.expect(MessageId::ReadDone, Answer::Ok);
        b.run(MainCaption::ReadFromRadio);
        const std::string original = b.s.ws.doc.LocalInformation.Line1.text();
        const image::RadioImage read = b.imageOf(b.entries().front());
        b.s.ws.doc.LocalInformation.Line1.setNulPadded("CHANGED");
        b.prompter.expect(MessageId::ConfirmWrite, Answer::Ok);
        b.prompter.expect(MessageId::WriteDone, Answer::Ok);
        b.run(MainCaption::WriteToRadio);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));

        b.item(MainCaption::History)->trigger();
        HistoryWindow* window = b.w->historyCommands().window();
        QVERIFY(window);
        // The write read the radio's serial number itself and is that radio's;
        // the read before it named no radio.
        QCOMPARE(window->radioList()->rowCount(), 2);
        QCOMPARE(window->radioList()->item(0, 0)->text(), QStringLiteral("ZT640HN-0012345"));
        QCOMPARE(window->entryList()->model()->rowCount(), 1);
        window->radioList()->selectRow(1);
        QCOMPARE(window->radioList()->item(1, 0)->text(), QStringLiteral("(not identified)"));
        QCOMPARE(window->entryList()->model()->rowCount(), 1);
        window->entryList()->selectRow(0); // the read, before the change
        const auto differsIn = [&](CompareWindow* compare, const QString& what) {
            for (const auto& d : compare->differences())
                if (QString::fromStdString(differenceLine(d, Language::English)).contains(what)) return true;
            return false;
        };
        // With the document: the line changed since.
        window->button(HistoryAction::CompareWithDocument)->click();
        QCoreApplication::processEvents();
        QVERIFY(b.w->compareWindow());
        QVERIFY(differsIn(b.w->compareWindow(), QStringLiteral("Local Information 1")));
        // With the radio, which holds the change now. The read named no
        // radio (the history identifies none): the radio is asked for its
        // serial first, and the question says so.
        b.prompter.expect(MessageId::CompareImageOfOtherRadio, Answer::Yes);
        b.prompter.expect(MessageId::ConfirmCompare, Answer::Ok);
        QSignalSpy compared(b.commands, &DesktopRadio::transferDone);
        window->button(HistoryAction::CompareWithRadio)->click();
        waitUntil([&] { return compared.size() == 2; });
        QCoreApplication::processEvents();
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        QCOMPARE(b.w->compareWindow()->windowTitle(), QStringLiteral("Compare with Radio"));
        QVERIFY(differsIn(b.w->compareWindow(), QStringLiteral("Local Information 1")));

        // Restore: the entry becomes the document (after the save question) and is written.
        b.prompter.expect(MessageId::WriteImageOfOtherRadio, Answer::Yes);
        b.prompter.expect(MessageId::SavePrompt, Answer::No);
        b.prompter.expect(MessageId::ConfirmWrite, Answer::Ok);
        b.prompter.expect(MessageId::WriteDone, Answer::Ok);
        QSignalSpy restored(b.commands, &DesktopRadio::transferDone);
        window->button(HistoryAction::WriteToRadio)->click();
        waitUntil([&] { return restored.size() == 2; });
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        QCOMPARE(b.s.ws.doc.LocalInformation.Line1.text(), original);
        b.radio->stop();
        const auto memory = bytesOf(b.memory());
        // The radio holds the line it had before the change.
        QVERIFY(std::equal(read.begin() + 0x1DA0, read.begin() + 0x1DC0, memory.begin() + 0x1DA0));
        const auto entries = b.entries();
        QCOMPARE(entries.size(), std::size_t(6)); // and the two information reads
        QCOMPARE(entries[0].operation, history::Operation::Write);
        QCOMPARE(entries[0].result, history::Result::Completed);
    }

    void anEntryGoesIntoOrIsComparedWithAnotherRadioOnlyWhenTold() {
        Bench b;
        b.prompter.expect(MessageId::ConfirmRead, Answer::Ok);
        b.prompter.expect(MessageId::ReadDone, Answer::Ok);
        b.run(MainCaption::ReadFromRadio);
        const auto radioBefore = bytesOf(b.memory());
        // The radio's image as the entry of SIM-A000003 (other lines) and of
        // this radio; the read itself names no radio.
        const history::HistoryEntry read = b.entries().front();
        QCOMPARE(read.serial, std::string());
        const auto recordAs = [&](const std::string& serial, const char* line) {
            history::HistoryEntry e = read;
            e.id = 0;
            e.uid.clear();
            e.serial = serial;
            e.image = b.imageOf(read);
            std::copy(line, line + std::strlen(line), e.image->begin() + 0x1DA0);
            b.history->store().record(e);
        };
        recordAs("SIM-A000003", "HARBOUR CLUB");
        recordAs("ZT640HN-0012345", "SAME RADIO");
        // A write replaces the document, which closes the history window:
        // it opens again for each entry.
        HistoryWindow* window = nullptr;
        const auto choose = [&](const QString& radio) {
            b.item(MainCaption::History)->trigger();
            window = b.w->historyCommands().window();
            for (int row = 0; row < window->radioList()->rowCount(); ++row)
                if (window->radioList()->item(row, 0)->text() == radio) window->radioList()->selectRow(row);
            window->entryList()->selectRow(0);
        };
        // Every action reads the radio's serial first; `transfers` of them end.
        const auto act = [&](HistoryAction action, int transfers) {
            QSignalSpy done(b.commands, &DesktopRadio::transferDone);
            window->button(action)->click();
            QVERIFY2(waitFor([&] { return done.size() >= transfers; }), qPrintable(QString::number(done.size())));
            QCoreApplication::processEvents(); // what follows the last transfer
        };
        const auto asked = [&] { return b.prompter.asked().back(); };

        choose(QStringLiteral("SIM-A000003"));
        b.prompter.expect(MessageId::WriteImageOfOtherRadio, Answer::No);
        act(HistoryAction::WriteToRadio, 1);
        QCOMPARE(asked().args, (std::vector<std::string>{"SIM-A000003", "ZT640HN-0012345"}));
        QCOMPARE(asked().byDefault, std::optional(Answer::No));
        QCOMPARE(b.prompter.texts().back(),
                 std::string("This image is of SIM-A000003; the radio on the cable is ZT640HN-0012345. Write it anyway?"));
        choose(QStringLiteral("SIM-A000003"));
        b.prompter.expect(MessageId::CompareImageOfOtherRadio, Answer::No);
        act(HistoryAction::CompareWithRadio, 1);
        QVERIFY(!b.w->compareWindow());
        QVERIFY(bytesOf(b.memory()) == radioBefore); // written back as each transfer leaves programming
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));

        // An entry of no known radio says so, and Yes compares.
        choose(QStringLiteral("(not identified)"));
        b.prompter.expect(MessageId::CompareImageOfOtherRadio, Answer::Yes);
        b.prompter.expect(MessageId::ConfirmCompare, Answer::Ok);
        act(HistoryAction::CompareWithRadio, 2);
        QVERIFY(QString::fromStdString(b.prompter.texts().at(b.prompter.texts().size() - 2))
                    .startsWith(QStringLiteral("This image is of an unidentified radio (its entry has no serial number);")));
        QVERIFY(b.w->compareWindow());
        // The radio's own entry goes on as it always did.
        choose(QStringLiteral("ZT640HN-0012345"));
        b.prompter.expect(MessageId::SavePrompt, Answer::No);
        b.prompter.expect(MessageId::ConfirmWrite, Answer::Ok);
        b.prompter.expect(MessageId::WriteDone, Answer::Ok);
        act(HistoryAction::WriteToRadio, 2);
        // And the other radio's, when told.
        choose(QStringLiteral("SIM-A000003"));
        b.prompter.expect(MessageId::WriteImageOfOtherRadio, Answer::Yes);
        b.prompter.expect(MessageId::SavePrompt, Answer::No);
        b.prompter.expect(MessageId::ConfirmWrite, Answer::Ok);
        b.prompter.expect(MessageId::WriteDone, Answer::Ok);
        act(HistoryAction::WriteToRadio, 2);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        b.radio->stop();
        const auto memory = bytesOf(b.memory());
        QCOMPARE(std::string(memory.begin() + 0x1DA0, memory.begin() + 0x1DAC), std::string("HARBOUR CLUB"));
    }

    void aTransferLeavesThePortsOfTheBenchAlone() {
        Bench b;
        b.item(MainCaption::Bench)->trigger();
        BenchWindow* bench = b.w->benchCommands().window();
        QVERIFY(bench && bench->start());
        // The bench holds the radio's line: no transfer opens it.
        b.prompter.expect(MessageId::PortHeldByBench, Answer::Ok);
        b.item(MainCaption::ReadFromRadio)->trigger();
        QVERIFY(!b.commands->transferRunning());
        QCOMPARE(b.prompter.asked().back().args, std::vector<std::string>{b.radio->device().toStdString()});
        b.prompter.expect(MessageId::PortHeldByBench, Answer::Ok);
        b.item(MainCaption::CheckRadioBand)->trigger();
        QVERIFY(!b.commands->transferRunning());
        // Stopped, it gives the line back.
        b.w->benchCommands().stopAndWait();
        QVERIFY(!bench->running());
        b.run(MainCaption::CheckRadioBand);
        QVERIFY(b.commands->runner().lastResult().ok());
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
    }

    void aHistoryThatCannotBeReachedIsSaidOnceAndTheReadGoesOn() {
        test::TempDir away;
        std::ofstream(away / "file") << "x";
        Bench b({}, std::nullopt, "sqlite:" + (away / "file" / "h.sqlite").string());
        for (int run = 0; run < 2; ++run) {
            b.prompter.expect(MessageId::ConfirmRead, Answer::Ok);
            b.prompter.expect(MessageId::ReadDone, Answer::Ok);
            if (run == 0) b.prompter.expect(MessageId::HistoryKeptLocally, Answer::Ok);
            b.run(MainCaption::ReadFromRadio);
            QCoreApplication::processEvents();
            QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
            QVERIFY(b.commands->runner().lastResult().ok());
            QVERIFY(b.w->statusBar()->currentMessage().startsWith(QStringLiteral("The history cannot be reached")));
        }
        QCOMPARE(b.history->store().spool().count(), std::size_t(2));
    }

    void portErrorSaysWhy() {
        Bench b;
        b.commands->useDevice(QStringLiteral("/nonexistent/tty"), QStringLiteral("x"));
        b.prompter.expect(MessageId::PortErrorWithReason, Answer::Ok);
        b.run(MainCaption::CheckRadioBand);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        const Prompt& shown = b.prompter.asked().back();
        QCOMPARE(shown.icon, Icon::Critical);
        QVERIFY(shown.lines == std::vector<MessageId>{MessageId::PortDeviceMissing});
        QVERIFY(allAre(b.radioCommandsEnabled(), true));
    }

    void closingTheWindowEndsATransferFirst() {
        Bench b({"--fault", "silent"});
        b.item(MainCaption::CheckRadioBand)->trigger();
        QVERIFY(b.commands->transferRunning());
        // The band check has no window of its own: only the disabled commands stop a second transfer.
        QVERIFY(allAre(b.radioCommandsEnabled(), false));
        b.item(MainCaption::EmbeddedMessage)->trigger();
        QCOMPARE(b.commands->runner().kind(), link::TransferKind::BandCheck);
        QVERIFY(b.w->close());
        QVERIFY(!b.commands->transferRunning());
        QCOMPARE(b.commands->runner().kind(), link::TransferKind::Idle);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
    }

    void portWindowFollowsPortsAndTheStatusBarFollowsIt() {
        Bench b;
        QCOMPARE(b.w->statusPanel(2)->text(), QStringLiteral("pty"));
        QStringList devices{b.radio->device()};
        const QString numbers = QString::fromStdString((b.dir / "ports.ini").string());
        b.commands->setPortSource([&] {
            link::PortListQt list(numbers);
            list.setSystemEnumeration(false);
            for (const QString& d : devices) list.addExtraDevice(d);
            return list.ports();
        });
        auto window = b.commands->createPortWindow();
        QComboBox* list = window->portList();
        QCOMPARE(list->count(), 1);
        QVERIFY(list->itemText(0).contains(b.radio->device())); // the device's own name
        b.radio->stop(); // its pseudo-terminal goes away
        waitUntil([&] { return list->count() == 0; });
        Radio second(b.dir / "second.img", {});
        devices = {second.device()}; // a freed terminal name may come back
        waitUntil([&] { return list->count() == 1; });
        QVERIFY(list->itemText(0).contains(second.device()));
        const int number = window->selectedPort();
        QVERIFY(number > 0);
        b.commands->acceptPortWindow(*window);
        b.w->refreshTitle();
        QCOMPARE(b.s.port.portNumber, number);
        QCOMPARE(b.w->statusPanel(2)->text(), QStringLiteral("COM%1").arg(number));
        std::ifstream ini(b.s.paths.settingsIni());
        const std::string text{std::istreambuf_iterator<char>(ini), std::istreambuf_iterator<char>()};
        QVERIFY(text.find("comPort=" + std::to_string(number)) != std::string::npos);
    }

    void theOneCablePluggedInIsOfferedWhenTheRememberedOneIsGone() {
        Bench b;
        // The radio's terminal stands for a cable with a by-id name; the remembered cable has none there.
        const fs::path byId = b.dir / "by-id";
        fs::create_directories(byId);
        fs::create_symlink(b.radio->device().toStdString(), byId / "usb-New_Cable_B2-if00-port0");
        const std::string gone = (byId / "usb-Old_Cable_A1-if00-port0").string();
        const std::string plugged = (byId / "usb-New_Cable_B2-if00-port0").string();
        const QString numbers = QString::fromStdString((b.dir / "ports.ini").string());
        b.commands->setPortSource([&] {
            link::PortListQt list(numbers, QString::fromStdString(byId.string()));
            list.setSystemEnumeration(false);
            list.addExtraDevice(b.radio->device());
            return list.ports();
        });
        b.commands->useDevice({}, {});
        b.s.port.byIdPath = gone;
        b.s.port.portNumber = 9;
        // No: the settings stay as they are (and the port that is not there fails).
        b.prompter.expect(MessageId::CableMovedAsk, Answer::No);
        b.prompter.expect(MessageId::PortErrorWithReason, Answer::Ok);
        b.run(MainCaption::CheckRadioBand);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        QCOMPARE(b.s.port.byIdPath, gone);
        // Yes: the cable plugged in is used, and kept.
        b.prompter.expect(MessageId::CableMovedAsk, Answer::Yes);
        b.run(MainCaption::CheckRadioBand);
        QVERIFY2(b.problems().isEmpty(), qPrintable(b.problems()));
        const Prompt& asked = b.prompter.asked().front();
        QVERIFY((asked.args == std::vector<std::string>{gone, plugged}));
        QCOMPARE(b.w->statusPanel(0)->text(), QString()); // the band check went through
        QCOMPARE(b.s.port.byIdPath, plugged);
        std::ifstream ini(b.s.paths.settingsIni());
        const std::string text{std::istreambuf_iterator<char>(ini), std::istreambuf_iterator<char>()};
        QVERIFY(text.find("comPortById=" + plugged) != std::string::npos);
        // Now it is the remembered cable: nothing more is asked.
        const auto asks = b.prompter.asked().size();
        b.run(MainCaption::CheckRadioBand);
        QCOMPARE(b.prompter.asked().size(), asks);
    }
};

QTEST_MAIN(DesktopRadioTest)
#include "desktop_radio_test.moc"
