// What the page edits in the document: the channel grid, the option
// features, the local information and channel lists (CSV). Every change
// goes through the core's rules and is one step of undo.
#include "base/text_parsing.h"
#include "channels/channel_captions.h"
#include "channels/channel_changes.h"
#include "channels/channel_csv.h"
#include "channels/channel_store.h"
#include "channels/channel_list_import.h"
#include "channels/ready_lists.h"
#include "base/file_io.h"
#include "document/band_table.h"
#include "document/document_defaults.h"
#include "document/stored_frequency.h"
#include "settings/local_information.h"
#include "settings/option_settings.h"
#include "web/page_captions.h"
#include "web/web_session.h"

#include <algorithm>

namespace zt::web {

// --- channels -----------------------------------------------------------------------

void WebSession::setGroup(int group) {
    // A group outside 0 to kGroupCount - 1 is ignored, so the document and its history stay as
    // they were.
    if (group < 0 || group >= kGroupCount) return;
    // The range check above keeps the value small enough for the document's 16-bit field.
    m_session.ws.doc.CurrentGroup = static_cast<std::int16_t>(group);
    // The group shown is no step of undo.
    m_session.history.absorb(m_session.ws);
}

// The texts are indexed by field code minus one, because field codes start at 1. A channel that
// doesn't exist yields kFieldScan empty texts, so the grid shows a blank row.
std::vector<std::string> WebSession::row(int n) {
    std::vector<std::string> texts(kFieldScan, std::string());
    const ChannelRecord* c = findChannel(m_session.ws.doc, group(), n);
    if (!c) return texts;
    const Language l = language();
    const Band& band = m_session.ws.band;
    // The lambda strips leading and trailing spaces, so "  145.500 " becomes "145.500". An
    // all-space text becomes empty: the first erase removes everything, and find_last_not_of then
    // gives npos, whose + 1 is 0.
    auto trimmed = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    // The stored frequency text is converted for the workspace's band and then trimmed, so the
    // cell holds no padding.
    texts[kFieldRxFrequency - 1] = trimmed(storedToFrequency(c->RxFrequency.text(), band, prompter()));
    texts[kFieldTxFrequency - 1] = trimmed(storedToFrequency(c->TxFrequency.text(), band, prompter()));
    // channelSwitch reads from a copy, so nothing it does can alter the stored record.
    ChannelRecord switches = *c;
    // Each switch field from kFieldBusy through kFieldRb shows the Off caption for 0 and the On
    // caption for any other value, in the page's language.
    for (int code = kFieldBusy; code <= kFieldRb; ++code)
        texts[code - 1] = (channelSwitch(switches, code) == 0 ? kSwitchOffCaption : kSwitchOnCaption).pick(l);
    // Scan has its own pair of captions, Del for 0 and Add otherwise, and is left out of the
    // switch loop above.
    texts[kFieldScan - 1] = (c->Scan == 0 ? kScanDelCaption : kScanAddCaption).pick(l);
    return texts;
}

bool WebSession::store(int n, int code, const std::string& value) {
    // Field codes outside kFieldRxFrequency to kFieldScan, and channels outside 1 to
    // kChannelsPerGroup, are refused before anything is copied.
    if (code < kFieldRxFrequency || code > kFieldScan || n < 1 || n > kChannelsPerGroup) return false;
    Workspace& ws = m_session.ws;
    const int g = group();
    // This whole-document copy is what the result is compared with at the end.
    const RadioDocument before = ws.doc;
    if (code == kFieldRxFrequency || code == kFieldTxFrequency) {
        // The typed frequency gets the same space trimming that row() applies.
        std::string typed = value;
        typed.erase(0, typed.find_first_not_of(' '));
        typed.erase(typed.find_last_not_of(' ') + 1);
        // The kFieldTxFrequency code selects the transmit frequency; kFieldRxFrequency selects
        // receive.
        setChannelFrequency(ws, prompter(), n, code == kFieldTxFrequency, FrequencyEntry::parse(typed));
    } else {
        // A switch as the grid's list has it: 0 Disable / Del, 1 Enable / Add.
        if (!findChannel(ws.doc, g, n) || (value != "0" && value != "1")) return false;
        // Only "1" and "0" reach this point, and they map to 1 and 0.
        setChannelField(ws, prompter(), n, code, value == "1" ? 1 : 0);
    }
    // A store that leaves the document equal to the copy, such as the same value typed again,
    // returns false. The && short-circuits, so no undo step is recorded in that case.
    return !(ws.doc == before) && m_session.history.record(ws, channelFieldChange(g, n, code));
}

// The workspace's band is given as an index into kBandTexts.
int WebSession::band() const { return m_session.ws.band.index(); }

// The band texts are copied into a vector in kBandTexts order, so a position in the list is the
// index that changeBand takes.
std::vector<std::string> WebSession::bandTexts() const { return {kBandTexts.begin(), kBandTexts.end()}; }

bool WebSession::changeBand(int index) {
    // An out-of-range index, or the band already in use, is refused, so choosing the current band
    // again never rebuilds the document.
    if (index < 0 || index >= static_cast<int>(kBandTexts.size()) || index == band()) return false;
    Workspace& ws = m_session.ws;
    ws.band = bandOfIndex(index);
    // The new band's defaults are written into the document before the snapshot is taken. The
    // template is then loaded over the workspace, so the snapshot holds the defaults without the
    // template.
    applyNewDocumentDefaults(ws.doc, ws.band, todayAsSerial());
    ws.snapshot = ws.doc;
    loadNewDocumentTemplate(ws, m_session.paths, todayAsSerial());
    // The rebuilt document gets no file name, and the whole change is one undo step of
    // ChangeScope::WholeDocument.
    ws.makeUntitled();
    return m_session.history.record(ws, pageChangeName(PageCaption::BandChange), ChangeScope::WholeDocument);
}

// These are the channel numbers held in the current group's used slots, 1 through
// GroupChannelCount[g]. They are sorted ascending, so slots holding 7, 2 and 5 give [2, 5, 7].
std::vector<int> WebSession::emergencyChoices() const {
    const RadioDocument& doc = m_session.ws.doc;
    const int g = doc.CurrentGroup;
    std::vector<int> numbers;
    for (int s = 1; s <= doc.GroupChannelCount[static_cast<std::size_t>(g)]; ++s)
        numbers.push_back(doc.slot(g, s).ChannelNumber);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

int WebSession::emergencyChannel() const {
    const RadioDocument& doc = m_session.ws.doc;
    const int g = doc.CurrentGroup;
    // The stored emergency value is one below the reference that resolveChannelRef takes, so a
    // stored 0 is passed as 1.
    return resolveChannelRef(doc, g, doc.OptionSettings.EmergencyChannel[static_cast<std::size_t>(g)] + 1);
}

bool WebSession::setEmergencyChannel(int channel) {
    const int g = group();
    // A channel that isn't present in the current group is refused without touching the document.
    if (!findChannel(m_session.ws.doc, g, channel)) return false;
    // The call is qualified with zt:: because the unqualified name would find this member
    // function.
    zt::setEmergencyChannel(m_session.ws.doc, g, channel);
    return m_session.history.record(m_session.ws, emergencyChannelChange(g));
}

bool WebSession::undo() { return m_session.history.undo(m_session.ws); }
bool WebSession::redo() { return m_session.history.redo(m_session.ws); }

// The menu text is the Undo or Redo caption followed by the name of the step. When there is no
// step, the caption alone is returned.
std::string WebSession::undoText(bool redo) const {
    const ChangeName* step = redo ? m_session.history.redoName() : m_session.history.undoName();
    const std::string item = pageText(redo ? PageCaption::Redo : PageCaption::Undo, language());
    return step ? item + " " + step->pick(language()) : item;
}

// --- option features -----------------------------------------------------------------------

std::vector<WebSession::OptionControl> WebSession::options() {
    const Language l = language();
    RadioDocument& doc = m_session.ws.doc;
    std::vector<OptionControl> controls;
    // List controls come first, each with its entries and the index now shown. Check controls
    // follow with no entries and a value of 1 or 0.
    for (int id : kOptionListDisplayOrder)
        controls.push_back({false, id, optionListCaption(id, l), optionListEntries(id, l), shownIndex(id, doc)});
    for (int id : kOptionCheckDisplayOrder)
        controls.push_back({true, id, optionCheckCaption(id, l), {}, showCheck(id, doc) ? 1 : 0});
    return controls;
}

bool WebSession::storeOption(bool check, int id, int value) {
    RadioDocument& doc = m_session.ws.doc;
    ChangeName name;
    if (check) {
        // An id of the wrong kind is refused, so a list id sent as a check changes nothing.
        if (!isOptionCheck(id)) return false;
        storeCheck(id, value != 0, doc);
        // The step is named in both languages, so its undo text can be given in either one.
        name = {optionCheckCaption(id, Language::English), optionCheckCaption(id, Language::Chinese)};
    } else {
        if (!isOptionList(id)) return false;
        storeList(id, value, doc);
        name = {optionListCaption(id, Language::English), optionListCaption(id, Language::Chinese)};
    }
    return m_session.history.record(m_session.ws, name);
}

// --- channel lists (CSV) -------------------------------------------------------------------

std::string WebSession::exportCsv() { return exportChannelsCsv(m_session.ws.doc, m_session.ws.band, prompter()); }

// The last extension of the document's name is replaced with .csv, so "radio.img" gives
// "radio.csv" and "a.b.img" gives "a.b.csv". A name whose only dot is at position 0, such as
// ".img", keeps it and gives ".img.csv".
std::string WebSession::csvName() const {
    std::string name = fileName();
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name + ".csv";
}

bool WebSession::importCsv(const std::string& csv, int group) {
    // An out-of-range group falls back to the current group, whereas importReadyList refuses such
    // a group.
    if (group < 0 || group >= kGroupCount) group = this->group();
    return importChannelList(csv, m_session.ws, m_session.history, group, language(), prompter());
}

bool WebSession::isChannelList(const std::string& csv) const {
    return zt::isChannelList(csv, m_session.ws, language());
}

// The group is passed to the core unchecked.
std::string WebSession::importReplaces(const std::string& csv, int group) const {
    return zt::importReplaces(csv, m_session.ws, group, language());
}

std::vector<std::pair<std::string, std::string>> WebSession::readyLists() const {
    std::vector<std::pair<std::string, std::string>> out;
    // Each ready list found in the directory gives its name and its description in the page's
    // language.
    for (const ReadyList& list : findReadyLists(m_session.paths.readyListsDir()))
        out.emplace_back(list.name, list.description(language()));
    return out;
}

bool WebSession::importReadyList(int index, int group) {
    // The directory is scanned again on each call, so the index counts into the lists as found
    // now.
    const std::vector<ReadyList> lists = findReadyLists(m_session.paths.readyListsDir());
    if (index < 0 || index >= static_cast<int>(lists.size()) || group < 0 || group >= kGroupCount) return false;
    // The file is read with a limit of 1024 * 1024 bytes.
    const FileRead file = readRegularFile(lists[static_cast<std::size_t>(index)].path, 1024 * 1024);
    if (!file.status) {
        // A failed read is reported with the list's path and the read status, and no import is
        // attempted.
        prompter().tell(MessageId::FileError, Icon::None,
                        fileErrorArgs(FileAction::Read, lists[static_cast<std::size_t>(index)].path, file.status));
        return false;
    }
    return importChannelList(file.bytes, m_session.ws, m_session.history, group, language(), prompter());
}

// --- local information -----------------------------------------------------------------

std::string WebSession::localLine(int line) const {
    const LocalInformation& info = m_session.ws.doc.LocalInformation;
    // A line number of 2 selects Line2; any other number selects Line1.
    return bytesAsUtf8(shownLocalLine(line == 2 ? info.Line2 : info.Line1));
}

bool WebSession::setLocalLine(int line, const std::string& typed) {
    if (line != 1 && line != 2) return false;
    // What the radio can show is kept; every other character (a whole UTF-8
    // sequence) is named once.
    std::string kept;
    std::string refused;
    for (std::size_t i = 0; i < typed.size();) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        // The UTF-8 length comes from the lead byte. A byte below 0x80 is 1 byte, 0xC0 and up is
        // 2, 0xE0 and up is 3, and 0xF0 and up is 4. A stray continuation byte, 0x80 to 0xBF,
        // counts as 1, so "é" (lead 0xC3) is taken as 2 bytes.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off at the end of the text is shortened to the bytes that remain.
        length = std::min(length, typed.size() - i);
        // Only single bytes that isLocalLineChar accepts are kept, so every multi-byte character
        // is refused.
        if (length == 1 && isLocalLineChar(lead)) kept += typed[i];
        else if (refused.find(typed.substr(i, length)) == std::string::npos) refused += typed.substr(i, length);
        i += length;
    }
    // The warning is given even when the kept text then turns out unchanged and nothing is stored.
    if (!refused.empty()) prompter().tell(MessageId::LocalLineRefused, Icon::Warning, {refused});
    LocalInformation& info = m_session.ws.doc.LocalInformation;
    // This is a reference to the stored field, so storeLocalLine writes straight into the
    // document.
    FixedText<kLocalLineLength>& stored = line == 2 ? info.Line2 : info.Line1;
    // A line left as it was shown keeps its stored bytes.
    if (kept == shownLocalLine(stored)) return false;
    storeLocalLine(stored, kept);
    const ChangeName name = pageChangeName(PageCaption::LocalInformation);
    const std::string number = " " + std::to_string(line);
    // The step name carries the line number in both languages, for example the caption followed by
    // " 2".
    return m_session.history.record(m_session.ws, {name.en + number, name.zh + number});
}

} // namespace zt::web
