// Planning commands: set (fields on a selection of channels), sort (by
// frequency, optionally closing the gaps), lists (the ready-made channel
// lists) and the ready-made list an import-csv --list reads.
#include "base/file_io.h"
#include "base/text_qt.h"
#include "channels/channel_changes.h"
#include "channels/channel_planning.h"
#include "channels/channel_selection.h"
#include "channels/ready_lists.h"
#include "cli/cli_context.h"
#include "cli/json_forms.h"

#include <cstdio>

namespace zt::cli {
namespace {

/// {"written": PATH}, with "rejected" when values were refused.
void printWritten(const Context& ctx, const QString& path, const std::vector<RefusedValue>& refused) {
    const Language l = ctx.session.language.current;
    if (!ctx.options.json) {
        for (const RefusedValue& r : refused) std::printf("%s\n", refusedValueText(r, l).c_str());
        return;
    }
    Json out{{"written", path.toStdString()}};
    if (!refused.empty()) {
        Json list = Json::array();
        for (const RefusedValue& r : refused)
            list.push_back({{"channel", channelPlace(r.place.group, r.place.channel)},
                            {"text", refusedValueText(r, l)},
                            {"reason", r.reason}});
        out["rejected"] = std::move(list);
    }
    std::printf("%s\n", jsonText(out).c_str());
}

std::optional<int> groupIndex(const QString& text) {
    const QString g = text.toUpper();
    if (g.size() != 1 || g[0] < QChar('A') || g[0] > QChar('F')) return std::nullopt;
    return g[0].unicode() - 'A';
}

} // namespace

int cmdSet(Context& ctx) {
    constexpr const char* kUsage = "usage: set FILE SELECTION FIELD=VALUE... [-o OUT]";
    if (ctx.args.size() < 3) return ctx.usage(kUsage);
    const std::string selectionText = ctx.args[1].toStdString();
    if (!resolveSelection(selectionText, RadioDocument{}))
        return ctx.usage("SELECTION \"" + selectionText + "\" is not A, A1-20, A1,A5,B3 or all");
    SelectionSettings settings;
    for (qsizetype i = 2; i < ctx.args.size(); ++i)
        if (const std::string why = addSetting(ctx.args[i].toStdString(), settings); !why.empty()) return ctx.usage(why);
    if (const int rc = ctx.openDocument(ctx.args[0])) return rc;

    Session& s = ctx.session;
    const ChannelSelection selection = *resolveSelection(selectionText, s.ws.doc);
    const PlanOutcome done = setForSelection(s.ws, selection.channels, settings, s.language.current);
    std::vector<RefusedValue> refused = done.refused;
    for (const RefusedValue& r : missingChannels(selection, s.language.current)) refused.push_back(r);
    const QString out = ctx.options.output.isEmpty() ? ctx.args[0] : ctx.options.output;
    if (const int rc = ctx.saveDocument(out)) return rc;
    printWritten(ctx, out, refused);
    return kExitOk;
}

int cmdSort(Context& ctx) {
    if (ctx.args.isEmpty()) return ctx.usage("usage: sort FILE [GROUP...] [--compact] [-o OUT]");
    std::vector<int> groups;
    for (qsizetype i = 1; i < ctx.args.size(); ++i) {
        const auto g = groupIndex(ctx.args[i]);
        if (!g) return ctx.usage("GROUP \"" + ctx.args[i].toStdString() + "\" is not A..F");
        groups.push_back(*g);
    }
    if (groups.empty())
        for (int g = 0; g < kGroupCount; ++g) groups.push_back(g);
    if (const int rc = ctx.openDocument(ctx.args[0])) return rc;

    Session& s = ctx.session;
    for (int g : groups) {
        sortByFrequency(s.ws, g);
        if (ctx.options.compact) compactGroup(s.ws, g);
    }
    const QString out = ctx.options.output.isEmpty() ? ctx.args[0] : ctx.options.output;
    if (const int rc = ctx.saveDocument(out)) return rc;
    printWritten(ctx, out, {});
    return kExitOk;
}

int cmdLists(Context& ctx) {
    if (!ctx.args.isEmpty()) return ctx.usage("usage: lists");
    const Language l = ctx.session.language.current;
    const std::vector<ReadyList> lists = findReadyLists(ctx.session.paths.readyListsDir());
    if (ctx.options.json) {
        Json out = Json::array();
        for (const ReadyList& list : lists)
            out.push_back({{"name", list.name}, {"description", list.description(l)}, {"file", pathText(list.path)}});
        std::printf("%s\n", jsonText(Json{{"lists", std::move(out)}}).c_str());
        return kExitOk;
    }
    for (const ReadyList& list : lists) std::printf("%s  %s\n", list.name.c_str(), list.description(l).c_str());
    return kExitOk;
}

int readReadyList(Context& ctx, std::size_t limit, std::string& csv) {
    const std::string name = ctx.options.list.toStdString();
    const auto list = findReadyList(ctx.session.paths.readyListsDir(), name);
    if (!list) {
        std::string known;
        for (const ReadyList& l : findReadyLists(ctx.session.paths.readyListsDir()))
            known += (known.empty() ? "" : ", ") + l.name;
        return ctx.usage("no ready-made list \"" + name + "\" (zt640hn-cli lists: " + known + ")");
    }
    auto bytes = ctx.readInput(fromPath(list->path), limit);
    if (!bytes) return kExitFileError;
    csv = std::move(*bytes);
    return kExitOk;
}

} // namespace zt::cli
