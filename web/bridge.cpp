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
#include "channels/channel_store.h"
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
    {PageCaption::ImportChannels, "importChannels"},
    {PageCaption::ExportChannels, "exportChannels"},
    {PageCaption::NotAList, "notAList"},
    {PageCaption::Imported, "imported"},
    {PageCaption::GroupKept, "groupKept"},
    {PageCaption::History, "history"},
    {PageCaption::HistoryTitle, "historyTitle"},
    {PageCaption::NotIdentified, "notIdentified"},
    {PageCaption::SerialColumn, "serialColumn"},
    {PageCaption::TimeColumn, "timeColumn"},
    {PageCaption::OperationColumn, "operationColumn"},
    {PageCaption::ResultColumn, "resultColumn"},
    {PageCaption::ProgressColumn, "progressColumn"},
    {PageCaption::PortColumn, "portColumn"},
    {PageCaption::FileColumn, "fileColumn"},
    {PageCaption::MessageColumn, "messageColumn"},
    {PageCaption::OpenAsDocument, "openAsDocument"},
    {PageCaption::CompareWithDocument, "compareWithDocument"},
    {PageCaption::WriteToRadioAction, "writeToRadioAction"},
    {PageCaption::ExportImage, "exportImage"},
    {PageCaption::ExportHistory, "exportHistory"},
    {PageCaption::OperationRead, "operationRead"},
    {PageCaption::OperationWrite, "operationWrite"},
    {PageCaption::OperationVerify, "operationVerify"},
    {PageCaption::OperationInfo, "operationInfo"},
    {PageCaption::OperationBand, "operationBand"},
    {PageCaption::OperationBench, "operationBench"},
    {PageCaption::ResultCompleted, "resultCompleted"},
    {PageCaption::ResultFailed, "resultFailed"},
    {PageCaption::ResultCancelled, "resultCancelled"},
    {PageCaption::ReadProgress, "readProgress"},
    {PageCaption::WriteProgress, "writeProgress"},
    {PageCaption::ProgressLabel, "progressLabel"},
    {PageCaption::Yes, "yes"},
    {PageCaption::No, "no"},
    {PageCaption::Retry, "retry"},
    {PageCaption::Close, "close"},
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
    {PageCaption::CompareWithFileTitle, "compareWithFileTitle"},
    {PageCaption::ReadCancelled, "readCancelled"},
    {PageCaption::WriteCancelled, "writeCancelled"},
    {PageCaption::BandCheckCancelled, "bandCheckCancelled"},
    {PageCaption::InformationCancelled, "informationCancelled"},
}};

Language languageOf(int language) { return language == 2 ? Language::Chinese : Language::English; }

val bytesOf(const std::uint8_t* data, std::size_t size) {
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(size, data));
}

val listOf(const std::vector<std::string>& texts) {
    val list = val::array();
    for (const std::string& t : texts) list.call<void>("push", t);
    return list;
}

val promptOf(const ShownPrompt& p) {
    val o = val::object();
    o.set("text", p.text);
    o.set("icon", p.icon);
    val answers = val::array();
    for (int a : p.answers) answers.call<void>("push", a);
    o.set("answers", answers);
    o.set("captions", listOf(p.captions));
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
    case WebAction::Type::Finished: return "finished";
    }
    return "";
}

/// The session as JavaScript calls it: bytes in as Uint8Array (or a
/// string of bytes), out as a new Uint8Array.
class Bridge {
public:
    Bridge(const std::string& root, int language) : m_s(root, languageOf(language)) {}

    int language() const { return static_cast<int>(m_s.language()); }
    void setLanguage(int language) { m_s.setLanguage(languageOf(language)); }

    void newDocument() { m_s.newDocument(); }
    bool open(const std::string& bytes, const std::string& name) { return m_s.open(bytes, name); }
    val save(const std::string& name) {
        const std::string bytes = m_s.save(name);
        if (bytes.empty()) return val::null();
        return bytesOf(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    void saved() { m_s.saved(); }
    std::string fileName() const { return m_s.fileName(); }
    bool untitled() const { return m_s.untitled(); }
    bool modified() const { return m_s.modified(); }
    std::string title() const { return m_s.title(); }

    int group() const { return m_s.group(); }
    void setGroup(int g) { m_s.setGroup(g); }
    val row(int n) { return listOf(m_s.row(n)); }
    bool store(int n, int code, const std::string& value) { return m_s.store(n, code, value); }
    bool undo() { return m_s.undo(); }
    bool redo() { return m_s.redo(); }
    bool canUndo() const { return m_s.canUndo(); }
    bool canRedo() const { return m_s.canRedo(); }
    std::string undoText(bool redo) const { return m_s.undoText(redo); }

    val compareWith(const std::string& bytes, const std::string& name) {
        const WebSession::Comparison c = m_s.compareWith(bytes, name);
        if (!c.made) return val::null();
        val o = val::object();
        o.set("counts", c.counts);
        val sections = val::array();
        for (const auto& [title, lines] : c.sections) {
            val section = val::object();
            section.set("title", title);
            section.set("lines", listOf(lines));
            sections.call<void>("push", section);
        }
        o.set("sections", sections);
        return o;
    }
    val takeHistory() { return listOf(m_s.takeHistory()); }
    val historyRow(const std::string& entry) const { return listOf(m_s.historyRow(entry)); }
    val historyImage(const std::string& entry) const {
        const std::string bytes = m_s.historyImage(entry);
        if (bytes.empty()) return val::null();
        return bytesOf(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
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
    bool importCsv(const std::string& csv) { return m_s.importCsv(csv); }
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

/// Every caption the page shows, by name, in `language`.
val captions(int language) {
    const Language l = languageOf(language);
    val o = val::object();
    for (const auto& [id, name] : kNames) o.set(name, pageText(id, l));
    o.set("ok", answerCaption(Answer::Ok, l));
    o.set("cancel", answerCaption(Answer::Cancel, l));
    o.set("title", std::string("ZT_640HN"));
    o.set("embeddedTitle", rmgCaption(RmgCaptionId::Title, l));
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
        .function("undo", &Bridge::undo)
        .function("redo", &Bridge::redo)
        .function("canUndo", &Bridge::canUndo)
        .function("canRedo", &Bridge::canRedo)
        .function("undoText", &Bridge::undoText)
        .function("compareWith", &Bridge::compareWith)
        .function("takeHistory", &Bridge::takeHistory)
        .function("historyRow", &Bridge::historyRow)
        .function("historyImage", &Bridge::historyImage)
        .function("options", &Bridge::options)
        .function("storeOption", &Bridge::storeOption)
        .function("exportCsv", &Bridge::exportCsv)
        .function("importCsv", &Bridge::importCsv)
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
        .function("information", &Bridge::information);
    emscripten::function("captions", &zt::web::captions);
    emscripten::function("portOptions", &zt::web::portOptionsOf);
}
