// Radio commands: read, write, info, band, ports. Every transfer is recorded
// in the history.
#include "cli/cli_context.h"
#include "cli/cmd_history.h"
#include "cli/json_forms.h"
#include "base/stop_signals_qt.h"
#include "document/band_table.h"
#include "document/data_file.h"
#include "base/text_qt.h"
#include "base/text_parsing.h"
#include "history/history_store_qt.h"
#include "link/transfer_recorder_qt.h"
#include "link/transfer_runner_qt.h"

#include <QEventLoop>

#include <cstdio>

namespace zt::cli {
namespace {

using link::TransferKind;
using link::TransferOutcome;
using link::TransferResult;

struct RadioRun {
    image::RadioImage image{};
    RmgRecord information;
    TransferResult result;
    std::int16_t bandCode = 0;
    /// The data file a write sends or a read saves to, as the history names it.
    std::string file;
    std::string fileSha256;
};

/// Runs one transfer to its end on a local event loop. False (after a usage
/// line) when the options cannot be used.
bool runTransfer(Context& ctx, TransferKind kind, RadioRun& run, Session& session) {
    link::TransferRunnerQt runner(session, run.image, run.information, ctx.prompter);
    if (!ctx.options.port.isEmpty()) {
        const auto port = link::parsePortArgument(ctx.options.port);
        if (!port) {
            ctx.usage("--port takes a device path, COMn or a port number");
            return false;
        }
        if (port->device.isEmpty()) session.port.portNumber = port->number;
        else runner.setDevice(port->device);
    }
    runner.setSearchEnabled(!ctx.options.noSearch);
    runner.setVerifyAfterWrite(ctx.options.verify);
    if (!ctx.options.quiet) {
        QObject::connect(&runner, &link::TransferRunnerQt::progressChanged, [](int percent) {
            std::fprintf(stderr, "%d%%\n", percent);
            std::fflush(stderr);
        });
    }
    HistoryRun& history = historyOf(ctx);
    link::TransferRecorderQt recorder(runner, run.image, run.information, history.transfers, session.language);
    QEventLoop loop;
    QObject::connect(&runner, &link::TransferRunnerQt::finished, &loop, &QEventLoop::quit);
    // Ctrl+C and SIGTERM stop the transfer the way Cancel does: the radio
    // leaves programming before the program ends.
    const StopSignals stop([&runner] { runner.cancel(); });
    if (history.identify && (kind == TransferKind::ReadAll || kind == TransferKind::WriteAll)) {
        // The information read first, so that the history knows the radio.
        if (runner.start(TransferKind::ReadInformation) && runner.busy()) loop.exec();
        if (!runner.lastResult().ok()) {
            run.result = runner.lastResult();
            return true;
        }
    }
    recorder.setFile(run.file, run.fileSha256);
    if (runner.start(kind) && runner.busy()) loop.exec();
    run.result = runner.lastResult();
    run.bandCode = runner.machine().radioBandCode();
    return true;
}

bool runTransfer(Context& ctx, TransferKind kind, RadioRun& run) { return runTransfer(ctx, kind, run, ctx.session); }

/// The one error line of a transfer that did not complete.
int reportFailure(Context& ctx, const TransferResult& r) {
    if (r.cancelled) {
        ctx.error(MessageId::TransferCancelled);
    } else if (r.outcome == TransferOutcome::PortError) {
        Prompt shown{MessageId::PortErrorWithReason};
        shown.lines = r.portError;
        ctx.error(renderPrompt(shown, ctx.session.language.current));
    } else if (!r.messages.empty() && r.messages.front() == MessageId::VerifyMismatch) {
        ctx.error(MessageId::VerifyMismatch, {link::addressText(r.verifyMismatchAddress)});
    } else if (!r.messages.empty()) {
        ctx.error(r.messages.front());
    } else {
        // The version offer or the retry question ended it.
        const auto& asked = ctx.prompter.history();
        const auto version = std::find_if(asked.rbegin(), asked.rend(),
                                          [](const Prompt& p) { return p.id == MessageId::IncompatibleVersion; });
        if (version != asked.rend()) ctx.error(renderPrompt(*version, ctx.session.language.current));
        else ctx.error(MessageId::NoAnswer);
    }
    return kExitTransferFailed;
}

void printCompleted(Context& ctx, MessageId id, bool verified = false) {
    const Language lang = ctx.session.language.current;
    const std::string text = messageText(id, lang);
    if (ctx.options.json) {
        Json j{{"Completed", true}, {"Message", text}};
        if (verified) {
            j["Verified"] = true;
            j["VerifyMessage"] = messageText(MessageId::VerifyDone, lang);
        }
        std::printf("%s\n", jsonText(j).c_str());
    } else {
        std::printf("%s\n", text.c_str());
        if (verified) std::printf("%s\n", messageText(MessageId::VerifyDone, lang).c_str());
    }
}

} // namespace

int cmdRead(Context& ctx) {
    if (ctx.options.output.isEmpty() || !ctx.args.isEmpty()) return ctx.usage("usage: read -o FILE");
    RadioRun run;
    run.file = pathText(toPath(QFileInfo(ctx.options.output).absoluteFilePath()));
    if (!runTransfer(ctx, TransferKind::ReadAll, run)) return kExitUsage;
    if (!run.result.ok()) return reportFailure(ctx, run.result);
    // The image read is in the history whatever happens to the file, so
    // that the radio can always be restored to what it held. The file is written (through a temporary file) only now that the whole
    // radio has been read.
    if (const int rc = ctx.saveDocument(ctx.options.output)) return rc;
    printCompleted(ctx, MessageId::ReadDone);
    return kExitOk;
}

int readRadioInto(Context& ctx, Session& session) {
    RadioRun run;
    if (!runTransfer(ctx, TransferKind::ReadAll, run, session)) return kExitUsage;
    if (!run.result.ok()) return reportFailure(ctx, run.result);
    return kExitOk;
}

int cmdWrite(Context& ctx) {
    if (ctx.args.size() != 1) return ctx.usage("usage: write FILE");
    if (const int rc = ctx.openDocument(ctx.args[0])) return rc;
    RadioRun run;
    run.file = pathText(toPath(QFileInfo(ctx.args[0]).absoluteFilePath()));
    if (const auto bytes = ctx.readInput(ctx.args[0], kDocumentSize + 1)) run.fileSha256 = history::sha256Hex(*bytes);
    if (!runTransfer(ctx, TransferKind::WriteAll, run)) return kExitUsage;
    if (!run.result.ok()) return reportFailure(ctx, run.result);
    printCompleted(ctx, MessageId::WriteDone, run.result.verified);
    return kExitOk;
}

int cmdInfo(Context& ctx) {
    if (!ctx.args.isEmpty()) return ctx.usage("usage: info");
    RadioRun run;
    if (!runTransfer(ctx, TransferKind::ReadInformation, run)) return kExitUsage;
    if (!run.result.ok()) return reportFailure(ctx, run.result);
    const auto fields = history::informationFields(run.information);
    if (ctx.options.json) {
        Json j = Json::object();
        for (const auto& [key, value] : fields) j[key] = value;
        std::printf("%s\n", jsonText(j).c_str());
    } else {
        for (const auto& [key, value] : fields) std::printf("%s: %s\n", key.c_str(), value.c_str());
    }
    return kExitOk;
}

int cmdBand(Context& ctx) {
    if (!ctx.args.isEmpty()) return ctx.usage("usage: band");
    RadioRun run;
    if (!runTransfer(ctx, TransferKind::BandCheck, run)) return kExitUsage;
    if (!run.result.ok()) return reportFailure(ctx, run.result);
    const std::string text = bandTextOf(run.bandCode);
    if (ctx.options.json) {
        Json j = Json::object();
        j["BandCode"] = run.bandCode;
        j["Band"] = text;
        j["Adopted"] = run.result.bandAdopted;
        j["ChannelsFixed"] = run.result.channelsFixed;
        std::printf("%s\n", jsonText(j).c_str());
    } else {
        std::printf("%s\n", text.c_str());
    }
    return kExitOk;
}

int cmdPorts(Context& ctx) {
    if (!ctx.args.isEmpty()) return ctx.usage("usage: ports");
    const link::PortListQt list(fromPath(ctx.session.paths.settingsIni()));
    const auto ports = list.ports();
    if (ctx.options.json) {
        Json j = Json::array();
        for (const auto& p : ports)
            j.push_back({{"Number", p.number},
                         {"Device", p.device.toStdString()},
                         {"Name", p.stableName.toStdString()},
                         {"Adapter", p.adapter.toStdString()}});
        std::printf("%s\n", jsonText(j).c_str());
    } else {
        for (const auto& p : ports) std::printf("%d %s\n", p.number, qPrintable(p.device));
    }
    return kExitOk;
}

} // namespace zt::cli
