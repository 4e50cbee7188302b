// Channel commands: check, export-csv, import-csv.
#include "channels/channel_csv.h"
#include "channels/csv_import_report.h"
#include "channels/frequency_rules.h"
#include "base/text_parsing.h"
#include "cli/cli_context.h"
#include "cli/json_forms.h"
#include "document/data_file.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace zt::cli {
namespace {

/// Far more than 360 channels take; a larger file is no channel list.
constexpr std::size_t kLargestCsv = 16 * 1024 * 1024;

std::string channelLabel(int g, int n) {
    return std::string(1, static_cast<char>('A' + g)) + (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

int cmdCheck(Context& ctx) {
    if (ctx.args.size() != 1) return ctx.usage("usage: check FILE [--fix] [-o OUT]");
    if (const int rc = ctx.openDocument(ctx.args[0])) return rc;
    Session& s = ctx.session;

    std::vector<FrequencyFault> faults;
    findFrequencyFaults(s.ws.doc, s.ws.band, ctx.prompter, [&](const FrequencyFault& f) {
        faults.push_back(f);
        return true;
    });
    const bool fix = ctx.options.fix && !faults.empty();
    if (fix) fixChannelFrequencies(s.ws, ctx.prompter);

    if (ctx.options.json) {
        nlohmann::ordered_json out;
        out["OutOfRange"] = nlohmann::ordered_json::array();
        for (const auto& f : faults) {
            out["OutOfRange"].push_back({{"Group", std::string(1, static_cast<char>('A' + f.group))},
                                         {"Channel", f.channelNumber},
                                         {"Field", f.transmit ? "TxFrequency" : "RxFrequency"},
                                         {"Stored", bytesAsUtf8(f.stored)},
                                         {"Repaired", formatMegahertz(f.repaired)}});
        }
        out["Fixed"] = fix;
        std::printf("%s\n", jsonText(out).c_str());
    } else if (faults.empty()) {
        std::printf("%s\n", messageText(MessageId::AllInRange, s.language.current).c_str());
    } else {
        for (const auto& f : faults) {
            std::printf("%s %s %s -> %s\n", channelLabel(f.group, f.channelNumber).c_str(), f.transmit ? "TX" : "RX",
                        f.stored.empty() ? "(none)" : bytesAsUtf8(f.stored).c_str(), formatMegahertz(f.repaired).c_str());
        }
    }
    if (fix) return ctx.saveDocument(ctx.options.output.isEmpty() ? ctx.args[0] : ctx.options.output);
    if (!ctx.options.output.isEmpty() && ctx.options.fix) return ctx.saveDocument(ctx.options.output);
    return faults.empty() ? kExitOk : kExitOutOfRange;
}

int cmdExportCsv(Context& ctx) {
    if (ctx.args.size() != 1) return ctx.usage("usage: export-csv FILE [-o CSV]");
    if (const int rc = ctx.openDocument(ctx.args[0])) return rc;
    return ctx.writeOutput(exportChannelsCsv(ctx.session.ws.doc, ctx.session.ws.band, ctx.prompter));
}

int cmdImportCsv(Context& ctx) {
    const bool readyList = !ctx.options.list.isEmpty();
    if (ctx.args.size() != (readyList ? 0 : 1) || ctx.options.into.isEmpty())
        return ctx.usage("usage: import-csv CSV|--list NAME --into FILE [-o OUT] [--group A..F]");
    int defaultGroup = 0;
    if (!ctx.options.group.isEmpty()) {
        const QString g = ctx.options.group.toUpper();
        if (g.size() != 1 || g[0] < QChar('A') || g[0] > QChar('F')) return ctx.usage("--group takes A..F");
        defaultGroup = g[0].unicode() - 'A';
    }
    const QString source = readyList ? ctx.options.list : ctx.args[0];
    std::optional<std::string> csv;
    if (readyList) {
        if (const int rc = readReadyList(ctx, kLargestCsv + 1, csv.emplace())) return rc;
    } else {
        csv = ctx.readInput(ctx.args[0], kLargestCsv + 1);
    }
    if (!csv) return kExitFileError;
    if (csv->size() > kLargestCsv) {
        ctx.error(source.toStdString() + ": " + messageText(MessageId::FileError, ctx.session.language.current));
        return kExitFileError;
    }
    if (const int rc = ctx.openDocument(ctx.options.into)) return rc;

    Session& s = ctx.session;
    const CsvImportResult r = importChannelsCsv(*csv, s.ws, s.language.current, defaultGroup);
    if (!r.usable) {
        ctx.error(source.toStdString() + ": " + r.error);
        return kExitFileError;
    }
    if (!r.unknownColumns.empty()) {
        std::string names;
        for (const auto& n : r.unknownColumns) names += (names.empty() ? "" : ", ") + n;
        ctx.error("columns ignored: " + names);
    }
    for (const std::string& line : csvImportSummary(r, s.language.current)) ctx.error(line);
    for (const auto& rej : r.rejected) std::printf("line %d: %s\n", rej.line, rej.text.c_str());
    for (int g : r.groupsKept)
        std::printf("group %c: no row could be taken; its channels are kept\n", 'A' + g);
    if (!ctx.options.quiet)
        for (const auto& a : r.adjusted) std::fprintf(stderr, "line %d: %s\n", a.line, a.text.c_str());
    return ctx.saveDocument(ctx.options.output.isEmpty() ? ctx.options.into : ctx.options.output);
}

} // namespace zt::cli
