// The port doctor and the probe of ports: doctor, ports --probe.
#include "base/text_qt.h"
#include "cli/cli_context.h"
#include "cli/commands.h"
#include "cli/json_forms.h"
#include "document/band_table.h"
#include "ports/port_doctor.h"
#include "ports/port_list_qt.h"
#include "ports/radio_probe_qt.h"

#include <QFile>

#include <unistd.h>

namespace zt::cli {
namespace {

// Shown when the --port text parses to neither a device path nor a port number.
constexpr Caption kPortValue{"--port takes a device path, COMn or a port number",
                             "--port 的值应为设备路径、COMn 或端口编号"};

/// The port the global options (or the settings file) name.
struct ChosenPort {
    QString device;        ///< empty: the number names no port there is
    std::string shown;     ///< "COM3" or the path
    // Starts as the number in the session's port settings and is replaced only by a number given
    // to --port.
    std::int16_t number = 0;
};

// A device path given to --port wins outright; otherwise the number from --port or the settings is
// looked up in the port list. The settings' stable path then replaces the device, but only when
// --port is absent and that path exists. The result is empty only when --port cannot be parsed.
std::optional<ChosenPort> chosenPort(Context& ctx, const link::PortListQt& list) {
    ChosenPort p;
    p.number = ctx.session.port.portNumber;
    if (const auto text = ctx.text("port")) {
        const auto arg = link::parsePortArgument(QFile::decodeName(QByteArray::fromStdString(*text)));
        if (!arg) return std::nullopt;
        if (!arg->device.isEmpty()) {
            p.device = arg->device;
            p.shown = QFile::encodeName(arg->device).toStdString();
            return p;
        }
        p.number = arg->number;
    }
    // Number 3 shows as "COM3" even when the list has no device for it, leaving device empty.
    p.shown = "COM" + std::to_string(p.number);
    p.device = list.deviceFor(p.number).value_or(QString());
    // The cable the settings remember by its stable name, wherever it is plugged in.
    const QString byId = QString::fromStdString(ctx.session.port.byIdPath);
    if (!ctx.has("port") && !byId.isEmpty() && QFile::exists(byId)) p.device = byId;
    return p;
}

// Gives JSON null when the radio did not answer, and a null band when the answer carried none.
Json radioJson(const link::ProbeOutcome& probe) {
    if (!probe.answer) return nullptr;
    const link::RadioAnswer& a = *probe.answer;
    return {{"model", a.model}, {"firmware", a.firmware}, {"band", a.band ? Json(*a.band) : Json(nullptr)}};
}

int cmdDoctor(Context& ctx) {
    const link::PortListQt list = ctx.portList();
    const auto port = chosenPort(ctx, list);
    if (!port) return ctx.usage(kPortValue.pick(ctx.language()));
    link::PortFacts facts = link::gatherPortFacts(QFile::encodeName(port->device).toStdString(), ::getpid());
    facts.shownPort = port->shown;
    facts.ports = link::portLines(list.ports());
    std::vector<link::Finding> findings = link::diagnosePort(facts, ctx.language());
    link::ProbeOutcome probe;
    probe.given = ctx.session.port;
    // The probe runs only when the gathered facts make it worth trying; otherwise the outcome
    // keeps no answer and radioFinding reports on that.
    probe.probed = link::worthProbing(facts);
    if (probe.probed) probe = link::probeRadio(ctx.session, port->device, ctx.trace());
    findings.push_back(link::radioFinding(probe, port->shown, std::string(kModelCode), ctx.language()));
    // One line each, whatever a holder's name or the system's words held.
    for (link::Finding& f : findings) f.text = oneLine(f.text);

    ctx.print(link::findingsText(findings));
    Json list_ = Json::array();
    for (const link::Finding& f : findings)
        list_.push_back({{"level", link::levelKey(f.level)}, {"check", f.check}, {"text", f.text}});
    ctx.answerEvenOnFailure(Json{{"findings", std::move(list_)}, {"radio", radioJson(probe)}});
    // Success needs an answer from the radio; otherwise the last finding, the radio finding pushed
    // above, becomes the error text.
    if (probe.answer) return kExitOk;
    ctx.error(findings.back().text);
    return kExitTransferFailed;
}

} // namespace

// Sets line to "model firmware", plus " band N" when a band came back, or to "-" when nothing
// answered, and returns the same outcome as JSON.
Json probePortJson(Context& ctx, const QString& device, std::string& line) {
    const link::ProbeOutcome probe = link::probeRadio(ctx.session, device, ctx.trace());
    if (probe.answer) {
        line = probe.answer->model + " " + probe.answer->firmware;
        if (probe.answer->band) line += " band " + std::to_string(*probe.answer->band);
    } else {
        line = "-";
    }
    return radioJson(probe);
}

constinit const CommandDef kDoctorCommand{
    "doctor", "", {"Checks the port and the radio behind it.", "检查端口及其后的对讲机。"}, {}, 0, 0, cmdDoctor};

} // namespace zt::cli
