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

#include <algorithm>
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
    history::StoreOpening opening{history::settingsStoreUrl(ini), ctx.language()};
    // Told once: the file is not tried again.
    opening.setAside = [&ctx](const history::HistorySpool::SetAside& file) {
        ctx.note(history::setAsideText(file, ctx.language()));
    };
    ctx.history = std::make_shared<HistoryRun>(ctx, *url, std::move(opening));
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

/// How many entries the text list shows unless --limit says otherwise.
constexpr int kDefaultTextLimit = 100;
/// The bytes of lines written at once.
constexpr std::size_t kLinesBlock = 64 * 1024;
constexpr Caption kMore{"%1 more; --limit 0 for all", "还有 %1 条；--limit 0 显示全部"};

/// The history JSON, written a row at a time as the store reads it: the
/// same bytes as the whole object written at once.
class JsonList {
public:
    explicit JsonList(std::FILE* out) : m_out(out) {}
    void add(const Json& entry) {
        const std::string text = entry.dump(2, ' ', false, Json::error_handler_t::replace);
        // Each line of the entry four spaces in, as inside the whole object.
        m_text.assign(m_first ? "{\n  \"entries\": [\n    " : ",\n    ");
        std::size_t from = 0;
        for (std::size_t at = text.find('\n'); at != std::string::npos; from = at + 1, at = text.find('\n', from)) {
            m_text.append(text, from, at + 1 - from);
            m_text.append("    ");
        }
        m_text.append(text, from);
        std::fwrite(m_text.data(), 1, m_text.size(), m_out);
        m_first = false;
    }
    /// The end of the object; empty when no entry came.
    std::string end() const { return m_first ? "{\n  \"entries\": []\n}" : "\n  ]\n}"; }

private:
    std::FILE* m_out;
    std::string m_text;
    bool m_first = true;
};

int listEntries(Context& ctx, HistoryRun& run) {
    history::HistoryFilter filter;
    filter.serial = ctx.text("serial").value_or(std::string());
    if (const auto since = ctx.text("since")) {
        const auto time = history::parseSinceTime(*since);
        if (!time) return ctx.usage(kSinceValue.pick(ctx.language()));
        filter.since = *time;
    }
    if (const auto op = ctx.text("operation")) filter.operation = history::parseOperation(*op);
    // A page of text by default; a script asking for JSON gets every entry.
    const int limit = ctx.number("limit", ctx.json() ? 0 : kDefaultTextLimit);
    history::StoreProblem problem;
    // Which entries left their radio half-written: the store finds them by
    // its indexes, whatever the list is narrowed to.
    const auto half = run.store->halfWritten(problem);
    if (!half) return storeFailed(ctx, problem);
    std::set<std::int64_t> halfWritten;
    for (const auto& e : *half) halfWritten.insert(e.id);
    // One more than asked: whether there are more.
    history::HistoryFilter page = filter;
    page.limit = limit > 0 ? limit + 1 : 0;
    int listed = 0;
    bool more = false;
    JsonList json(ctx.out);
    // The lines go out in blocks (one write a line would cost a long list
    // more than reading it).
    std::string lines;
    const auto writeLines = [&] {
        std::fwrite(lines.data(), 1, lines.size(), ctx.out);
        lines.clear();
        return !std::ferror(ctx.out);
    };
    const auto failed = run.store->eachEntry(page, [&](const history::HistoryRow& e) {
        if (limit > 0 && listed == limit) {
            more = true;
            return false;
        }
        ++listed;
        const bool half = halfWritten.contains(e.id);
        if (ctx.json()) {
            Json j = history::entryJson(e);
            j["halfWritten"] = half;
            json.add(j);
            // A reader that went away (a closed pipe) ends the list.
            return !std::ferror(ctx.out);
        }
        lines += std::to_string(e.id);
        for (const std::string_view part :
             {std::string_view(e.time), history::operationText(e.operation), history::resultText(e.result)}) {
            lines += ' ';
            lines += part;
        }
        if (half) lines += " HALF-WRITTEN";
        for (const std::string* part : {&e.serial, &e.port, &e.file}) {
            lines += ' ';
            // Printable ASCII, as most names are, needs no escaping.
            const bool plain = std::all_of(part->begin(), part->end(), [](char c) { return c >= 0x20 && c < 0x7F; });
            lines += plain && !part->empty() ? *part : orDash(*part);
        }
        lines += '\n';
        return lines.size() < kLinesBlock || writeLines();
    }, ctx.json() ? history::HistoryStoreQt::Listed::Rows : history::HistoryStoreQt::Listed::Lines);
    if (failed && listed == 0) return storeFailed(ctx, *failed);
    writeLines();
    if (ctx.json()) ctx.streamLine(json.end());
    if (failed) return storeFailed(ctx, *failed);
    if (more) {
        const auto all = run.store->count(filter, problem);
        if (all) ctx.note(fillCaption(kMore, ctx.language(), {std::to_string(*all - limit)}));
    }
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
    // An image that is not the one recorded is refused as a damaged file is.
    if (const auto damage = history::imageDamage(*e, ctx.language()))
        return ctx.refuse(history::entryName(e->id, ctx.language()),
                          ContentProblem::Described, {*damage});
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
    {"limit", "N", {"At most N entries, the newest (default 100 in text, all in JSON; 0: all).",
                    "最多 N 条最新记录（文本默认 100 条，JSON 默认全部；0：全部）。"}, OptionKind::Number, 0, 1000000000},
    {"o,output", "FILE", {"export: the image file, or a data file for a name ending .dat.",
                          "export：映像文件；以 .dat 结尾时为数据文件。"}, OptionKind::Path, 0, 0, kOutput},
};

} // namespace

constinit const CommandDef kHistoryCommand{
    "history", "[--serial S] [--since DATE] [--operation OP] [--limit N] | show ID | export ID -o FILE | import FILE",
    {"The recorded transfers, newest first; one entry; an entry's image, checked against its SHA-256; a browser's "
     "history taken in.",
     "已记录的传输（新的在前）；单条记录；记录的映像（按其 SHA-256 校验）；导入浏览器中的历史记录。"},
    kHistoryOptions, 0, 2, cmdHistory};

} // namespace zt::cli
