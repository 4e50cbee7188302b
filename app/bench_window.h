#pragma once
// Program > Bench…: the dealer's bench on the desktop. Choose the file (the
// open document or a data file), a unit list, tick the ports, Start: one
// large tile per port says from across the room what its radio is doing and,
// at the end, "Done — unplug" in green, "Failed: reason" or "Half-written:
// write it again" in red. Below, the radios of this run and the counts done
// / failed / skipped. The run writes its own copy of the file, so the
// document may change meanwhile. Stop (and closing the window) asks before
// breaking a write, naming the radios; the window goes only once every radio
// it stopped is recorded. Everything is reached from the keyboard.
#include "base/ini_store.h"
#include "base/prompter.h"
#include "document/session.h"
#include "station/bench_runner_qt.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QGridLayout;
class QFrame;

namespace zt {

class BenchWindow : public QWidget {
    Q_OBJECT
public:
    struct Services {
        /// A data file chosen by the user; nothing when cancelled.
        std::function<std::optional<std::filesystem::path>(bool unitList)> chooseFile;
        /// Where the radios are recorded; null: nowhere.
        link::TransferHistory* history = nullptr;
        /// The system's serial ports; empty: as the port window lists them.
        std::function<QVector<link::PortEntry>()> ports;
        /// A radio ended and its entries are in the history (an open
        /// History window shows them).
        std::function<void()> recorded;
        /// Where the window keeps its file, unit list, ports and backup
        /// choice between runs; null: nowhere.
        IniStore* settings = nullptr;
    };

    /// `session` is the open document's; `extraDevices` are ports beside the
    /// system's (the demo's virtual radios), listed first and ticked.
    BenchWindow(Session& session, Prompter& prompter, Services services, QStringList extraDevices,
                QWidget* parent = nullptr);
    ~BenchWindow() override;

    void applyCaptions(Language language);
    /// The line that says what Start writes ("club.dat, 42 channels, lines
    /// from units.csv") follows the choices and the open document; while the
    /// bench runs it says what the run writes.
    void showSummary();
    /// The open document changed: the summary follows when it names it.
    void documentChanged();

    /// Start: the bench runs on the ports ticked. False (after a message) when it cannot.
    bool start();
    /// Stop, asking first when radios are being written (naming them,
    /// default No); false when the user kept it running. Every station then
    /// ends its radio, which is recorded, and closes its port.
    bool stop();
    /// Before a command that would leave the radios being written: asks as
    /// Stop does and, on Yes, stops and waits until every radio is recorded.
    /// True when nothing is being written or the user said Yes; the bench
    /// runs on when it writes nothing.
    bool stopIfWriting();
    /// The program ends: stops without a question and waits until every
    /// radio under way is recorded.
    void stopAndWait();
    bool running() const { return m_running; }
    /// A station of the bench has `port` open (a device path or a link to one).
    bool holdsPort(const QString& port) const;
    /// The radios being written now, as "SIM-A000002 (47 %)".
    QStringList radiosBeingWritten() const;

    QLineEdit* fileBox() const { return m_file; }
    QLineEdit* unitsBox() const { return m_units; }
    QListWidget* portList() const { return m_ports; }
    QCheckBox* backupBox() const { return m_backup; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* stopButton() const { return m_stop; }
    QTableWidget* runList() const { return m_runs; }
    QLabel* countsLine() const { return m_counts; }
    QLabel* summaryLine() const { return m_summary; }
    /// The tiles' big lines, one per port of the run: the step or the result.
    QStringList tileTexts() const;
    /// The tile of a port of the run (its colour says how its radio ended),
    /// and its bar.
    QWidget* tile(int station) const;
    QProgressBar* tileBar(int station) const;
    /// A tile's Start Again, shown when its port was lost while the others run.
    QPushButton* tileAgainButton(int station) const;
    /// Starts a port again that was lost while the bench runs. False (after
    /// a message) when it does not open.
    bool restartPort(int station);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tile {
        QFrame* frame = nullptr;
        QLabel* port = nullptr;
        QLabel* step = nullptr;
        QProgressBar* bar = nullptr;
        QLabel* serial = nullptr;
        /// Starts the port again when it was lost while the others run.
        QPushButton* again = nullptr;
    };

    /// What a run writes: the file as the summary names it.
    struct WrittenFile {
        QString name;      ///< the file's name; empty: the open document, unsaved
        int channels = -1; ///< -1: the file cannot be read
        QString units;     ///< the unit list's name; empty: the file's own lines
    };

    void fillPorts();
    /// The choices of the last run, from the settings.
    void restoreChoices();
    void keepChoices();
    WrittenFile fileChosen() const;
    /// The columns but the reason as wide as their text, the port and serial
    /// no wider than a share of the list: the reason takes the rest, in sight.
    void fitRunColumns();
    void showStep(int station);
    void radioEnded(int station, const link::BenchRadio& radio);
    void showCounts();
    void benchStopped();
    void setRunning(bool on);
    /// Asks whether to leave the radios being written half-written; true
    /// when none is being written or the user said Yes. The bench goes on
    /// while the question is open: `endedMeanwhile` gets the radios named
    /// whose write ended before the answer.
    bool mayLeaveRadios(QStringList* endedMeanwhile);
    /// Says which radios named in the question were written (or failed) while it was open.
    void tellEndedMeanwhile(const QStringList& radios);
    /// Every station stops (Stop, a command, the end of the program).
    void stopAll();
    /// Waits (a bounded time) until every station stopped.
    void waitUntilStopped();

    Session& m_session;
    Prompter& m_prompter;
    Services m_services;
    QStringList m_extra;
    Language m_language;

    QLabel* m_fileLabel = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_fileButton = nullptr;
    QLabel* m_unitsLabel = nullptr;
    QLineEdit* m_units = nullptr;
    QPushButton* m_unitsButton = nullptr;
    QLabel* m_portsLabel = nullptr;
    QListWidget* m_ports = nullptr;
    QCheckBox* m_backup = nullptr;
    QWidget* m_choices = nullptr;
    QLabel* m_summary = nullptr;
    /// What the run writes, as it started; the summary says it while the bench runs.
    WrittenFile m_written;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QWidget* m_tileArea = nullptr;
    QGridLayout* m_tileGrid = nullptr;
    QTableWidget* m_runs = nullptr;
    QLabel* m_counts = nullptr;

    /// The run last started; kept after it stopped, so that its tiles still
    /// say how each radio ended.
    std::unique_ptr<link::BenchRunnerQt> m_bench;
    bool m_running = false;
    /// The user stopped the run: a station that stops now was not lost.
    bool m_stopping = false;
    /// The window was closed while the bench ran: it goes once every radio is recorded.
    bool m_closeWhenStopped = false;
    std::vector<Tile> m_tiles;
    int m_done = 0;
    int m_failed = 0;
    int m_skipped = 0;
};

} // namespace zt
