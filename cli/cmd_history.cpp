// The history of transfers: where this run records them, and the command
// that shows them (history, history show ID, history export ID -o FILE) and
// takes in what the programmer in a browser kept (history import FILE).
#include "cli/cmd_history.h"

#include "base/ini_settings_qt.h"
#include "base/text_parsing.h"
#include "base/text_qt.h"
#include "cli/commands.h"
#include "history/history_json.h"
#include "history/history_places_qt.h"
#include "image/image_file.h"

#include <set>

namespace zt::cli {

HistoryRun::HistoryRun(Context& ctx, history::StoreUrl url, history::StoreOpening opening)
    : store(history::openHistoryStore(url, opening)),
      transfers(*store,
                link::TransferHistory::Recorder{history::operatorName(), history::hostName(),
                                                std::string(history::programVersionText())},
                [&ctx, this](const history::RecordOutcome& outcome) {
                    // Said once a run, on standard error; the transfer goes on.
                    if (told.exchange(true)) return;
                    if (outcome.kind == history::RecordOutcome::Kind::Lost)
                        ctx.note(ctx.message(MessageId::HistoryEntryLost, {outcome.problem}));
                    else if (outcome.newerSchema)
                        ctx.note(ctx.message(MessageId::HistoryNewerProgram));
                    else
                        ctx.note(ctx.message(MessageId::HistoryKeptLocally, {outcome.problem}));
                }) {}

namespace {

constexpr Caption kHistoryValue{"--history takes sqlite:PATH, postgresql://USER@HOST/DB or off",
                                "--history 的值应为 sqlite:路径、postgresql://用户@主机/数据库 或 off"};
constexpr Caption kSinceValue{"--since takes a date YYYY-MM-DD or a UTC time YYYY-MM-DDTHH:MM:SSZ",
                              "--since 的值应为日期 YYYY-MM-DD 或 UTC 时间 YYYY-MM-DDTHH:MM:SSZ"};
constexpr Caption kWhatToDo{"history takes nothing, show ID, export ID -o FILE or import FILE",
                            "history 后应为空、show 编号、export 编号 -o 文件 或 import 文件"};
constexpr Caption kNoHistory{"it holds no history of this program ({\"entries\": [...]})",
                             "其中没有本程序的历史记录（{\"entries\": [...]}）"};
constexpr Caption kNoEntry{"entry %1 is no transfer of the history", "第 %1 条不是历史记录中的传输"};
constexpr Caption kImported{"%1 added, %2 already there", "已添加 %1 条，%2 条已存在"};
/// Far more than a browser keeps: thousands of entries with their images.
constexpr std::size_t kLargestHistoryFile = 512 * 1024 * 1024;

} // namespace

std::optional<history::StoreUrl> chosenStoreUrl(Context& ctx) {
    if (const auto given = ctx.text("history")) {
        auto url = history::parseStoreUrl(*given);
        if (!url) ctx.usage(kHistoryValue.pick(ctx.language()));
        return url;
    }
    const QtIniStore ini(fromPath(ctx.session.paths.settingsIni()));
    return history::settingsStoreUrl(ini);
}

HistoryRun* historyOf(Context& ctx) {
    if (ctx.history) return ctx.history.get();
    const std::optional<history::StoreUrl> url = chosenStoreUrl(ctx);
    if (!url) return nullptr;
    const QtIniStore ini(fromPath(ctx.session.paths.settingsIni()));
    ctx.history = std::make_shared<HistoryRun>(ctx, *url,
                                               history::StoreOpening{history::settingsStoreUrl(ini), ctx.language()});
    ctx.history->identify = ctx.has("identify") || history::identifyFromSettings(ini);
    return ctx.history.get();
}

namespace {

using history::HistoryEntry;
using history::Json;

std::string orDash(const std::string& s) { return s.empty() ? "-" : escapedText(s); }

int storeFailed(Context& ctx, const history::StoreProblem& problem) {
    ctx.error(MessageId::HistoryUnreadable, {problem.text});
    return kExitFileError;
}

int listEntries(Context& ctx, HistoryRun& run) {
    history::HistoryFilter filter;
    filter.serial = ctx.text("serial").value_or(std::string());
    if (const auto since = ctx.text("since")) {
        const auto time = history::parseSinceTime(*since);
        if (!time) return ctx.usage(kSinceValue.pick(ctx.language()));
        filter.since = *time;
    }
    if (const auto op = ctx.text("operation")) filter.operation = history::parseOperation(*op);
    history::StoreProblem problem;
    const auto entries = run.store->entries(filter, problem);
    if (!entries) return storeFailed(ctx, problem);
    // Which entries left their radio half-written: from all of its entries, whatever is asked.
    const auto all = run.store->entries({}, problem);
    if (!all) return storeFailed(ctx, problem);
    const auto ids = history::halfWrittenIds(*all);
    const std::set<std::int64_t> halfWritten(ids.begin(), ids.end());
    Json list = Json::array();
    for (const auto& e : *entries) {
        const bool half = halfWritten.contains(e.id);
        Json j = history::entryJson(e);
        j["halfWritten"] = half;
        list.push_back(std::move(j));
        ctx.printFormatted("%lld %s %s %s%s %s %s %s\n", static_cast<long long>(e.id), e.time.c_str(),
                           std::string(history::operationText(e.operation)).c_str(),
                           std::string(history::resultText(e.result)).c_str(), half ? " HALF-WRITTEN" : "",
                           orDash(e.serial).c_str(), orDash(e.port).c_str(), orDash(e.file).c_str());
    }
    ctx.answer(Json{{"entries", std::move(list)}});
    return kExitOk;
}

/// The entry named by the argument after show or export; nothing after the error line.
std::optional<HistoryEntry> namedEntry(Context& ctx, HistoryRun& run, int& rc) {
    const auto id = ctx.args.size() == 2 ? parseInteger(ctx.args[1]) : std::nullopt;
    if (!id || *id < 1) {
        rc = ctx.usage(kWhatToDo.pick(ctx.language()));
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
    int rc = kExitOk;
    const auto e = namedEntry(ctx, run, rc);
    if (!e) return rc;
    Json j = history::entryJson(*e);
    for (const auto& [key, value] : j.items()) {
        const std::string text = value.is_null() ? "-" : value.is_string() ? value.get<std::string>() : value.dump();
        ctx.printFormatted("%s: %s\n", key.c_str(), escapedText(text).c_str());
    }
    for (const auto& [key, value] : e->information)
        ctx.printFormatted("  %s: %s\n", key.c_str(), escapedText(value).c_str());
    j["information"] = e->information.empty() ? Json(nullptr) : history::informationJson(e->information);
    ctx.answer(Json{{"entry", std::move(j)}});
    return kExitOk;
}

int exportEntry(Context& ctx, HistoryRun& run) {
    const auto out = ctx.path("o");
    if (!out) return ctx.usage(kWhatToDo.pick(ctx.language()));
    int rc = kExitOk;
    const auto e = namedEntry(ctx, run, rc);
    if (!e) return rc;
    if (!e->image) {
        ctx.error(MessageId::HistoryEntryHasNoImage, {std::to_string(e->id)});
        return kExitFileError;
    }
    const std::string name = out->filename().string();
    if (name.size() > 4 && (name.ends_with(".dat") || name.ends_with(".DAT"))) {
        // The document image-unpack makes of the image.
        image::takeImageAsRead(*e->image, ctx.session);
        rc = ctx.saveDocument(*out);
    } else {
        rc = ctx.writeFile(*out, std::string_view(reinterpret_cast<const char*>(e->image->data()), e->image->size()));
    }
    if (rc == kExitOk) ctx.answer(Json{{"written", jsonPath(*out)}});
    return rc;
}

/// The entries of a history file as the browser exports it, each added once by its uid.
int importEntries(Context& ctx, HistoryRun& run) {
    if (ctx.args.size() != 2 || ctx.has("o")) return ctx.usage(kWhatToDo.pick(ctx.language()));
    const std::filesystem::path file = ctx.argPath(1);
    const auto text = ctx.readInput(file, kLargestHistoryFile);
    if (!text) return kExitFileError;
    const Json j = Json::parse(*text, nullptr, false);
    const auto list = j.is_object() ? j.find("entries") : j.end();
    if (!j.is_object() || list == j.end() || !list->is_array())
        return ctx.refuse(file, ContentProblem::Described, {kNoHistory.pick(ctx.language())});
    // The whole file or nothing: an entry that is none refuses it.
    std::vector<HistoryEntry> given;
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto e = history::entryFromSpoolText((*list)[i].dump());
        if (!e || e->uid.empty())
            return ctx.refuse(file, ContentProblem::Described,
                              {fillCaption(kNoEntry, ctx.language(), {std::to_string(i + 1)})});
        e->id = 0;
        given.push_back(std::move(*e));
    }
    history::StoreProblem problem;
    const auto kept = run.store->entries({}, problem);
    if (!kept) return storeFailed(ctx, problem);
    std::set<std::string> uids;
    for (const auto& e : *kept) uids.insert(e.uid);
    std::vector<HistoryEntry> fresh;
    for (auto& e : given)
        if (uids.insert(e.uid).second) fresh.push_back(std::move(e));
    if (const auto failed = run.store->add(fresh)) return storeFailed(ctx, *failed);
    const std::string added = std::to_string(fresh.size());
    const std::string already = std::to_string(given.size() - fresh.size());
    ctx.print(fillCaption(kImported, ctx.language(), {added, already}) + "\n");
    ctx.answer(Json{{"added", fresh.size()}, {"alreadyThere", given.size() - fresh.size()}});
    return kExitOk;
}

int cmdHistory(Context& ctx) {
    HistoryRun* run = historyOf(ctx);
    if (!run) return kExitUsage;
    // What waited in the spool is added first, so that the list is whole.
    run->store->catchUp();
    const std::string what = ctx.args.empty() ? std::string() : ctx.args[0];
    if (what.empty() && !ctx.has("o")) return listEntries(ctx, *run);
    if (what == "show" && !ctx.has("o")) return showEntry(ctx, *run);
    if (what == "export") return exportEntry(ctx, *run);
    if (what == "import") return importEntries(ctx, *run);
    return ctx.usage(kWhatToDo.pick(ctx.language()));
}

constexpr OptionDef kHistoryOptions[] = {
    {"serial", "S", {"Entries of the radio with this serial number.", "该序列号对讲机的记录。"}, OptionKind::Text},
    {"since", "DATE", {"Entries at or after this date (YYYY-MM-DD) or UTC time.", "此日期（YYYY-MM-DD）或 UTC 时间及以后的记录。"},
     OptionKind::Text},
    {"operation", "read|write|verify|info|band|bench", {"Entries of this operation.", "该操作的记录。"},
     OptionKind::Choice},
    {"o,output", "FILE", {"export: the image file, or a data file for a name ending .dat.",
                          "export：映像文件；以 .dat 结尾时为数据文件。"}, OptionKind::Path, 0, 0, kOutput},
};

} // namespace

constinit const CommandDef kHistoryCommand{
    "history", "[--serial S] [--since DATE] [--operation OP] | show ID | export ID -o FILE | import FILE",
    {"The recorded transfers, newest first; one entry; an entry's image; a browser's history taken in.",
     "已记录的传输（新的在前）；单条记录；记录的映像；导入浏览器中的历史记录。"},
    kHistoryOptions, 0, 2, cmdHistory};

} // namespace zt::cli
