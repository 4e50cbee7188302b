// Radio commands: read, write, info, band, ports. Every transfer is recorded
// in the history.
#include "base/stop_signals_qt.h"
#include "base/text_parsing.h"
#include "base/text_qt.h"
#include "cli/cli_context.h"
#include "cli/cmd_history.h"
#include "cli/commands.h"
#include "cli/json_forms.h"
#include "document/band_table.h"
#include "document/data_file.h"
#include "history/history_entry.h"
#include "history/history_store_qt.h"
#include "ports/transfer_recorder_qt.h"
#include "ports/transfer_runner_qt.h"

#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

#include <cstdio>

namespace zt::cli {
namespace {

using link::TransferKind;
using link::TransferOutcome;
using link::TransferResult;

constexpr Caption kBlocksWritten{"%1 blocks written.", "写入了 %1 个数据块。"};
constexpr Caption kPortValue{"--port takes a device path, COMn or a port number",
                             "--port 的值应为设备路径、COMn 或端口编号"};
// A write that stopped after its first block went out: what the radio holds now.
constexpr Caption kHalfWrittenRadio{
    "The write stopped at %1%: the radio %2 on %3 is half-written, part new data and part old; write it again.",
    "写入在 %1% 处停止：%3 上的对讲机 %2 只写入了一半，部分为新数据、部分为旧数据；请重新写入。"};
constexpr Caption kHalfWrittenPort{
    "The write stopped at %1%: the radio on %2 is half-written, part new data and part old; write it again.",
    "写入在 %1% 处停止：%2 上的对讲机只写入了一半，部分为新数据、部分为旧数据；请重新写入。"};

struct RadioRun {
    image::RadioImage image{};
    RmgRecord information;
    TransferResult result;
    std::int16_t bandCode = 0;
    /// The port as the user knows it, for the messages.
    std::string port;
    /// The data file a write sends or a read saves to, as the history names it.
    std::string file;
    std::string fileSha256;
    /// A write reads the radio first and sends only the blocks that differ.
    bool changedOnly = false;
    /// A write: its first block went out, how far the write got, and
    /// whether it went through to the read-back of a verify.
    bool firstBlockSent = false;
    int writePercent = 0;
    bool verifyStarted = false;
    /// Blocks went out but the write did not go through: the radio holds
    /// part new data, part old (as the bench and the history say).
    bool halfWritten() const {
        return result.kind == TransferKind::WriteAll && !result.ok() && firstBlockSent && !verifyStarted;
    }
};

std::string failureText(Context& ctx, const RadioRun& run);

/// The port a run uses, as a message names it.
std::string portShown(const link::TransferRunnerQt& runner, const QString& device, const Session& session) {
    QString name = device;
    if (name.isEmpty()) name = runner.ports().deviceFor(session.port.portNumber).value_or(QString());
    if (name.isEmpty()) return "COM" + std::to_string(session.port.portNumber);
    return shownValue(QFile::encodeName(name).toStdString(), 80);
}

/// A device path the system cannot even look up (longer than a path may
/// be) is a device that does not exist, whoever runs the program.
bool nameTooLong(const QString& device) {
    struct stat st {};
    return ::stat(QFile::encodeName(device).constData(), &st) != 0 && errno == ENAMETOOLONG;
}

/// Runs one transfer to its end on a local event loop. False (after a usage
/// line) when the options cannot be used.
bool runTransfer(Context& ctx, TransferKind kind, RadioRun& run, Session& session) {
    link::TransferRunnerQt runner(session, run.image, run.information, ctx.prompter);
    runner.setPortList(ctx.portList());
    QString device;
    if (const auto text = ctx.text("port")) {
        const auto port = link::parsePortArgument(QFile::decodeName(QByteArray::fromStdString(*text)));
        if (!port) {
            ctx.usage(kPortValue.pick(ctx.language()));
            return false;
        }
        if (port->device.isEmpty()) {
            session.port.portNumber = port->number;
            // The number given names the port, not the cable the settings remember.
            session.port.byIdPath.clear();
        }
        else
            device = port->device;
    }
    if (device.isEmpty() && !ctx.has("port")) {
        // The cable the settings remember is not plugged in, one other is:
        // nobody can be asked here, so --yes takes it and says so.
        if (const auto other = link::cableToOffer(session.port.byIdPath, runner.ports().ports())) {
            const std::vector<std::string> names{session.port.byIdPath, other->byIdPath};
            if (!ctx.has("yes")) {
                ctx.usage(ctx.message(MessageId::CableMovedChoose, {names[0], names[1], std::to_string(other->number)}));
                return false;
            }
            ctx.note(ctx.message(MessageId::CableMovedUsed, names));
            session.port.portNumber = other->number;
            session.port.byIdPath = other->byIdPath;
        }
    }
    run.port = portShown(runner, device, session);
    if (!device.isEmpty() && nameTooLong(device)) {
        run.result.outcome = TransferOutcome::PortError;
        run.result.portError = {MessageId::PortDeviceMissing};
        return true;
    }
    if (!device.isEmpty()) runner.setDevice(device);
    runner.setTrace(ctx.trace());
    runner.setSearchEnabled(!ctx.has("no-search"));
    runner.setVerifyAfterWrite(ctx.has("verify"));
    QObject::connect(&runner, &link::TransferRunnerQt::firstBlockDue, [&run] { run.firstBlockSent = true; });
    QObject::connect(&runner, &link::TransferRunnerQt::verifyStarted, [&run] { run.verifyStarted = true; });
    QObject::connect(&runner, &link::TransferRunnerQt::progressChanged, [&run](int percent) {
        // A write started again shows 0 % again; the radio keeps how far it got.
        if (run.firstBlockSent && !run.verifyStarted) run.writePercent = std::max(run.writePercent, percent);
    });
    if (!ctx.quiet()) {
        QObject::connect(&runner, &link::TransferRunnerQt::progressChanged, [&ctx](int percent) {
            std::fprintf(ctx.err, "%d%%\n", percent);
            std::fflush(ctx.err);
        });
    }
    HistoryRun* history = historyOf(ctx);
    if (!history) return false;
    link::TransferRecorderQt recorder(runner, run.image, run.information, history->transfers, session.language);
    // The entry says what this program said: what happened, not a question.
    recorder.setReason([&ctx, &run](const TransferResult& result) {
        RadioRun ended;
        ended.result = result;
        ended.port = run.port;
        return oneLine(failureText(ctx, ended));
    });
    QEventLoop loop;
    QObject::connect(&runner, &link::TransferRunnerQt::finished, &loop, &QEventLoop::quit);
    // Ctrl+C, SIGTERM and SIGHUP stop the transfer the way Cancel does: the radio
    // leaves programming before the program ends.
    const StopSignals stop([&runner] { runner.cancel(); });
    if (history->identify && (kind == TransferKind::ReadAll || kind == TransferKind::WriteAll)) {
        // The information read first, so that the history knows the radio.
        if (runner.start(TransferKind::ReadInformation) && runner.busy()) loop.exec();
        if (!runner.lastResult().ok()) {
            run.result = runner.lastResult();
            return true;
        }
    }
    image::RadioImage held{};
    if (run.changedOnly && kind == TransferKind::WriteAll) {
        // What the radio holds, read first (and kept in the history as the
        // backup it is), with its serial number: the write that follows goes
        // only to this radio, with only what differs.
        runner.setReadKeepsDocument(true);
        runner.setReadSerial(true);
        if (runner.start(TransferKind::ReadAll) && runner.busy()) loop.exec();
        runner.setReadKeepsDocument(false);
        runner.setReadSerial(false);
        if (!runner.lastResult().ok() || !runner.machine().radioSerial()) {
            run.result = runner.lastResult();
            return true;
        }
        held = run.image;
        runner.writeOnlyChanges(held, *runner.machine().radioSerial());
        // The read just made stands for what was not written.
        runner.setVerifyWrittenOnly(true);
    }
    recorder.setFile(run.file, run.fileSha256);
    if (runner.start(kind) && runner.busy()) loop.exec();
    run.result = runner.lastResult();
    run.bandCode = runner.machine().radioBandCode();
    return true;
}

bool runTransfer(Context& ctx, TransferKind kind, RadioRun& run) {
    return runTransfer(ctx, kind, run, ctx.session);
}

/// What a transfer that did not complete ends with: what happened, never a
/// question nobody here can answer.
std::string failureText(Context& ctx, const RadioRun& run) {
    const TransferResult& r = run.result;
    const auto& asked = ctx.prompter.history();
    const auto tries =
        std::count_if(asked.begin(), asked.end(), [](const Prompt& p) { return p.id == MessageId::NoAnswer; });
    if (r.cancelled) return ctx.message(MessageId::TransferCancelled);
    if (r.outcome == TransferOutcome::PortError) {
        Prompt shown{MessageId::PortErrorWithReason};
        shown.lines = r.portError;
        return renderPrompt(shown, ctx.language()) + "\r\n" + run.port;
    }
    if (!r.messages.empty() && r.messages.front() == MessageId::VerifyMismatch)
        return ctx.message(MessageId::VerifyMismatch, {link::addressText(r.verifyMismatchAddress)});
    if (!r.messages.empty() && r.messages.front() != MessageId::NoAnswer) return r.firstMessageText(ctx.language());
    // The version offer or the retry question ended it.
    const auto version = std::find_if(asked.rbegin(), asked.rend(),
                                      [](const Prompt& p) { return p.id == MessageId::IncompatibleVersion; });
    if (version != asked.rend()) return renderPrompt(*version, ctx.language());
    return ctx.message(MessageId::NoAnswerOnPort, {run.port, std::to_string(std::max<long>(tries, 1))});
}

/// The one error line of a transfer that did not complete; a write that
/// stopped part way (Ctrl+C, no answer, the line lost, another radio) says
/// too which radio it left half-written (in a JSON answer, the "detail").
int reportFailure(Context& ctx, const RadioRun& run) {
    std::string text = failureText(ctx, run);
    if (run.halfWritten()) {
        const std::string percent = std::to_string(run.writePercent);
        const std::string serial = run.result.radioSerial.value_or("");
        text += "\r\n" + (serial.empty() ? fillCaption(kHalfWrittenPort, ctx.language(), {percent, run.port})
                                          : fillCaption(kHalfWrittenRadio, ctx.language(),
                                                        {percent, shownValue(serial, 40), run.port}));
    }
    ctx.error(text);
    return kExitTransferFailed;
}

int cmdRead(Context& ctx) {
    RadioRun run;
    run.file = pathText(std::filesystem::absolute(*ctx.path("o")));
    if (!runTransfer(ctx, TransferKind::ReadAll, run)) return kExitUsage;
    if (!run.result.ok()) return reportFailure(ctx, run);
    // The image read is in the history whatever happens to the file, so
    // that the radio can always be restored to what it held. The file is written (through a temporary file) only now that the whole
    // radio has been read.
    const std::filesystem::path out = *ctx.path("o");
    if (const int rc = ctx.saveDocument(out)) return rc;
    ctx.print(ctx.message(MessageId::ReadDone) + "\n");
    ctx.answer(Json{{"written", jsonPath(out)}});
    return kExitOk;
}

int cmdWrite(Context& ctx) {
    if (const int rc = ctx.openDocument(ctx.argPath(0))) return rc;
    RadioRun run;
    run.changedOnly = ctx.has("changed-only");
    run.file = pathText(std::filesystem::absolute(ctx.argPath(0)));
    if (const auto bytes = ctx.readInput(ctx.argPath(0), kDocumentSize + 1)) run.fileSha256 = history::sha256Hex(*bytes);
    if (!runTransfer(ctx, TransferKind::WriteAll, run)) return kExitUsage;
    if (!run.result.ok()) return reportFailure(ctx, run);
    ctx.print(ctx.message(MessageId::WriteDone) + "\n");
    if (run.result.verified) ctx.print(ctx.message(MessageId::VerifyDone) + "\n");
    Json answer{{"written", true}, {"verified", run.result.verified}};
    if (run.changedOnly) {
        ctx.print(fillCaption(kBlocksWritten, ctx.language(), {std::to_string(run.result.blocksWritten)}) + "\n");
        answer["blocksWritten"] = run.result.blocksWritten;
    }
    ctx.answer(std::move(answer));
    return kExitOk;
}

int cmdInfo(Context& ctx) {
    RadioRun run;
    if (!runTransfer(ctx, TransferKind::ReadInformation, run)) return kExitUsage;
    if (!run.result.ok()) return reportFailure(ctx, run);
    Json j = Json::object();
    for (const auto& [key, value] : history::informationFields(run.information)) {
        j[key] = value;
        ctx.printFormatted("%s: %s\n", key.c_str(), escapedText(value).c_str());
    }
    ctx.answer(std::move(j));
    return kExitOk;
}

int cmdBand(Context& ctx) {
    RadioRun run;
    if (!runTransfer(ctx, TransferKind::BandCheck, run)) return kExitUsage;
    if (!run.result.ok()) return reportFailure(ctx, run);
    const std::string text = bandTextOf(run.bandCode);
    ctx.print(text + "\n");
    ctx.answer(Json{{"band", run.bandCode},
                    {"text", text},
                    {"adopted", run.result.bandAdopted},
                    {"channelsFixed", run.result.channelsFixed}});
    return kExitOk;
}

int cmdPorts(Context& ctx) {
    const link::PortListQt list = ctx.portList();
    const bool probe = ctx.has("probe");
    Json ports = Json::array();
    for (const auto& p : list.ports()) {
        const auto orNull = [](const QString& s) { return s.isEmpty() ? Json(nullptr) : Json(s.toStdString()); };
        const auto orDash = [](const QString& s) { return s.isEmpty() ? std::string("-") : escapedText(s.toStdString()); };
        Json port{{"number", p.number},
                  {"device", p.device.toStdString()},
                  {"byId", orNull(p.byIdPath())},
                  {"driver", orNull(p.driver)},
                  {"usb", orNull(p.usbIds)}};
        ctx.printFormatted("%d %s %s %s %s", p.number, escapedText(QFile::encodeName(p.device).toStdString()).c_str(),
                           orDash(p.byIdPath()).c_str(), orDash(p.driver).c_str(), orDash(p.usbIds).c_str());
        if (probe) {
            std::string answered;
            port["radio"] = probePortJson(ctx, p.device, answered);
            ctx.print(" " + answered);
        }
        ctx.print("\n");
        ports.push_back(std::move(port));
    }
    ctx.answer(Json{{"ports", std::move(ports)}});
    return kExitOk;
}

constexpr OptionDef kPortsOptions[] = {
    {"probe", "", {"Ask each port whether a radio answers on it.", "询问每个端口是否有对讲机应答。"}},
};

constexpr OptionDef kWriteOptions[] = {
    {"changed-only", "", {"Read the radio first and write only the blocks that differ from it.",
                          "先读取对讲机，只写入与其不同的数据块。"}},
};

constexpr OptionDef kReadOptions[] = {
    {"o,output", "FILE", {"The data file to save what was read into.", "保存读取结果的数据文件。"},
     OptionKind::Path, 0, 0, kRequired | kOutput},
};

} // namespace

int readRadioInto(Context& ctx, Session& session) {
    RadioRun run;
    if (!runTransfer(ctx, TransferKind::ReadAll, run, session)) return kExitUsage;
    if (!run.result.ok()) return reportFailure(ctx, run);
    return kExitOk;
}

constinit const CommandDef kReadCommand{
    "read", "-o FILE", {"Reads the whole radio and saves the document.", "读取整个对讲机并保存文档。"},
    kReadOptions, 0, 0, cmdRead};
constinit const CommandDef kWriteCommand{
    "write", "FILE [--changed-only]", {"Writes a data file into the radio.", "将数据文件写入对讲机。"}, kWriteOptions, 1, 1, cmdWrite,
    kInputFile};
constinit const CommandDef kInfoCommand{
    "info", "", {"Reads the radio's information block.", "读取对讲机的信息块。"}, {}, 0, 0, cmdInfo};
constinit const CommandDef kBandCommand{
    "band", "", {"Checks which band the radio is built for.", "检查对讲机的频段。"}, {}, 0, 0, cmdBand};
constinit const CommandDef kPortsCommand{
    "ports", "[--probe]", {"Lists the serial ports in the order the port window shows them.", "按端口窗口的顺序列出串口。"},
    kPortsOptions, 0, 0, cmdPorts};

} // namespace zt::cli
