#include "ports/radio_probe_qt.h"

#include "ports/transfer_runner_qt.h"

#include <QEventLoop>

namespace zt::link {
namespace {

/// Nobody is asked during a probe: messages are taken, questions answered
/// No, a radio that does not answer is not asked again.
class SilentPrompter final : public Prompter {
public:
    Answer ask(const Prompt& prompt) override {
        switch (prompt.buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::YesNo:
        case Buttons::YesNoCancel: return Answer::No;
        case Buttons::OkCancel:
        case Buttons::RetryCancel: return prompt.id == MessageId::NoAnswer ? Answer::Cancel : Answer::Ok;
        }
        return Answer::Cancel;
    }
};

/// One band check with `settings`. What the radio said is kept whatever
/// became of the band check itself.
ProbeOutcome askRadio(Session& session, const QString& device, const PortSettings& settings, SerialTrace* trace) {
    ProbeOutcome probe;
    probe.given = settings;
    const PortSettings kept = session.port;
    session.port = settings;
    SilentPrompter silent;
    image::RadioImage image{};
    RmgRecord information;
    TransferRunnerQt runner(session, image, information, silent);
    runner.setDevice(device);
    runner.setSearchEnabled(false);
    runner.setTrace(trace);
    QEventLoop loop;
    QObject::connect(&runner, &TransferRunnerQt::finished, &loop, &QEventLoop::quit);
    if (runner.start(TransferKind::BandCheck) && runner.busy()) loop.exec();
    session.port = kept;
    const TransferResult& r = runner.lastResult();
    if (r.outcome == TransferOutcome::PortError) {
        Prompt shown{MessageId::PortErrorWithReason};
        shown.lines = r.portError;
        probe.openFailure = oneLine(renderPrompt(shown, session.language.current));
        return probe;
    }
    const TransferMachine& m = runner.machine();
    if (!m.lastModelCode().empty()) {
        RadioAnswer a;
        a.settings = settings;
        a.model = m.lastModelCode();
        a.firmware = m.lastFirmwareVersion();
        if (m.lastBandCode()) a.band = *m.lastBandCode();
        probe.answer = a;
    }
    return probe;
}

} // namespace

ProbeOutcome probeRadio(Session& session, const QString& device, SerialTrace* trace, bool otherSettings) {
    const PortSettings given = session.port;
    ProbeOutcome first = askRadio(session, device, given, trace);
    if (first.answer || !first.openFailure.empty() || !otherSettings) return first;
    // The other line settings of the port search: stop bits 1 and 2, with
    // and without RTS/CTS.
    for (std::int16_t stopBits : {1, 2}) {
        for (std::int16_t handshaking : {0, 2}) {
            PortSettings other = given;
            other.stopBits = stopBits;
            other.handshaking = handshaking;
            if (stopBits == given.stopBits && lineHandshaking(handshaking) == lineHandshaking(given.handshaking))
                continue;
            ProbeOutcome tried = askRadio(session, device, other, trace);
            if (tried.answer) {
                tried.given = given;
                return tried;
            }
        }
    }
    return first;
}

} // namespace zt::link
