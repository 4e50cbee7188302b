#include "link/bench_runner_qt.h"

#include "base/text_qt.h"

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

    Port(BenchRunnerQt& o, int i, const PortListQt& list) : owner(o), index(i), line(list) {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
    }

    void stepChanged(BenchStep) override { emit owner.stepChanged(index); }
    void progress(int percent) override { emit owner.progressChanged(index, percent); }
    void radioEnded(const BenchRadio& radio) override {
        qint64 id = 0;
        if (owner.m_history) {
            const auto outcomes = owner.m_history->recordEntries(benchEntries(radio, owner.m_file, owner.m_language));
            if (!outcomes.empty() && outcomes.back().stored()) id = outcomes.back().id;
        }
        BenchRadio copy = radio;
        copy.backup = copy.written = copy.readBack = nullptr;
        emit owner.radioEnded(index, copy, id);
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
      m_portList(std::make_unique<PortListQt>(fromPath(session.paths.settingsIni()))) {}

BenchRunnerQt::~BenchRunnerQt() {
    // Nothing may reach a station while the ports go.
    for (auto& p : m_ports) {
        p->timer.stop();
        p->line.setReceiver({});
    }
}

bool BenchRunnerQt::addPort(const QString& device, std::int16_t number, PortFailure& why) {
    const int index = stations();
    auto port = std::make_unique<Port>(*this, index, *m_portList);
    SerialSettings settings{m_run.session().port, QFile::encodeName(device).toStdString()};
    if (device.isEmpty()) settings.portNumber = number;
    QString shown = device;
    if (shown.isEmpty()) shown = m_portList->deviceFor(number).value_or(QStringLiteral("COM%1").arg(number));
    Port* p = port.get();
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
