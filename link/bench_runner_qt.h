#pragma once
// Runs the bench's stations on the Qt event loop: one serial port and one
// timer per station, all on the one thread (each port's I/O is event-driven),
// and every radio that ends recorded in the history.
//
//   BenchRunnerQt bench(session, units, backup, &history, file);
//   bench.addPort("/dev/ttyUSB0", why);  bench.addPort("/dev/ttyUSB1", why);
//   ... stepChanged(i), progressChanged(i, percent), radioEnded(i, radio, historyId) ...
//   bench.stop();  ...  allStopped()
#include "base/language.h"
#include "link/bench_history.h"
#include "link/bench_station.h"
#include "link/port_list_qt.h"
#include "link/serial_port_qt.h"
#include "link/transfer_history.h"

#include <QObject>
#include <QTimer>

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
    BenchRun& run() { return m_run; }
    /// How the radios' reasons are worded.
    void setLanguage(Language language) { m_language = language; }

signals:
    void stepChanged(int station);
    void progressChanged(int station, int percent);
    /// A radio ended; `historyId` is its bench entry's number in the store (0: not stored).
    void radioEnded(int station, const zt::link::BenchRadio& radio, qint64 historyId);
    void stationStopped(int station);

private:
    struct Port;

    BenchRun m_run;
    TransferHistory* m_history;
    BenchFile m_file;
    Language m_language = Language::English;
    BenchClock m_clock;
    std::unique_ptr<PortListQt> m_portList;
    std::vector<std::unique_ptr<Port>> m_ports;
};

} // namespace zt::link
