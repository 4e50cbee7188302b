#pragma once
// Runs the bench's stations on the Qt event loop: one serial port and one
// timer per station, all on the one thread (each port's I/O is event-driven),
// and every radio recorded in the history on a thread of its own, so that a
// slow store delays a record, never a reply: a radio's backup the moment it
// is read, its write in progress right before its first block (kept on this
// PC's disk first), how it ended when it ends.
//
//   BenchRunnerQt bench(session, units, backup, &history, file);
//   bench.addPort("/dev/ttyUSB0", why);  bench.addPort("/dev/ttyUSB1", why);
//   ... stepChanged(i), progressChanged(i, percent), radioEnded(i, radio, historyId) ...
//   bench.stop();  ...  allStopped() and allRecorded()
#include "base/language.h"
#include "station/bench_history.h"
#include "station/bench_station.h"
#include "ports/port_list_qt.h"
#include "ports/serial_port_qt.h"
#include "link/transfer_history.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>

#include <memory>
#include <vector>

namespace zt::link {

class BenchRunnerQt : public QObject {
    Q_OBJECT
public:
    /// `history` may be null (nothing recorded); `session` gives the file's
    /// document and is copied.
    BenchRunnerQt(const Session& session, std::optional<UnitList> units, bool backup, TransferHistory* history,
                  BenchFile file, QObject* parent = nullptr);
    ~BenchRunnerQt() override;

    /// Opens a port (a device path, or a port number when `device` is empty)
    /// and starts its station. False, saying why, when it does not open.
    bool addPort(const QString& device, std::int16_t number, PortFailure& why);
    /// Opens the port of a station that stopped on its own (its line was
    /// lost) again and starts it, while the others run on. False, saying why,
    /// when the port does not open.
    bool restartPort(int station, PortFailure& why);
    /// Stops every station: a radio under way ends as stopped once asked to
    /// leave programming. Check writing() first: a radio being written is
    /// left half-written.
    void stop();

    int stations() const { return static_cast<int>(m_ports.size()); }
    const BenchStation& station(int i) const;
    /// The radios being written now, by their station's port.
    std::vector<std::string> writing() const;
    /// No station has a radio under way.
    bool idle() const;
    bool allStopped() const;
    /// Every radio that ended is in the history (or its spool): nothing
    /// waits to be recorded. radioEnded() has been heard for each.
    bool allRecorded() const { return m_recordsPending == 0; }
    /// Waits (bounded by the store's own waits) until allRecorded().
    void waitForRecords();
    BenchRun& run() { return m_run; }
    /// How the radios' reasons are worded.
    void setLanguage(Language language) { m_language = language; }
    /// Every port added from now on records a serial trace of its own, its
    /// header beginning with `programLine` ("zt640hn-cli 3.10.0 (V310)").
    void traceEachPort(std::string programLine) { m_traceProgramLine = std::move(programLine); }
    /// The trace of station `i`; null when ports are not traced.
    const SerialTrace* trace(int i) const;

signals:
    void stepChanged(int station);
    void progressChanged(int station, int percent);
    /// A radio ended and was recorded; `historyId` is its bench entry's
    /// number in the store (0: not stored). Comes once the history took it.
    void radioEnded(int station, const zt::link::BenchRadio& radio, qint64 historyId);
    void stationStopped(int station);
    /// The last record waiting was done (see allRecorded()).
    void recordsDone();

private:
    struct Port;
    /// Records `entries` on the recording thread; `then` runs on this thread
    /// with their outcomes afterwards.
    void recordLater(std::vector<history::HistoryEntry> entries,
                     std::function<void(const std::vector<history::RecordOutcome>&)> then);

    BenchRun m_run;
    TransferHistory* m_history;
    BenchFile m_file;
    Language m_language = Language::English;
    BenchClock m_clock;
    std::unique_ptr<PortListQt> m_portList;
    std::vector<std::unique_ptr<Port>> m_ports;
    /// One thread, so that the records of a radio keep their order.
    QThreadPool m_recording;
    int m_recordsPending = 0;
    std::string m_traceProgramLine;
};

} // namespace zt::link
