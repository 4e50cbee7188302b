// What JavaScript sees of the core: one long-lived session (the document and
// the transfer machine) and a few functions. Everything else crosses as
// strings, plain objects and copies of bytes, so the page holds no other C++
// object and never has to delete one.
//
//   const core = new Module.WebSession('/zt', 1);
//   core.start(1, 1, 0, 0, 0, false);        // read all, port open
//   for (const a of core.takeActions()) ...  // {type: 'ask', text, answers, captions}
//   core.answer(0);                          // OK
#include "channels/channel_captions.h"
#include "channels/channel_list_import.h"
#include "channels/channel_store.h"
#include "channels/channel_window_captions.h"
#include "compare/compare_captions.h"
#include "history/history_rows.h"
#include "link/progress_captions.h"
#include "settings/embedded_message.h"
#include "web/page_captions.h"
#include "web/web_session.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <utility>

using emscripten::val;

namespace zt::web {
namespace {

/// The page's captions by the names the page uses.
constexpr std::array<std::pair<PageCaption, const char*>, static_cast<std::size_t>(PageCaption::Count_)> kNames = {{
    {PageCaption::MenuFile, "menuFile"},
    {PageCaption::New, "new"},
    {PageCaption::Open, "open"},
    {PageCaption::Save, "save"},
    {PageCaption::SaveAs, "saveAs"},
    {PageCaption::CompareWithFile, "compareWithFile"},
    {PageCaption::MenuBand, "menuBand"},
    {PageCaption::CheckRadioBand, "checkRadioBand"},
    {PageCaption::MenuEdit, "menuEdit"},
    {PageCaption::ChannelInformation, "channelInformation"},
    {PageCaption::OptionFeatures, "optionFeatures"},
    {PageCaption::LocalInformation, "localInformation"},
    {PageCaption::EmbeddedMessage, "embeddedMessage"},
    {PageCaption::Undo, "undo"},
    {PageCaption::Redo, "redo"},
    {PageCaption::MenuProgram, "menuProgram"},
    {PageCaption::ReadFromRadio, "readFromRadio"},
    {PageCaption::WriteToRadio, "writeToRadio"},
    {PageCaption::CompareWithRadio, "compareWithRadio"},
    {PageCaption::VerifyAfterWrite, "verifyAfterWrite"},
    {PageCaption::MenuSetup, "menuSetup"},
    {PageCaption::CommunicationPort, "communicationPort"},
    {PageCaption::LanguageSetup, "languageSetup"},
    {PageCaption::FileNameLabel, "fileName"},
    {PageCaption::Modified, "modified"},
    {PageCaption::ModifiedTip, "modifiedTip"},
    {PageCaption::CableLabel, "cable"},
    {PageCaption::CableStandard, "cableStandard"},
    {PageCaption::CableDtrOff, "cableDtrOff"},
    {PageCaption::CableRtsOff, "cableRtsOff"},
    {PageCaption::CableBothOff, "cableBothOff"},
    {PageCaption::ReadCancelled, "readCancelled"},
    {PageCaption::CompareCancelled, "compareCancelled"},
    {PageCaption::WriteCancelled, "writeCancelled"},
    {PageCaption::BandCheckCancelled, "bandCheckCancelled"},
    {PageCaption::InformationCancelled, "informationCancelled"},
    {PageCaption::ImportChannels, "importChannels"},
    {PageCaption::ImportFromFile, "importFromFile"},
    {PageCaption::ImportReadyList, "importReadyList"},
    {PageCaption::ExportChannels, "exportChannels"},
    {PageCaption::BandChange, "bandChange"},
    {PageCaption::OpenHistoryEntry, "openHistoryEntry"},
    {PageCaption::History, "history"},
    {PageCaption::ExportHistory, "exportHistory"},
    {PageCaption::ImportHistory, "importHistory"},
    {PageCaption::HistoryImported, "historyImported"},
    {PageCaption::NotAHistory, "notAHistory"},
    {PageCaption::AllEntries, "allEntries"},
    {PageCaption::StopBitsLabel, "stopBits"},
    {PageCaption::Group, "group"},
    {PageCaption::NoWebSerial, "noWebSerial"},
    {PageCaption::ChoosePort, "choosePort"},
    {PageCaption::ForgetPort, "forgetPort"},
    {PageCaption::PortChosen, "portChosen"},
    {PageCaption::NoPortChosen, "noPortChosen"},
    {PageCaption::FileRefused, "fileRefused"},
    {PageCaption::LeaveDuringWrite, "leaveDuringWrite"},
    {PageCaption::Language, "language"},
    {PageCaption::CellChannel, "cellChannel"},
    {PageCaption::CellSeparator, "cellSeparator"},
    {PageCaption::LocalLine1, "localLine1"},
    {PageCaption::LocalLine2, "localLine2"},
    {PageCaption::LocalLineLimit, "localLineLimit"},
    {PageCaption::OptionFeaturesTitle, "optionFeaturesTitle"},
    {PageCaption::RowCommands, "rowCommands"},
}};

Language languageOf(int language) { return language == 2 ? Language::Chinese : Language::English; }

val bytesOf(const std::uint8_t* data, std::size_t size) {
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(size, data));
}

val bytesOf(const std::string& bytes) {
    if (bytes.empty()) return val::null();
    return bytesOf(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

template <class T> val listOf(const std::vector<T>& items) {
    val list = val::array();
    for (const T& item : items) list.call<void>("push", item);
    return list;
}

template <class T> std::vector<T> vectorOf(const val& list) {
    return list.isArray() ? emscripten::vecFromJSArray<T>(list) : std::vector<T>{};
}

val promptOf(const ShownPrompt& p) {
    val o = val::object();
    o.set("text", p.text);
    o.set("icon", p.icon);
    o.set("answers", listOf(p.answers));
    o.set("captions", listOf(p.captions));
    o.set("byDefault", p.byDefault);
    return o;
}

const char* typeName(WebAction::Type t) {
    switch (t) {
    case WebAction::Type::Send: return "send";
    case WebAction::Type::StartTimer: return "startTimer";
    case WebAction::Type::StopTimer: return "stopTimer";
    case WebAction::Type::Ask: return "ask";
    case WebAction::Type::Running: return "running";
    case WebAction::Type::Progress: return "progress";
    case WebAction::Type::Verifying: return "verifying";
    case WebAction::Type::Ending: return "ending";
    case WebAction::Type::ClosePort: return "closePort";
    case WebAction::Type::DocumentChanged: return "documentChanged";
    case WebAction::Type::Keep: return "keep";
    case WebAction::Type::Finished: return "finished";
    }
    return "";
}

val comparisonOf(const WebSession::Comparison& c) {
    if (!c.made) return val::null();
    val o = val::object();
    o.set("title", c.title);
    o.set("otherColumn", c.otherColumn);
    o.set("counts", c.counts);
    val sections = val::array();
    for (const auto& section : c.sections) {
        val one = val::object();
        one.set("title", section.title);
        val rows = val::array();
        for (const auto& row : section.rows) rows.call<void>("push", listOf(row));
        one.set("rows", rows);
        sections.call<void>("push", one);
    }
    o.set("sections", sections);
    return o;
}

val rowsOf(const std::vector<WebSession::HistoryRow>& rows) {
    val list = val::array();
    for (const auto& row : rows) {
        val o = val::object();
        o.set("serial", row.serial);
        o.set("cells", listOf(row.cells));
        o.set("halfWritten", row.halfWritten);
        list.call<void>("push", o);
    }
    return list;
}

/// The session as JavaScript calls it: bytes in as Uint8Array (or a
/// string of bytes), out as a new Uint8Array; lists as arrays.
class Bridge {
public:
    Bridge(const std::string& root, int language) : m_s(root, languageOf(language)) {}

    int language() const { return static_cast<int>(m_s.language()); }
    void setLanguage(int language) { m_s.setLanguage(languageOf(language)); }

    void newDocument() { m_s.newDocument(); }
    bool open(const std::string& bytes, const std::string& name) { return m_s.open(bytes, name); }
    val save(const std::string& name) { return bytesOf(m_s.save(name)); }
    void saved() { m_s.saved(); }
    std::string fileName() const { return m_s.fileName(); }
    bool untitled() const { return m_s.untitled(); }
    bool modified() const { return m_s.modified(); }
    std::string title() const { return m_s.title(); }

    int group() const { return m_s.group(); }
    void setGroup(int g) { m_s.setGroup(g); }
    val row(int n) { return listOf(m_s.row(n)); }
    bool store(int n, int code, const std::string& value) { return m_s.store(n, code, value); }
    int band() const { return m_s.band(); }
    val bandTexts() const { return listOf(m_s.bandTexts()); }
    bool changeBand(int index) { return m_s.changeBand(index); }
    val emergencyChoices() const { return listOf(m_s.emergencyChoices()); }
    int emergencyChannel() const { return m_s.emergencyChannel(); }
    bool setEmergencyChannel(int channel) { return m_s.setEmergencyChannel(channel); }

    std::string copyRows(const val& channels) { return m_s.copyRows(vectorOf<int>(channels)); }
    val paste(const std::string& text, int first, bool replaceAgreed) {
        const WebSession::PasteOutcome r = m_s.paste(text, first, replaceAgreed);
        val o = val::object();
        o.set("question", r.asked ? promptOf(r.question) : val::null());
        o.set("pasted", listOf(r.pasted));
        return o;
    }
    bool deleteRows(const val& channels) { return m_s.deleteRows(vectorOf<int>(channels)); }
    bool setForSelection(const val& channels, const val& switches, bool transmit, int choice, const std::string& typed) {
        return m_s.setForSelection(vectorOf<int>(channels), vectorOf<int>(switches), transmit, choice, typed);
    }
    bool fillDown(int code, const val& channels) { return m_s.fillDown(code, vectorOf<int>(channels)); }
    bool sortByFrequency(const val& channels) { return m_s.sortByFrequency(vectorOf<int>(channels)); }
    bool compact() { return m_s.compact(); }
    bool insertChannel(int channel) { return m_s.insertChannel(channel); }
    bool deleteAndShiftUp(const val& channels) { return m_s.deleteAndShiftUp(vectorOf<int>(channels)); }
    val find(const std::string& typed, int group, int channel, int column, bool backwards) const {
        const WebSession::Place p = m_s.find(typed, {group, channel, column}, backwards);
        if (p.group < 0) return val::null();
        val o = val::object();
        o.set("group", p.group);
        o.set("channel", p.channel);
        o.set("column", p.column);
        return o;
    }

    bool undo() { return m_s.undo(); }
    bool redo() { return m_s.redo(); }
    bool canUndo() const { return m_s.canUndo(); }
    bool canRedo() const { return m_s.canRedo(); }
    std::string undoText(bool redo) const { return m_s.undoText(redo); }

    val compareWith(const std::string& bytes, const std::string& name) { return comparisonOf(m_s.compareWith(bytes, name)); }
    val radioComparison(const std::string& kept) { return comparisonOf(m_s.radioComparison(kept)); }

    val historyView(const val& entries) const {
        const WebSession::HistoryView v = m_s.historyView(vectorOf<std::string>(entries));
        val o = val::object();
        o.set("radios", rowsOf(v.radios));
        o.set("entries", rowsOf(v.entries));
        return o;
    }
    val historyImage(const std::string& entry) const { return bytesOf(m_s.historyImage(entry)); }
    std::string abandonedEntry(const std::string& entry) const { return m_s.abandonedEntry(entry); }
    val historyFileEntries(const std::string& text) const {
        const auto entries = m_s.historyFileEntries(text);
        return entries ? listOf(*entries) : val::null();
    }
    bool openHistoryImage(const std::string& image) { return m_s.openHistoryImage(image); }
    val otherRadioQuestion(bool writing, const std::string& entry, const std::string& cableSerial) const {
        const auto q = m_s.otherRadioQuestion(writing, entry, cableSerial);
        return q ? promptOf(*q) : val::null();
    }
    std::string informationSerial() const { return m_s.informationSerial(); }

    val options() {
        val list = val::array();
        for (const WebSession::OptionControl& c : m_s.options()) {
            val o = val::object();
            o.set("check", c.check);
            o.set("id", c.id);
            o.set("caption", c.caption);
            o.set("entries", listOf(c.entries));
            o.set("shown", c.shown);
            list.call<void>("push", o);
        }
        return list;
    }
    bool storeOption(bool check, int id, int value) { return m_s.storeOption(check, id, value); }
    std::string exportCsv() { return m_s.exportCsv(); }
    bool importCsv(const std::string& csv, int group) { return m_s.importCsv(csv, group); }
    bool isChannelList(const std::string& csv) const { return m_s.isChannelList(csv); }
    std::string importReplaces(const std::string& csv, int group) const { return m_s.importReplaces(csv, group); }
    val readyLists() const {
        val list = val::array();
        for (const auto& [name, description] : m_s.readyLists()) {
            val o = val::object();
            o.set("name", name);
            o.set("description", description);
            list.call<void>("push", o);
        }
        return list;
    }
    bool importReadyList(int index, int group) { return m_s.importReadyList(index, group); }
    std::string csvName() const { return m_s.csvName(); }
    std::string localLine(int line) const { return m_s.localLine(line); }
    bool setLocalLine(int line, const std::string& typed) { return m_s.setLocalLine(line, typed); }

    bool start(int kind, int stopBits, int handshaking, int cable, int portProblem, bool verify) {
        return m_s.start(kind, LineChoice{stopBits, handshaking, cable}, static_cast<PortProblem>(portProblem), verify);
    }
    void received(const std::string& bytes) { m_s.received(std::vector<std::uint8_t>(bytes.begin(), bytes.end())); }
    void timedOut() { m_s.timedOut(); }
    void answer(int a) { m_s.answer(a); }
    void cancel() { m_s.cancel(); }
    void lineLost() { m_s.lineLost(); }
    bool busy() const { return m_s.busy(); }
    int kind() const { return m_s.kind(); }

    val takeActions() {
        val list = val::array();
        for (const WebAction& a : m_s.takeActions()) {
            val o = a.type == WebAction::Type::Ask ? promptOf(a.prompt) : val::object();
            o.set("type", std::string(typeName(a.type)));
            o.set("number", a.number);
            if (a.type == WebAction::Type::Send) o.set("bytes", bytesOf(a.bytes.data(), a.bytes.size()));
            if (a.type == WebAction::Type::Keep) o.set("entry", a.text);
            list.call<void>("push", o);
        }
        return list;
    }
    val takeNotices() {
        val list = val::array();
        for (const ShownPrompt& p : m_s.takeNotices()) list.call<void>("push", promptOf(p));
        return list;
    }
    val result() const {
        const link::TransferResult& r = m_s.lastResult();
        val o = val::object();
        o.set("kind", static_cast<int>(r.kind));
        o.set("outcome", static_cast<int>(r.outcome));
        o.set("verified", r.verified);
        o.set("cancelled", r.cancelled);
        o.set("lineLost", r.lineLost);
        o.set("documentReplaced", r.documentReplaced);
        o.set("verifyMismatchAddress", r.verifyMismatchAddress);
        return o;
    }
    /// One of the page's own questions (PagePrompt), with its value.
    val question(int which, const std::string& value) const {
        return promptOf(m_s.pagePrompt(static_cast<PagePrompt>(which), value));
    }
    val message(const std::string& text, bool warning) const { return promptOf(m_s.message(text, warning)); }
    val information() const {
        val list = val::array();
        for (const auto& [caption, value] : m_s.information()) {
            val pair = val::array();
            pair.call<void>("push", caption);
            pair.call<void>("push", value);
            list.call<void>("push", pair);
        }
        return list;
    }

private:
    WebSession m_s;
};

std::string shown(const Caption& caption, Language l) { return withoutMnemonic(caption.pick(l)); }

template <std::size_t N> val shownList(const std::array<Caption, N>& captions, Language l) {
    val list = val::array();
    for (const Caption& c : captions) list.call<void>("push", shown(c, l));
    return list;
}

/// Every caption the page shows, by name, in `language`: the page's own
/// and those of the core's windows (channels, comparison, history).
val captions(int language) {
    const Language l = languageOf(language);
    val o = val::object();
    for (const auto& [id, name] : kNames) o.set(name, pageText(id, l));
    o.set("ok", answerCaption(Answer::Ok, l));
    o.set("cancel", answerCaption(Answer::Cancel, l));
    o.set("close", shown(buttonCaption(ButtonCaption::Close), l));
    o.set("title", std::string("ZT_640HN"));
    o.set("embeddedTitle", rmgCaption(RmgCaptionId::Title, l));
    o.set("readProgress", shown(link::kReadProgressTitle, l));
    o.set("writeProgress", shown(link::kWriteProgressTitle, l));
    o.set("progressLabel", shown(link::kProgressLabel, l));

    // the channel window
    val headers = val::array();
    val fields = val::array();
    headers.call<void>("push", std::string(kChannelNumberHeader.pick(l)));
    for (int code = kFieldRxFrequency; code <= kFieldScan; ++code) {
        headers.call<void>("push", std::string(code == kFieldTxFrequency ? kTxFrequencyHeader.pick(l)
                                                                         : channelFieldCaption(code).pick(l)));
        fields.call<void>("push", std::string(channelFieldCaption(code).pick(l)));
    }
    o.set("columnHeaders", headers);
    o.set("fieldNames", fields);
    o.set("switchOff", std::string(kSwitchOffCaption.pick(l)));
    o.set("switchOn", std::string(kSwitchOnCaption.pick(l)));
    o.set("scanDel", std::string(kScanDelCaption.pick(l)));
    o.set("scanAdd", std::string(kScanAddCaption.pick(l)));
    o.set("emergencyChannel", std::string(kEmergencyChannelCaption.pick(l)));
    o.set("groupSelector", shown(kGroupSelectorLabel, l));
    o.set("bandSelector", shown(kBandSelectorLabel, l));
    o.set("gridName", shown(kChannelGridName, l));
    o.set("rowCommandNames", shownList(kRowCommandCaptions, l));
    o.set("setSelectionTitle", shown(kSetSelectionTitle, l));
    o.set("setSelectionHeading", shown(kSetSelectionHeading, l));
    o.set("setSelectionHeadingOne", shown(kSetSelectionHeadingOne, l));
    o.set("transmitChoices", shownList(kTransmitChoiceCaptions, l));
    o.set("findLabel", shown(kFindFrequencyLabel, l));
    o.set("findNext", shown(kFindNextButton, l));
    o.set("findNotFound", shown(kFindNotFound, l));
    o.set("findClose", shown(kFindCloseName, l));
    o.set("readyListTitle", shown(kReadyListTitle, l));
    o.set("readyListLabel", shown(kReadyListLabel, l));
    o.set("importGroupLabel", shown(kImportGroupLabel, l));
    o.set("listReplacesGroup", shown(kListReplacesGroup, l));
    o.set("importChannelsTitle", shown(kImportChannelsTitle, l));
    o.set("importFileLabel", shown(kImportFileLabel, l));

    // the comparison
    o.set("compareItem", shown(kCompareItemColumn, l));
    o.set("compareDocument", shown(kCompareDocumentColumn, l));
    o.set("differences", shown(kDifferencesName, l));

    // the history
    o.set("historyTitle", shown(history::kHistoryTitle, l));
    o.set("radiosName", shown(history::kRadiosName, l));
    o.set("halfWrittenNote", shown(history::kHalfWrittenNote, l));
    o.set("notIdentified", history::notIdentifiedText(l));
    o.set("entryActions", shownList(history::kEntryActionCaptions, l));
    val radioColumns = val::array();
    for (int c = 0; c < static_cast<int>(history::RadioColumn::Count_); ++c)
        radioColumns.call<void>("push", history::radioColumnTitle(static_cast<history::RadioColumn>(c), l));
    o.set("radioColumns", radioColumns);
    val entryColumns = val::array();
    for (int c = 0; c < static_cast<int>(history::EntryColumn::Count_); ++c)
        entryColumns.call<void>("push", history::entryColumnTitle(static_cast<history::EntryColumn>(c), l));
    o.set("entryColumns", entryColumns);
    return o;
}

/// What the page sets on the port for the line settings chosen.
val portOptionsOf(int stopBits, int handshaking, int cable) {
    const PortOptions p = portOptions(LineChoice{stopBits, handshaking, cable});
    val o = val::object();
    o.set("stopBits", p.stopBits);
    o.set("flowControl", std::string(p.hardwareFlowControl ? "hardware" : "none"));
    o.set("dtr", p.dtr);
    o.set("rts", p.rts);
    o.set("rtsByFlowControl", p.rtsByFlowControl);
    return o;
}

} // namespace
} // namespace zt::web

EMSCRIPTEN_BINDINGS(zt640hn) {
    using zt::web::Bridge;
    emscripten::class_<Bridge>("WebSession")
        .constructor<std::string, int>()
        .function("language", &Bridge::language)
        .function("setLanguage", &Bridge::setLanguage)
        .function("newDocument", &Bridge::newDocument)
        .function("open", &Bridge::open)
        .function("save", &Bridge::save)
        .function("saved", &Bridge::saved)
        .function("fileName", &Bridge::fileName)
        .function("untitled", &Bridge::untitled)
        .function("modified", &Bridge::modified)
        .function("title", &Bridge::title)
        .function("group", &Bridge::group)
        .function("setGroup", &Bridge::setGroup)
        .function("row", &Bridge::row)
        .function("store", &Bridge::store)
        .function("band", &Bridge::band)
        .function("bandTexts", &Bridge::bandTexts)
        .function("changeBand", &Bridge::changeBand)
        .function("emergencyChoices", &Bridge::emergencyChoices)
        .function("emergencyChannel", &Bridge::emergencyChannel)
        .function("setEmergencyChannel", &Bridge::setEmergencyChannel)
        .function("copyRows", &Bridge::copyRows)
        .function("paste", &Bridge::paste)
        .function("deleteRows", &Bridge::deleteRows)
        .function("setForSelection", &Bridge::setForSelection)
        .function("fillDown", &Bridge::fillDown)
        .function("sortByFrequency", &Bridge::sortByFrequency)
        .function("compact", &Bridge::compact)
        .function("insertChannel", &Bridge::insertChannel)
        .function("deleteAndShiftUp", &Bridge::deleteAndShiftUp)
        .function("find", &Bridge::find)
        .function("undo", &Bridge::undo)
        .function("redo", &Bridge::redo)
        .function("canUndo", &Bridge::canUndo)
        .function("canRedo", &Bridge::canRedo)
        .function("undoText", &Bridge::undoText)
        .function("compareWith", &Bridge::compareWith)
        .function("radioComparison", &Bridge::radioComparison)
        .function("historyView", &Bridge::historyView)
        .function("historyImage", &Bridge::historyImage)
        .function("abandonedEntry", &Bridge::abandonedEntry)
        .function("historyFileEntries", &Bridge::historyFileEntries)
        .function("openHistoryImage", &Bridge::openHistoryImage)
        .function("otherRadioQuestion", &Bridge::otherRadioQuestion)
        .function("informationSerial", &Bridge::informationSerial)
        .function("options", &Bridge::options)
        .function("storeOption", &Bridge::storeOption)
        .function("exportCsv", &Bridge::exportCsv)
        .function("importCsv", &Bridge::importCsv)
        .function("isChannelList", &Bridge::isChannelList)
        .function("importReplaces", &Bridge::importReplaces)
        .function("readyLists", &Bridge::readyLists)
        .function("importReadyList", &Bridge::importReadyList)
        .function("csvName", &Bridge::csvName)
        .function("localLine", &Bridge::localLine)
        .function("setLocalLine", &Bridge::setLocalLine)
        .function("start", &Bridge::start)
        .function("received", &Bridge::received)
        .function("timedOut", &Bridge::timedOut)
        .function("answer", &Bridge::answer)
        .function("cancel", &Bridge::cancel)
        .function("lineLost", &Bridge::lineLost)
        .function("busy", &Bridge::busy)
        .function("kind", &Bridge::kind)
        .function("takeActions", &Bridge::takeActions)
        .function("takeNotices", &Bridge::takeNotices)
        .function("result", &Bridge::result)
        .function("question", &Bridge::question)
        .function("message", &Bridge::message)
        .function("information", &Bridge::information);
    emscripten::function("captions", &zt::web::captions);
    emscripten::function("portOptions", &zt::web::portOptionsOf);
}
