// zt640hn-cli: the programmer's core without a screen.
#include "document/startup_qt.h"
#include "cli/cli_context.h"
#include "history/store_url.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <map>

namespace {

using namespace zt::cli;

const std::map<QString, Command> kCommands = {
    {"new", cmdNew},           {"dump", cmdDump},
    {"check", cmdCheck},       {"export-csv", cmdExportCsv},
    {"import-csv", cmdImportCsv}, {"read", cmdRead},
    {"write", cmdWrite},       {"info", cmdInfo},
    {"band", cmdBand},         {"ports", cmdPorts},
    {"image-pack", cmdImagePack}, {"image-unpack", cmdImageUnpack},
    {"diff", cmdDiff},
    {"history", cmdHistory},
};

int usageLine(const QString& text) {
    std::fprintf(stderr, "zt640hn-cli: %s\n", qPrintable(text));
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    // A reader that goes away (a closed pipe) is a failed write, not the end
    // of the program.
    std::signal(SIGPIPE, SIG_IGN);
    // The whole result is written at the end, so that a write that fails
    // (a full disk) is seen with its reason.
    static char outputBuffer[1 << 20];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    QCoreApplication qtApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zt640hn-cli"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Commands: new, dump, check, read, write, info, band, ports, export-csv, import-csv, image-pack, "
        "image-unpack, diff, history"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("what to do"));
    const QCommandLineOption root("root", "Installation root.", "DIR");
    const QCommandLineOption port("port", "Serial port: device path, COMn or a number.", "DEVICE");
    const QCommandLineOption stopBits("stop-bits", "Stop bits, 1 or 2.", "N");
    const QCommandLineOption handshaking("handshaking", "Handshaking 0..3.", "N");
    const QCommandLineOption noSearch("no-search", "Do not search the ports when the radio does not answer.");
    const QCommandLineOption verify("verify", "After write: read the radio back and compare with what was sent.");
    const QCommandLineOption retries("retries", "Answer a retry question 'retry' N times (default 2).", "N");
    const QCommandLineOption yes("yes", "Answer Yes to band adoption, repair and version questions.");
    const QCommandLineOption lang("lang", "Language of messages: en or zh.", "LANG");
    const QCommandLineOption json("json", "Print results as JSON.");
    const QCommandLineOption quiet("quiet", "No progress output.");
    const QCommandLineOption output(QStringList{"o", "output"}, "Output file.", "FILE");
    const QCommandLineOption band("band", "Band index 0 or 1 (new).", "N");
    const QCommandLineOption fix("fix", "Repair out-of-range frequencies (check).");
    const QCommandLineOption into("into", "Data file to import into (import-csv).", "FILE");
    const QCommandLineOption group("group", "Group for locations 1..60 (import-csv).", "A..F");
    const QCommandLineOption history("history", "Where transfers are recorded: sqlite:PATH, postgresql://... or off.", "URL");
    const QCommandLineOption identify("identify", "Before read and write, read the radio's information block.");
    const QCommandLineOption serial("serial", "Entries of this radio (history).", "S");
    const QCommandLineOption since("since", "Entries at or after this date (history).", "DATE");
    const QCommandLineOption operation("operation", "Entries of this operation (history).", "OP");
    for (const auto* o : {&root, &port, &stopBits, &handshaking, &noSearch, &verify, &retries, &yes, &lang, &json, &quiet,
                          &output, &band, &fix, &into, &group, &history, &identify, &serial, &since, &operation})
        parser.addOption(*o);
    if (!parser.parse(qtApp.arguments())) return usageLine(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", qPrintable(parser.helpText()));
        return kExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) return usageLine(QStringLiteral("no command given (try --help)"));
    const auto command = kCommands.find(positional.first());
    if (command == kCommands.end()) return usageLine(QStringLiteral("unknown command: ") + positional.first());

    Options o;
    o.root = parser.value(root);
    o.port = parser.value(port);
    bool ok = true;
    auto intOption = [&](const QCommandLineOption& opt, int fallback, int lo, int hi) {
        if (!parser.isSet(opt)) return fallback;
        bool good = false;
        const int v = parser.value(opt).toInt(&good);
        if (!good || v < lo || v > hi) ok = false;
        return v;
    };
    o.stopBits = intOption(stopBits, 0, 1, 2);
    o.handshaking = intOption(handshaking, -1, 0, 3);
    o.retries = intOption(retries, 2, 0, 1000);
    o.band = intOption(band, 0, 0, 1);
    if (!ok) return usageLine(QStringLiteral("an option has a value outside its range"));
    o.noSearch = parser.isSet(noSearch);
    o.verify = parser.isSet(verify);
    o.yes = parser.isSet(yes);
    o.json = parser.isSet(json);
    o.quiet = parser.isSet(quiet);
    o.output = parser.value(output);
    o.fix = parser.isSet(fix);
    o.into = parser.value(into);
    o.group = parser.value(group);
    o.history = parser.value(history);
    o.identify = parser.isSet(identify);
    o.serial = parser.value(serial);
    o.since = parser.value(since);
    o.operation = parser.value(operation);
    if (parser.isSet(history) && !zt::history::parseStoreUrl(o.history.toStdString()))
        return usageLine(QStringLiteral("--history takes sqlite:PATH, postgresql://USER@HOST/DB or off"));
    if (parser.isSet(lang) && parser.value(lang) != "en" && parser.value(lang) != "zh")
        return usageLine(QStringLiteral("--lang takes en or zh"));

    Context ctx(o);
    ctx.args = positional.mid(1);
    const zt::FileStatus versionTable = zt::startSession(ctx.session, o.root, std::string(zt::kProgramVersion));
    if (parser.isSet(lang))
        ctx.session.language.current = parser.value(lang) == "zh" ? zt::Language::Chinese : zt::Language::English;
    if (!versionTable) ctx.error(renderPrompt(zt::versionTableUnreadable(ctx.session, versionTable), ctx.session.language.current));
    if (o.stopBits) ctx.session.port.stopBits = static_cast<std::int16_t>(o.stopBits);
    if (o.handshaking >= 0) ctx.session.port.handshaking = static_cast<std::int16_t>(o.handshaking);
    ctx.prompter.setQuiet(o.quiet);
    return ctx.finishOutput(command->second(ctx));
}
