// Planning commands: set (fields on a selection of channels), sort (by
// frequency, optionally closing the gaps), lists (the ready-made channel
// lists) and the ready-made list an import-csv --list reads.
#include "base/file_io.h"
#include "channels/channel_changes.h"
#include "channels/channel_planning.h"
#include "channels/channel_selection.h"
#include "channels/ready_lists.h"
#include "cli/cli_context.h"
#include "cli/commands.h"

namespace zt::cli {
namespace {

constexpr Caption kNoGroup{"GROUP \"%1\" is not A..F", "组 \"%1\" 不是 A..F"};
constexpr Caption kNoList{"no ready-made list \"%1\" (zt640hn-cli lists: %2)", "没有现成信道表 \"%1\"（zt640hn-cli lists：%2）"};

/// Saves to -o (default: the file opened) and answers {"written": PATH},
/// with "rejected" where values were refused, each also a line of the text.
int saveAndAnswer(Context& ctx, const std::vector<RefusedValue>& refused) {
    // Without -o the output is the input file itself, so set and sort edit the file in place by
    // default.
    const std::filesystem::path out = ctx.path("o").value_or(ctx.argPath(0));
    if (const int rc = ctx.saveDocument(out)) return rc;
    Json answer{{"written", jsonPath(out)}};
    // Each refused value is printed as one text line and also collected under "rejected" with its
    // channel, text and reason.
    if (!refused.empty()) {
        Json list = Json::array();
        for (const RefusedValue& r : refused) {
            const std::string text = oneLine(refusedValueText(r, ctx.language()));
            ctx.print(text + "\n");
            list.push_back({{"channel", channelPlace(r.place.group, r.place.channel)},
                            {"text", text},
                            {"reason", oneLine(r.reason)}});
        }
        answer["rejected"] = std::move(list);
    }
    ctx.answer(std::move(answer));
    return kExitOk;
}

// The selection's syntax and every FIELD=VALUE are checked before the file is opened, so bad
// arguments end with a usage line before any document is loaded.
int cmdSet(Context& ctx) {
    const Language language = ctx.language();
    const std::string& selectionText = ctx.args[1];
    // Resolving against an empty RadioDocument checks only that the selection text parses, since
    // no channels exist yet.
    if (!resolveSelection(selectionText, RadioDocument{})) return ctx.usage(selectionRefusal(selectionText, language));
    SelectionSettings settings;
    for (std::size_t i = 2; i < ctx.args.size(); ++i)
        if (const std::string why = addSetting(ctx.args[i], settings, language); !why.empty()) return ctx.usage(why);
    if (const int rc = ctx.openDocument(ctx.argPath(0))) return rc;

    Session& s = ctx.session;
    // The same text already resolved once, so the result is dereferenced without a check.
    const ChannelSelection selection = *resolveSelection(selectionText, s.ws.doc);
    std::vector<RefusedValue> refused = setForSelection(s.ws, selection.channels, settings, language).refused;
    // Selected channels that do not exist are added to the refused values, so they too appear
    // under "rejected".
    for (const RefusedValue& r : missingChannels(selection, language)) refused.push_back(r);
    return saveAndAnswer(ctx, refused);
}

int cmdSort(Context& ctx) {
    std::vector<int> groups;
    for (std::size_t i = 1; i < ctx.args.size(); ++i) {
        const std::string& g = ctx.args[i];
        // Clearing bit 0x20 upper-cases an ASCII letter: "c" (0x63) becomes 'C' (0x43), group
        // index 2; any argument longer than one character becomes '?' and is refused.
        const char letter = g.size() == 1 ? static_cast<char>(g[0] & ~0x20) : '?';
        if (letter < 'A' || letter > 'F') return ctx.usage(fillCaption(kNoGroup, ctx.language(), {g}));
        groups.push_back(letter - 'A');
    }
    // When no group is named, every group from 0 to kGroupCount-1 is sorted.
    if (groups.empty())
        for (int g = 0; g < kGroupCount; ++g) groups.push_back(g);
    if (const int rc = ctx.openDocument(ctx.argPath(0))) return rc;

    for (int g : groups) {
        // A group letter named twice is sorted (and compacted) twice.
        sortByFrequency(ctx.session.ws, g);
        if (ctx.has("compact")) compactGroup(ctx.session.ws, g);
    }
    return saveAndAnswer(ctx, {});
}

int cmdLists(Context& ctx) {
    const Language language = ctx.language();
    Json lists = Json::array();
    for (const ReadyList& list : findReadyLists(ctx.session.paths.readyListsDir())) {
        ctx.print(list.name + "  " + list.description(language) + "\n");
        lists.push_back({{"name", list.name}, {"description", list.description(language)}, {"file", jsonPath(list.path)}});
    }
    ctx.answer(Json{{"lists", std::move(lists)}});
    return kExitOk;
}

constexpr OptionDef kSetOptions[] = {
    {"o,output", "OUT", {"Save to OUT instead of FILE.", "保存到 OUT 而不是 FILE。"}, OptionKind::Path, 0, 0, kOutput},
};
constexpr OptionDef kSortOptions[] = {
    {"compact", "", {"Then number the channels from 1 without gaps.", "然后从 1 起连续编号，不留空号。"}},
    {"o,output", "OUT", {"Save to OUT instead of FILE.", "保存到 OUT 而不是 FILE。"}, OptionKind::Path, 0, 0, kOutput},
};

} // namespace

// The --list text is dereferenced unchecked; on success it sets source to the list's path and csv
// to at most limit bytes read from it.
int readReadyList(Context& ctx, std::size_t limit, std::string& csv, std::filesystem::path& source) {
    const std::string name = *ctx.text("list");
    const std::filesystem::path folder = ctx.session.paths.readyListsDir();
    const auto list = findReadyList(folder, name);
    if (!list) {
        std::string known;
        // The usage line names every known list joined by commas: lists "a" and "b" give "a, b".
        for (const ReadyList& l : findReadyLists(folder)) known += (known.empty() ? "" : ", ") + l.name;
        return ctx.usage(fillCaption(kNoList, ctx.language(), {name, known}));
    }
    source = list->path;
    auto bytes = ctx.readInput(source, limit);
    if (!bytes) return kExitFileError;
    csv = std::move(*bytes);
    return kExitOk;
}

// The minimum of 3 arguments means FILE, SELECTION and at least one FIELD=VALUE are required.
constinit const CommandDef kSetCommand{
    "set", "FILE SELECTION FIELD=VALUE... [-o OUT]",
    {"Sets fields on the selected channels (A, A1-20, A1,A5,B3 or all): Busy .. Rb, Skip or Tx (rx, rx-0.1, MHz).",
     "设置所选信道（A、A1-20、A1,A5,B3 或 all）的字段：Busy .. Rb、Skip 或 Tx（rx、rx-0.1、MHz）。"},
    kSetOptions, 3, -1, cmdSet, kEditedFile};

constinit const CommandDef kSortCommand{
    "sort", "FILE [GROUP...] [--compact] [-o OUT]",
    {"Numbers the channels of the groups (all when none is named) by receive, then transmit frequency.",
     "按接收频率、再按发射频率为各组（未指定时为全部组）的信道编号。"},
    kSortOptions, 1, -1, cmdSort, kEditedFile};

constinit const CommandDef kListsCommand{
    "lists", "",
    {"The ready-made channel lists, one NAME  DESCRIPTION line each.", "现成信道表，每行一个：名称  说明。"},
    {}, 0, 0, cmdLists};

} // namespace zt::cli
