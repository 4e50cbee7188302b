// The dealer's bench: zt640hn-cli bench FILE --port P [--port P]... Each port
// runs its station; one line per radio as it ends, every radio in the history.
#include "base/stop_signals_qt.h"
#include "base/text_parsing.h"
#include "cli/cli_context.h"
#include "cli/cmd_history.h"
#include "cli/commands.h"
#include "document/data_file.h"
#include "history/history_store_qt.h"
#include "station/bench_runner_qt.h"

#include <QEventLoop>
#include <QFile>

#include <cstdio>
#include <filesystem>
#include <map>

namespace zt::cli {
namespace {

constexpr Caption kPortValue{"--port takes a device path, COMn or a port number",
                             "--port 的值应为设备路径、COMn 或端口编号"};
constexpr Caption kUnitsLimit{"the unit list is longer than 1 MiB", "单元列表超过 1 MiB"};
constexpr Caption kHalfWrittenNote{"Stopped during the write: %1 is half-written; write it again.",
                                   "写入中途停止：%1 只写入了一半，请重新写入。"};

constexpr Caption kEveryPortStopped{"Every port of the bench stopped before the run was over: the line to the radios was lost.",
                                    "运行结束前工作台的所有串口都已停止：与对讲机的连接已断开。"};

constexpr Caption kSamePort{"--port %1 and --port %2 are the same port", "--port %1 与 --port %2 是同一个端口"};

constexpr std::size_t kUnitsLimitBytes = 1 << 20;

/// The device a port of the bench names, as the system knows it: links
/// (such as /dev/serial/by-id) followed; a number by its device.
std::string portIdentity(const QString& device, std::int16_t number, const link::PortListQt& ports) {
    QString named = device;
    if (named.isEmpty()) named = ports.deviceFor(number).value_or(QStringLiteral("COM%1").arg(number));
    const std::filesystem::path path(QFile::encodeName(named).toStdString());
    std::error_code ec;
    const auto real = std::filesystem::canonical(path, ec);
    return ec ? path.lexically_normal().string() : real.string();
}

/// Where the trace of a port goes: FILE with the port's device in its name
/// ("bench.trace" and /dev/ttyUSB0: "bench-ttyUSB0.trace").
std::filesystem::path portTracePath(const std::filesystem::path& file, const std::string& port) {
    std::string name = port;
    if (name.starts_with("/dev/")) name.erase(0, 5);
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ' ') c = '-';
    return file.parent_path() / (file.stem().string() + "-" + name + file.extension().string());
}

std::string orDash(const std::string& s) { return s.empty() ? "-" : escapedText(s); }

constexpr Caption kBlocksWritten{"%1 blocks written", "写入 %1 个数据块"};

Json radioJson(const link::BenchRadio& r, const std::string& reason, qint64 historyId) {
    const auto line = [&r](bool first) -> Json {
        if (!r.lines) return nullptr;
        return first ? r.lines->line1 : r.lines->line2;
    };
    return Json{{"port", r.port},
                {"serial", r.serial.empty() ? Json(nullptr) : Json(r.serial)},
                {"result", link::benchResultText(r.result)},
                {"reason", reason},
                {"seconds", static_cast<double>(static_cast<long long>(r.seconds * 10 + 0.5)) / 10},
                {"line1", line(true)},
                {"line2", line(false)},
                {"blocksWritten", r.writeStarted ? Json(r.blocksWritten) : Json(nullptr)},
                {"historyId", historyId ? Json(historyId) : Json(nullptr)}};
}

int cmdBench(Context& ctx) {
    const std::filesystem::path file = ctx.argPath(0);
    if (const int rc = ctx.openDocument(file)) return rc;
    link::BenchFile benchFile{pathText(std::filesystem::absolute(file)), {}};
    if (const auto bytes = ctx.readInput(file, kDocumentSize + 1)) benchFile.sha256 = history::sha256Hex(*bytes);
    else return kExitFileError;

    std::optional<link::UnitList> units;
    if (const auto csv = ctx.path("units")) {
        const auto text = ctx.readInput(*csv, kUnitsLimitBytes + 1);
        if (!text) return kExitFileError;
        std::string problem = text->size() > kUnitsLimitBytes ? kUnitsLimit.pick(ctx.language()) : std::string();
        if (problem.empty()) units = link::UnitList::parse(*text, problem);
        if (!units) {
            ctx.error(ctx.message(MessageId::FileError) + "\n" + pathText(*csv) + ": " + problem);
            return kExitFileError;
        }
    }

    struct PortGiven {
        QString device;
        std::int16_t number = 0;
    };
    std::vector<PortGiven> ports;
    for (const std::string& text : ctx.texts("port")) {
        const auto port = link::parsePortArgument(QFile::decodeName(QByteArray::fromStdString(text)));
        if (!port) return ctx.usage(kPortValue.pick(ctx.language()));
        ports.push_back({port->device, port->number});
    }
    // Two stations on one port would each answer half of what the other asks.
    {
        const link::PortListQt list = ctx.portList();
        const std::vector<std::string> given = ctx.texts("port");
        std::map<std::string, std::size_t> seen;
        for (std::size_t i = 0; i < ports.size(); ++i) {
            const auto [at, fresh] = seen.emplace(portIdentity(ports[i].device, ports[i].number, list), i);
            if (!fresh)
                return ctx.usage(fillCaption(kSamePort, ctx.language(),
                                             {shownValue(given[at->second], 80), shownValue(given[i], 80)}));
        }
    }

    HistoryRun* history = historyOf(ctx);
    if (!history) return kExitUsage;

    link::BenchRunnerQt bench(ctx.session, units, !ctx.has("no-backup"), &history->transfers, benchFile);
    bench.setLanguage(ctx.language());
    bench.run().setRadioLimit(ctx.number("count", 0));
    bench.run().setVerifyWrittenOnly(ctx.has("verify-written"));
    bench.run().setWriteWhole(ctx.has("write-whole"));
    if (ctx.has("trace")) bench.traceEachPort(link::traceProgramLine("zt640hn-cli", ctx.session.paths.programVersion));

    QEventLoop loop;
    bool anyFailed = false;
    bool outputLost = false;
    QObject::connect(&bench, &link::BenchRunnerQt::radioEnded,
                     [&](int, const link::BenchRadio& r, qint64 historyId) {
                         const std::string reason = oneLine(link::benchReason(r, ctx.language()));
                         if (r.result == link::BenchResult::Failed) anyFailed = true;
                         std::string text;
                         if (ctx.json()) {
                             text = radioJson(r, reason, historyId).dump(-1, ' ', false, Json::error_handler_t::replace);
                         } else {
                             char seconds[32];
                             std::snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
                             text = escapedText(r.port) + " " + orDash(r.serial) + " " +
                                    link::benchResultText(r.result) + " " + seconds;
                             if (!reason.empty()) text += " " + reason;
                             if (r.writeStarted)
                                 text += " (" + fillCaption(kBlocksWritten, ctx.language(), {std::to_string(r.blocksWritten)}) + ")";
                         }
                         if (!ctx.streamLine(text)) outputLost = true;
                         if (bench.run().over()) bench.stop();
                     });
    // Over once every port stopped and every radio's line is out (a radio's
    // line comes once the history took it).
    const auto quitWhenOver = [&] {
        if (bench.allStopped() && bench.allRecorded()) loop.quit();
    };
    QObject::connect(&bench, &link::BenchRunnerQt::stationStopped, quitWhenOver);
    QObject::connect(&bench, &link::BenchRunnerQt::recordsDone, quitWhenOver);
    if (!ctx.quiet()) {
        QObject::connect(&bench, &link::BenchRunnerQt::stepChanged, [&](int i) {
            const auto& s = bench.station(i);
            std::fprintf(ctx.err, "%s: %s\n", escapedText(s.port()).c_str(), s.stateText(ctx.language()).c_str());
            std::fflush(ctx.err);
        });
    }

    for (const PortGiven& p : ports) {
        link::PortFailure why;
        if (!bench.addPort(p.device, p.number, why)) {
            bench.stop();
            Prompt shown{MessageId::PortErrorWithReason};
            shown.lines = why;
            const std::string name = p.device.isEmpty() ? "COM" + std::to_string(p.number)
                                                        : QFile::encodeName(p.device).toStdString();
            ctx.error(renderPrompt(shown, ctx.language()) + "\r\n" + shownValue(name, 80));
            return kExitTransferFailed;
        }
    }

    // Ctrl+C, SIGTERM, SIGHUP: every station stops; a radio being written
    // ends as half-written, and is named here as well as in its line.
    bool stopAsked = false;
    const StopSignals stop([&] {
        stopAsked = true;
        for (const std::string& radio : bench.writing())
            ctx.note(fillCaption(kHalfWrittenNote, ctx.language(), {radio}));
        bench.stop();
    });
    if (!bench.allStopped() || !bench.allRecorded()) loop.exec();
    bench.waitForRecords();
    // Each port's trace, the port in its name.
    if (const auto trace = ctx.path("trace")) {
        for (int i = 0; i < bench.stations(); ++i) {
            if (const int rc = ctx.writeFile(portTracePath(*trace, bench.station(i).port()), bench.trace(i)->text()))
                return rc;
        }
    }
    if (outputLost) {
        ctx.error(MessageId::FileError, fileErrorArgs(FileAction::Write, {}, FileStatus{FileProblem::Other, 0}));
        return kExitFileError;
    }
    if (!stopAsked && !bench.run().over()) {
        // No Ctrl+C and radios still to come: the ports stopped by themselves.
        ctx.error(kEveryPortStopped.pick(ctx.language()));
        return kExitTransferFailed;
    }
    return anyFailed ? kExitTransferFailed : kExitOk;
}

constexpr OptionDef kBenchOptions[] = {
    {"port", "P", {"A port of the bench (a device path, COMn or a port number); repeatable.",
                   "工作台的一个串口（设备路径、COMn 或端口编号），可重复。"},
     OptionKind::Text, 0, 0, kRequired | kRepeatable},
    {"units", "CSV", {"Unit list: Serial,Line1,Line2 or Order,Line1,Line2.",
                      "单元列表：Serial,Line1,Line2 或 Order,Line1,Line2。"},
     OptionKind::Path, 0, 0, kInput},
    {"count", "N", {"End when N radios have ended (done or failed).", "N 台对讲机结束（完成或失败）后停止。"},
     OptionKind::Number, 1, 1000000},
    {"no-backup", "", {"Do not read each radio before writing it (then each radio is written whole).",
                       "写入前不读取备份（此时整台对讲机全部写入）。"}},
    {"verify-written", "", {"Read back only the blocks written; the backup read stands for the rest.",
                            "只读回写入的数据块；其余以备份读取为准。"}},
    {"write-whole", "", {"Write every block, also those the backup shows the radio holds already.",
                         "写入所有数据块，包括备份显示对讲机已有的数据块。"}},
};

} // namespace

constinit const CommandDef kBenchCommand{
    "bench", "FILE --port P [--port P]... [--units CSV] [--count N] [--no-backup] [--verify-written] [--write-whole]",
    {"The dealer's bench: programs and verifies every radio plugged in.", "经销商工作台：对插入的每台对讲机写入并校验。"},
    kBenchOptions, 1, 1, cmdBench, kInputFile, true};

} // namespace zt::cli
