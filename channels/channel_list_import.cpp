#include "channels/channel_list_import.h"

#include "base/prompter.h"
#include "channels/channel_changes.h"
#include "channels/channel_csv.h"
#include "channels/channel_window_captions.h"
#include "channels/csv_import_report.h"

namespace zt {
namespace {

/// A message of the text given, the same in both languages (it was made in
/// the language shown).
void tellText(Prompter& prompter, const std::string& text, Icon icon) {
    prompter.ask(Prompt{MessageId::Custom, icon, Buttons::Ok, {}, Caption{text.c_str(), text.c_str()}});
}

std::string groupLetter(int group) { return std::string(1, static_cast<char>('A' + group)); }

} // namespace

bool importChannelList(std::string_view csv, Workspace& ws, UndoHistory& history, int group, Language language,
                       Prompter& prompter) {
    const CsvImportResult r = importChannelsCsv(csv, ws, language, group);
    if (!r.usable) {
        tellText(prompter, std::string(kNotAList.pick(language)) + "\r\n" + r.error, Icon::Warning);
        return false;
    }
    // A list of one group shows that group.
    if (r.groupsRebuilt.size() == 1 && r.groupsRebuilt.front() != ws.doc.CurrentGroup) {
        ws.doc.CurrentGroup = static_cast<std::int16_t>(r.groupsRebuilt.front());
        ws.views.replaced();
    }
    const bool changed = history.record(ws, channelsImportedChange());
    // One message: the notes on the whole list, then every row left out or changed.
    std::string text = kChannelsImported.pick(language);
    for (const std::string& line : csvImportSummary(r, language)) text += "\r\n" + line;
    for (const std::string& line : csvLineReports(r.rejected, r.adjusted, language)) text += "\r\n" + line;
    for (int g : r.groupsKept) text += "\r\n" + fillCaption(kGroupKept, language, {groupLetter(g)});
    tellText(prompter, text, r.rejected.empty() && r.groupsKept.empty() ? Icon::Information : Icon::Warning);
    return changed;
}

bool isChannelList(std::string_view csv, const Workspace& ws, Language language) {
    Workspace trial = ws;
    return importChannelsCsv(csv, trial, language, ws.doc.CurrentGroup).usable;
}

std::string importReplaces(std::string_view csv, const Workspace& ws, int group, Language language) {
    Workspace trial = ws;
    const CsvImportResult r = importChannelsCsv(csv, trial, language, group);
    if (r.groupsRebuilt.empty()) return kListReplacesNothing.pick(language);
    if (r.groupsRebuilt.size() == 1)
        return fillCaption(kListReplacesGroup, language, {groupLetter(r.groupsRebuilt.front())});
    std::string groups;
    for (int g : r.groupsRebuilt) groups += (groups.empty() ? "" : language == Language::Chinese ? "、" : ", ") + groupLetter(g);
    return fillCaption(kListReplacesGroups, language, {groups});
}

} // namespace zt
