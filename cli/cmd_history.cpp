// The history of transfers: where this run records them, and the commands
// that show them (history, history show ID, history export ID -o FILE).
#include "cli/cmd_history.h"

#include "base/ini_settings_qt.h"
#include "base/text_parsing.h"
#include "base/text_qt.h"
#include "cli/json_forms.h"
#include "document/data_file.h"
#include "history/history_json.h"
#include "history/history_places_qt.h"
#include "image/image_file.h"

#include <cstdio>

namespace zt::cli {

HistoryRun::HistoryRun(Context& ctx, history::StoreUrl url)
    : store(history::openHistoryStore(url)),
      transfers(*store,
                link::TransferHistory::Recorder{history::operatorName(), history::hostName(),
                                                std::string(history::programVersionText())},
                [&ctx, this](const history::RecordOutcome& outcome) {
                    // Said once a run, on standard error; the transfer goes on.
                    if (told) return;
                    told = true;
                    if (outcome.kind == history::RecordOutcome::Kind::Lost)
                        ctx.error(MessageId::HistoryEntryLost, {outcome.problem});
                    else if (outcome.newerSchema)
                        ctx.error(MessageId::HistoryNewerProgram);
                    else
                        ctx.error(MessageId::HistoryKeptLocally, {outcome.problem});
                }) {}

HistoryRun& historyOf(Context& ctx) {
    if (!ctx.history) {
        const QtIniStore ini(fromPath(ctx.session.paths.settingsIni()));
        std::optional<history::StoreUrl> url;
        if (!ctx.options.history.isEmpty()) url = history::parseStoreUrl(ctx.options.history.toStdString());
        if (!url) url = history::storeUrlFromSettings(ini);
        if (!url) url = history::defaultStoreUrl();
        ctx.history = std::make_shared<HistoryRun>(ctx, *url);
        ctx.history->identify = ctx.options.identify || history::identifyFromSettings(ini);
    }
    return *ctx.history;
}

namespace {

using history::HistoryEntry;
using history::Json;

std::string orDash(const std::string& s) { return s.empty() ? "-" : s; }

int storeFailed(Context& ctx, const history::StoreProblem& problem) {
    ctx.error(MessageId::HistoryUnreadable, {problem.text});
    return kExitFileError;
}

int listEntries(Context& ctx, HistoryRun& run) {
    history::HistoryFilter filter;
    filter.serial = ctx.options.serial.toStdString();
    if (!ctx.options.since.isEmpty()) {
        const auto since = history::parseSinceTime(ctx.options.since.toStdString());
        if (!since) return ctx.usage("--since takes a date YYYY-MM-DD or a UTC time YYYY-MM-DDTHH:MM:SSZ");
        filter.since = *since;
    }
    if (!ctx.options.operation.isEmpty()) {
        filter.operation = history::parseOperation(ctx.options.operation.toStdString());
        if (!filter.operation) return ctx.usage("--operation takes read, write, verify, info, band or bench");
    }
    history::StoreProblem problem;
    const auto entries = run.store->entries(filter, problem);
    if (!entries) return storeFailed(ctx, problem);
    if (ctx.options.json) {
        Json list = Json::array();
        for (const auto& e : *entries) list.push_back(history::entryJson(e));
        std::printf("%s\n", jsonText(Json{{"entries", list}}).c_str());
        return kExitOk;
    }
    for (const auto& e : *entries)
        std::printf("%lld %s %s %s %s %s %s\n", static_cast<long long>(e.id), e.time.c_str(),
                    std::string(history::operationText(e.operation)).c_str(),
                    std::string(history::resultText(e.result)).c_str(), orDash(e.serial).c_str(), orDash(e.port).c_str(),
                    orDash(e.file).c_str());
    return kExitOk;
}

/// The entry named by the argument after the subcommand; nothing after the error line.
std::optional<HistoryEntry> namedEntry(Context& ctx, HistoryRun& run, int& rc) {
    const auto id = parseInteger(ctx.args.size() > 1 ? ctx.args[1].toStdString() : std::string());
    if (!id || *id < 1) {
        rc = ctx.usage("usage: history show ID | history export ID -o FILE");
        return std::nullopt;
    }
    history::StoreProblem problem;
    auto entry = run.store->entry(*id, problem);
    if (entry) return entry;
    if (!problem.text.empty()) {
        rc = storeFailed(ctx, problem);
    } else {
        ctx.error(MessageId::HistoryNoSuchEntry, {std::to_string(*id)});
        rc = kExitFileError;
    }
    return std::nullopt;
}

int showEntry(Context& ctx, HistoryRun& run) {
    if (ctx.args.size() != 2) return ctx.usage("usage: history show ID");
    int rc = kExitOk;
    const auto e = namedEntry(ctx, run, rc);
    if (!e) return rc;
    Json j = history::entryJson(*e);
    j["information"] = e->information.empty() ? Json(nullptr) : history::informationJson(e->information);
    if (ctx.options.json) {
        std::printf("%s\n", jsonText(Json{{"entry", j}}).c_str());
        return kExitOk;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "information") continue;
        const std::string text = value.is_null() ? "-" : value.is_string() ? value.get<std::string>() : value.dump();
        std::printf("%s: %s\n", key.c_str(), text.c_str());
    }
    for (const auto& [key, value] : e->information) std::printf("  %s: %s\n", key.c_str(), value.c_str());
    return kExitOk;
}

int exportEntry(Context& ctx, HistoryRun& run) {
    if (ctx.args.size() != 2 || ctx.options.output.isEmpty()) return ctx.usage("usage: history export ID -o FILE");
    int rc = kExitOk;
    const auto e = namedEntry(ctx, run, rc);
    if (!e) return rc;
    if (!e->image) {
        ctx.error(MessageId::HistoryEntryHasNoImage, {std::to_string(e->id)});
        return kExitFileError;
    }
    if (ctx.options.output.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive)) {
        // The document image-unpack makes of the image.
        image::takeImageAsRead(*e->image, ctx.session);
        rc = ctx.saveDocument(ctx.options.output);
    } else {
        rc = ctx.writeFile(ctx.options.output,
                           std::string_view(reinterpret_cast<const char*>(e->image->data()), e->image->size()));
    }
    if (rc == kExitOk && ctx.options.json)
        std::printf("%s\n", jsonText(Json{{"written", ctx.options.output.toStdString()}}).c_str());
    return rc;
}

} // namespace

int cmdHistory(Context& ctx) {
    HistoryRun& run = historyOf(ctx);
    // What waited in the spool is added first, so that the list is whole.
    run.store->catchUp();
    const QString sub = ctx.args.isEmpty() ? QString() : ctx.args[0];
    if (sub.isEmpty()) return listEntries(ctx, run);
    if (sub == QLatin1String("show")) return showEntry(ctx, run);
    if (sub == QLatin1String("export")) return exportEntry(ctx, run);
    return ctx.usage("usage: history [--serial S] [--since DATE] [--operation OP] | history show ID | history export ID -o FILE");
}

} // namespace zt::cli
