#include "station/bench_runner_qt.h"

#include "base/text_qt.h"

#include <QCoreApplication>
#include <QFile>

namespace zt::link {

struct BenchRunnerQt::Port : BenchListener {
    BenchRunnerQt& owner;
    int index;
    SerialPortQt line;
    QTimer timer;
    struct Timer : ReplyTimer {
        QTimer& t;
        explicit Timer(QTimer& q) : t(q) {}
        void start(std::chrono::milliseconds interval) override { t.start(interval); }
        void stop() override { t.stop(); }
    } timerAdapter{timer};
    std::unique_ptr<BenchStation> station;
    std::unique_ptr<SerialTrace> trace;

    Port(BenchRunnerQt& o, int i, const PortListQt& list) : owner(o), index(i), line(list) {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
    }

    /// The uid of the radio's write recorded in progress; empty: none.
    std::string aheadUid;
    /// The radio's backup was recorded the moment it ended.
    bool backupRecorded = false;

    void stepChanged(BenchStep) override { emit owner.stepChanged(index); }
    void progress(int percent) override { emit owner.progressChanged(index, percent); }
    void backupEnded(const BenchRadio& radio) override {
        if (!owner.m_history) return;
        // On this PC's disk at once; the store takes it with the radio's next record.
        backupRecorded = true;
        owner.m_history->recordAhead(benchBackupEntry(radio, owner.m_language));
    }
    void writeBeginning(const BenchRadio& radio) override {
        // On this PC's disk before the first block goes out: milliseconds.
        if (owner.m_history) aheadUid = owner.m_history->recordAhead(benchEntryInProgress(radio, owner.m_file));
    }
    void radioEnded(const BenchRadio& radio) override {
        BenchRadio copy = radio;
        copy.backup = copy.written = copy.readBack = nullptr;
        if (!owner.m_history) {
            emit owner.radioEnded(index, copy, 0);
            return;
        }
        auto entries = benchEntries(radio, owner.m_file, owner.m_language, !backupRecorded);
        entries.back().uid = aheadUid;
        aheadUid.clear();
        backupRecorded = false;
        BenchRunnerQt& o = owner;
        const int i = index;
        o.recordLater(std::move(entries), [&o, i, copy](const std::vector<history::RecordOutcome>& outcomes) {
            const qint64 id = !outcomes.empty() && outcomes.back().stored() ? outcomes.back().id : 0;
            emit o.radioEnded(i, copy, id);
        });
    }
    void stopped() override { emit owner.stationStopped(index); }
};

BenchRunnerQt::BenchRunnerQt(const Session& session, std::optional<UnitList> units, bool backup,
                             TransferHistory* history, BenchFile file, QObject* parent)
    : QObject(parent),
      m_run(session, std::move(units), backup),
      m_history(history),
      m_file(std::move(file)),
      m_language(session.language.current),
      m_portList(std::make_unique<PortListQt>(fromPath(session.paths.settingsIni()))) {
    m_recording.setMaxThreadCount(1);
}

BenchRunnerQt::~BenchRunnerQt() {
    // Nothing may reach a station while the ports go.
    for (auto& p : m_ports) {
        p->timer.stop();
        p->line.setReceiver({});
    }
    // What waits to be recorded is recorded (each record is bounded by the
    // store's own waits, and kept on the disk first).
    m_recording.waitForDone();
}

void BenchRunnerQt::recordLater(std::vector<history::HistoryEntry> entries,
                                std::function<void(const std::vector<history::RecordOutcome>&)> then) {
    ++m_recordsPending;
    TransferHistory* history = m_history;
    m_recording.start([this, history, entries = std::move(entries), then = std::move(then)]() mutable {
        auto outcomes = history->recordEntries(std::move(entries));
        QMetaObject::invokeMethod(
            this,
            [this, outcomes = std::move(outcomes), then = std::move(then)] {
                if (then) then(outcomes);
                if (--m_recordsPending == 0) emit recordsDone();
            },
            Qt::QueuedConnection);
    });
}

void BenchRunnerQt::waitForRecords() {
    m_recording.waitForDone();
    // The outcomes are handed over on this thread.
    while (m_recordsPending > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool BenchRunnerQt::addPort(const QString& device, std::int16_t number, PortFailure& why) {
    const int index = stations();
    auto port = std::make_unique<Port>(*this, index, *m_portList);
    SerialSettings settings{m_run.session().port, QFile::encodeName(device).toStdString()};
    if (device.isEmpty()) settings.portNumber = number;
    QString shown = device;
    if (shown.isEmpty()) shown = m_portList->deviceFor(number).value_or(QStringLiteral("COM%1").arg(number));
    Port* p = port.get();
    if (!m_traceProgramLine.empty()) {
        p->trace = std::make_unique<SerialTrace>(m_traceProgramLine);
        p->trace->begin(QFile::encodeName(shown).toStdString() + " " + lineSettingsText(settings));
        p->line.setTrace(p->trace.get());
    }
    p->station = std::make_unique<BenchStation>(BenchStation::Deps{p->line, p->timerAdapter, m_run, *p, m_clock},
                                                settings, QFile::encodeName(stableDevicePath(shown)).toStdString());
    connect(&p->timer, &QTimer::timeout, this, [p] { p->station->onTimeout(); });
    p->line.setReceiver([p](std::span<const std::uint8_t> bytes) { p->station->onBytes(bytes); });
    m_ports.push_back(std::move(port));
    if (!p->station->start(why)) {
        m_ports.pop_back();
        return false;
    }
    return true;
}

const SerialTrace* BenchRunnerQt::trace(int i) const { return m_ports.at(static_cast<std::size_t>(i))->trace.get(); }

const BenchStation& BenchRunnerQt::station(int i) const { return *m_ports.at(static_cast<std::size_t>(i))->station; }

bool BenchRunnerQt::restartPort(int i, PortFailure& why) {
    BenchStation& s = *m_ports.at(static_cast<std::size_t>(i))->station;
    return s.step() == BenchStep::Stopped && s.start(why);
}

void BenchRunnerQt::stop() {
    for (auto& p : m_ports) p->station->stop();
}

std::vector<std::string> BenchRunnerQt::writing() const {
    std::vector<std::string> out;
    for (const auto& p : m_ports)
        if (p->station->writing()) out.push_back(p->station->port() + " " + p->station->serial());
    return out;
}

bool BenchRunnerQt::idle() const {
    for (const auto& p : m_ports)
        if (p->station->busy()) return false;
    return true;
}

bool BenchRunnerQt::allStopped() const {
    for (const auto& p : m_ports)
        if (p->station->step() != BenchStep::Stopped) return false;
    return true;
}

} // namespace zt::link
