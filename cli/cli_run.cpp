#include "cli/cli_run.h"

#include "base/file_io.h"
#include "base/text_qt.h"
#include "base/versions.h"
#include "cli/cli_context.h"
#include "cli/cmd_history.h"
#include "cli/commands.h"
#include "cli/overwrite_check.h"
#include "document/startup_qt.h"

#include <QFile>

#include <algorithm>
#include <csignal>
#include <pthread.h>

namespace zt::cli {
namespace {

/// --cable's words, in the order of the Cable values they stand for.
constexpr std::string_view kCableWords = "standard|dtr-off|rts-off|both-off";

/// The Cable a word of --cable stands for (the option's check has seen that it is one).
std::int16_t cableOf(std::string_view word) {
    std::int16_t value = 0;
    for (std::string_view rest = kCableWords;; ++value) {
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos || rest.substr(0, bar) == word) return value;
        rest.remove_prefix(bar + 1);
    }
}

/// The options every command takes. Each overrides the settings file for
/// this run only.
constexpr OptionDef kGlobalOptions[] = {
    {"root", "DIR", {"Installation root (holds Version.ini and language/mysetup.ini).",
                     "安装根目录（含 Version.ini 和 language/mysetup.ini）。"}, OptionKind::Path},
    {"port", "DEVICE", {"Serial port: a device path, COMn or a port number.", "串口：设备路径、COMn 或端口编号。"},
     OptionKind::Text},
    {"stop-bits", "1|2", {"Stop bits.", "停止位。"}, OptionKind::Number, 1, 2},
    {"handshaking", "0..3", {"Handshaking.", "握手方式。"}, OptionKind::Number, 0, 3},
    {"cable", kCableWords, {"The control lines the port raises for the cable: DTR and RTS (standard), only RTS "
                            "(dtr-off), only DTR (rts-off) or neither (both-off).",
                            "端口为数据线拉高的控制线：DTR 和 RTS（standard）、仅 RTS（dtr-off）、仅 DTR（rts-off）"
                            "或都不拉高（both-off）。"},
     OptionKind::Choice},
    {"no-search", "", {"Do not search the ports when the radio does not answer.", "对讲机无应答时不搜索端口。"}},
    {"retries", "N", {"Try again N times when the radio does not answer (default 2).",
                      "对讲机无应答时重试 N 次（默认 2）。"}, OptionKind::Number, 0, 1000},
    {"yes", "", {"Answer Yes to band adoption, repair and version questions, and use the one cable plugged in when the "
             "remembered one is gone.",
             "对频段采用、修复和版本问题回答“是”；记住的数据线不在时使用唯一插入的数据线。"}},
    {"lang", "en|zh", {"Language of the messages.", "消息语言。"}, OptionKind::Choice},
    {"json", "", {"Print the result as one JSON object, also on failure.", "以一个 JSON 对象输出结果，失败时也是。"}},
    {"quiet", "", {"No progress output.", "不输出进度。"}},
    {"verify", "", {"After write: read the radio back and compare.", "写入后：读回对讲机数据并比较。"}},
    {"history", "URL", {"Where transfers are recorded: sqlite:PATH, postgresql://USER[:PASSWORD]@[HOST][:PORT]/DB "
                        "(?host=DIR for a socket folder) or off.",
                        "传输记录保存位置：sqlite:路径、postgresql://用户[:密码]@[主机][:端口]/数据库（?host=目录 表示套接字目录）或 off。"},
     OptionKind::Text},
    {"identify", "", {"Before read and write, read the radio's information block for the history.",
                      "读取和写入前先读取对讲机信息块，供历史记录使用。"}},
    {"trace", "FILE", {"Record every byte and event of the serial line into FILE.", "将串口线路的每个字节和事件记录到 FILE。"},
     OptionKind::Path, 0, 0, kOutput},
};

/// The commands whose transfers a stop signal ends as cancelled, the radio
/// out of programming first: a signal that comes before their transfer
/// starts waits for it (main blocks them). Any other command is ended by
/// them as any program is.
constexpr const CommandDef* kCancellable[] = {&kReadCommand, &kWriteCommand, &kInfoCommand,
                                              &kBandCommand, &kDiffCommand,  &kBenchCommand};

/// Lets Ctrl+C, SIGTERM and SIGHUP act again; one that waited acts now.
void releaseStopSignals() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

/// Every command, in the order the help lists them.
constexpr const CommandDef* kCommands[] = {
    &kNewCommand, &kDumpCommand, &kCheckCommand, &kReadCommand, &kWriteCommand, &kInfoCommand, &kBandCommand,
    &kPortsCommand, &kExportCsvCommand, &kImportCsvCommand, &kImagePackCommand, &kImageUnpackCommand, &kDiffCommand,
    &kSetCommand, &kSortCommand, &kListsCommand,
    &kHistoryCommand,
    &kBenchCommand,
    &kDoctorCommand,
};

const CommandSet kCommandSet{kGlobalOptions, kCommands};

} // namespace

const CommandSet& commandSet() {
    return kCommandSet;
}

int runCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, const PortPlaces& ports) {
    // The session starts as the desktop's does, from the root asked for;
    // its settings file gives the language of every message, usage errors
    // included, unless --lang says otherwise.
    CommandLine line = parseCommandLine(args, kCommandSet, Language::English);
    if (!line.command || line.error || line.help || line.helpAll ||
        std::find(std::begin(kCancellable), std::end(kCancellable), line.command) == std::end(kCancellable))
        releaseStopSignals();
    Session session;
    QString root;
    if (const GivenOption* r = line.error ? nullptr : line.find("root"))
        root = QFile::decodeName(QByteArray::fromStdString(r->value));
    const FileStatus versionTable = startSession(session, root, std::string(kProgramVersion));
    const Language language = languageAsked(args).value_or(session.language.current);
    session.language.current = language;
    if (language != Language::English) line = parseCommandLine(args, kCommandSet, language);

    Context ctx(std::move(line), asksForJson(args), err);
    ctx.out = out;
    ctx.session = std::move(session);
    ctx.portPlaces = ports;
    ctx.prompter.setQuiet(ctx.quiet());
    if (ctx.line.error) {
        ctx.usageError(*ctx.line.error);
        return ctx.finish(kExitUsage, out);
    }
    if (ctx.line.help || ctx.line.helpAll) {
        const std::string text = helpText(kCommandSet, language, ctx.line.helpAll, ctx.line.command);
        ctx.print(text);
        ctx.answer(Json{{"help", text}});
        return ctx.finish(kExitOk, out);
    }
    // Before anything is read or written: where the history is kept, and no
    // output over an input, another output or the history database.
    const std::optional<history::StoreUrl> store = chosenStoreUrl(ctx);
    if (!store) return ctx.finish(kExitUsage, out);
    const auto historyFiles = store->kind == history::StoreUrl::Kind::Sqlite
                                  ? sqliteFiles(store->path)
                                  : std::vector<std::filesystem::path>{};
    if (const auto clash = findOverwrite(ctx.line, historyFiles, language))
        return ctx.finish(ctx.usage(*clash), out);
    // The trace is written when the transfer is over: a file it cannot be
    // written into is said now, before a radio is touched.
    if (const auto trace = ctx.path("trace")) {
        if (const FileStatus writable = checkWritable(*trace); !writable) {
            ctx.error(MessageId::FileError, fileErrorArgs(FileAction::Write, *trace, writable));
            return ctx.finish(kExitFileError, out);
        }
    }
    if (!versionTable) ctx.note(renderPrompt(versionTableUnreadable(ctx.session, versionTable), language));
    if (ctx.has("stop-bits")) ctx.session.port.stopBits = static_cast<std::int16_t>(ctx.number("stop-bits", 1));
    if (ctx.has("handshaking")) ctx.session.port.handshaking = static_cast<std::int16_t>(ctx.number("handshaking", 0));
    if (const auto cable = ctx.text("cable")) ctx.session.port.cable = cableOf(*cable);
    int rc = ctx.line.command->run(ctx);
    // The trace is kept whatever the transfer came to: a failed one above all.
    if (const int saved = ctx.saveTrace(); saved != kExitOk && rc == kExitOk) rc = saved;
    return ctx.finish(rc, out);
}

} // namespace zt::cli
