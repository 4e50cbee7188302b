// The commands on the channel grid's rows, as the desktop's grid has them:
// copy and paste as a channel list, delete, Set for Selection, Fill Down,
// Sort by Frequency, Compact, Insert Channel, Delete and Shift Up, and Find.
// Each change is one step of undo; what is refused is said among the notices
// in the desktop's words.
#include "channels/channel_changes.h"
#include "channels/channel_csv.h"
#include "channels/channel_find.h"
#include "channels/channel_store.h"
#include "channels/channel_window_captions.h"
#include "channels/csv_import_report.h"
#include "web/web_session.h"

#include <algorithm>

namespace zt::web {

void WebSession::tellText(const std::string& text, bool failure) {
    // The same text serves both languages, shown with a warning icon for a failure and an
    // information icon otherwise.
    prompter().ask(Prompt{MessageId::Custom, failure ? Icon::Warning : Icon::Information, Buttons::Ok, {},
                          Caption{text.c_str(), text.c_str()}});
}

// The channels are sorted, duplicates are removed, and channels absent from the current group are
// dropped. With channel 9 absent, [5, 3, 5, 9] gives [3, 5].
std::vector<int> WebSession::existing(std::vector<int> channels) const {
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    std::erase_if(channels, [this](int n) { return !findChannel(m_session.ws.doc, m_session.ws.doc.CurrentGroup, n); });
    return channels;
}

bool WebSession::finish(const PlanOutcome& done) {
    const Language l = language();
    // A refusal of the whole plan is reported alone and records nothing.
    if (done.refusal != PlanRefusal::None) {
        tellText(planRefusalText(done.refusal, l), true);
        return false;
    }
    // The result is true only when the plan changed the document and the step was recorded.
    const bool changed = done.changed && m_session.history.record(m_session.ws, done.name);
    // Refused values are reported one per line even when other values were stored.
    if (!done.refused.empty()) {
        std::string text = kValuesRefused.pick(l);
        for (const RefusedValue& r : done.refused) text += "\r\n" + refusedValueText(r, l);
        tellText(text, true);
    }
    return changed;
}

std::string WebSession::copyRows(const std::vector<int>& channels) {
    const std::vector<int> rows = existing(channels);
    // When no chosen channel exists, the result is an empty text rather than a header-only list.
    if (rows.empty()) return {};
    // Rows are joined with tabs, as a paste into a spreadsheet expects.
    return exportChannelRows(m_session.ws.doc, group(), rows, m_session.ws.band, prompter(), '\t');
}

WebSession::PasteOutcome WebSession::paste(const std::string& text, int first, bool replaceAgreed) {
    const Language l = language();
    PasteOutcome out;
    // Pasted on a copy first: channels in use are replaced only when the user says so.
    Workspace pasted = m_session.ws;
    // The first channel is clamped to 1 to kChannelsPerGroup, so 0 pastes from channel 1.
    const ChannelPasteResult r = pasteChannels(text, pasted, l, std::clamp(first, 1, kChannelsPerGroup));
    if (!r.usable) {
        tellText(std::string(kNoChannelList.pick(l)) + "\r\n" + r.error, true);
        return out;
    }
    const int g = group();
    if (!replaceAgreed) {
        // When channels in use would be overwritten, the question is returned and the workspace is
        // left unchanged. The page asks again with replaceAgreed set to true.
        if (const int replaced = replacedChannels(m_session.ws.doc, pasted.doc, g, r.pasted)) {
            const std::string en = replaceQuestion(replaced, Language::English);
            const std::string zh = replaceQuestion(replaced, Language::Chinese);
            out.asked = true;
            out.question = shown(Prompt{MessageId::Custom, Icon::Question, Buttons::YesNo, {}, Caption{en.c_str(), zh.c_str()}});
            return out;
        }
    }
    if (!r.pasted.empty()) {
        // Only the pasted document is taken from the copy; the rest of the workspace stays as it
        // was.
        m_session.ws.doc = pasted.doc;
        m_session.history.record(m_session.ws, channelsPastedChange(g, r.pasted));
        out.pasted = r.pasted;
    }
    std::vector<std::string> lines = r.notes;
    for (std::string& line : csvLineReports(r.rejected, r.adjusted, l)) lines.push_back(std::move(line));
    // The message appears when nothing was pasted or there are notes. It carries a warning icon
    // when nothing was pasted or rows were rejected, and an information icon when rows were only
    // adjusted.
    if (r.pasted.empty() || !lines.empty()) {
        std::string message = (r.pasted.empty() ? kNothingPasted : kNotPasted).pick(l);
        for (const std::string& line : lines) message += "\r\n" + line;
        tellText(message, r.pasted.empty() || !r.rejected.empty());
    }
    return out;
}

bool WebSession::deleteRows(const std::vector<int>& channels) {
    std::vector<int> deleted;
    // An empty frequency entry is what deletes a channel, and only channels reported as deleted
    // are counted.
    for (int n : existing(channels))
        if (setChannelFrequency(m_session.ws, prompter(), n, false, FrequencyEntry{}) == ChannelChange::Deleted)
            deleted.push_back(n);
    // All the deletions make one undo step, and there is none when nothing was deleted.
    return !deleted.empty() && m_session.history.record(m_session.ws, channelsDeletedChange(group(), deleted));
}

bool WebSession::setForSelection(const std::vector<int>& channels, const std::vector<int>& switches, bool transmit,
                                 int choice, const std::string& typed) {
    SelectionSettings settings;
    for (int code = kFieldBusy; code <= kFieldScan; ++code) {
        // The switches list starts at kFieldBusy. An entry other than 0 or 1, or one past the end
        // of the list, leaves that switch unset in settings.
        const auto i = static_cast<std::size_t>(code - kFieldBusy);
        if (i < switches.size() && (switches[i] == 0 || switches[i] == 1)) settings.switchOf(code) = switches[i];
    }
    if (transmit) {
        // The choice is clamped to 0 to 3. When no transmit setting results, the method returns
        // false before any change.
        const auto setting = transmitSetting(static_cast<TransmitChoice>(std::clamp(choice, 0, 3)), typed,
                                             m_session.ws.band, prompter());
        if (!setting) return false;
        settings.transmit = *setting;
    }
    std::vector<ChannelRef> refs;
    for (int n : channels) refs.push_back({group(), n});
    finish(zt::setForSelection(m_session.ws, refs, settings, language()));
    return true;
}

bool WebSession::fillDown(int code, const std::vector<int>& channels) {
    // Filling down needs at least two channels: the first gives the value and the rest receive it.
    if (code < kFieldRxFrequency || code > kFieldScan || channels.size() < 2) return false;
    return finish(zt::fillDown(m_session.ws, group(), code, channels));
}

bool WebSession::sortByFrequency(const std::vector<int>& channels) {
    // A selection of fewer than two channels is passed as an empty list.
    return finish(zt::sortByFrequency(m_session.ws, group(), channels.size() < 2 ? std::vector<int>{} : channels));
}

bool WebSession::compact() { return finish(compactGroup(m_session.ws, group())); }

bool WebSession::insertChannel(int channel) {
    if (channel < 1 || channel > kChannelsPerGroup) return false;
    return finish(zt::insertChannel(m_session.ws, group(), channel));
}

bool WebSession::deleteAndShiftUp(const std::vector<int>& channels) {
    if (channels.empty()) return false;
    return finish(zt::deleteAndShiftUp(m_session.ws, group(), channels));
}

WebSession::Place WebSession::find(const std::string& typed, Place after, bool backwards) const {
    const ChannelPlace from{std::clamp(after.group, 0, kGroupCount - 1), std::clamp(after.channel, 1, kChannelsPerGroup),
                            after.column == 2 ? 2 : 1};
    const auto found = findFrequency(m_session.ws.doc, typed, from, backwards);
    // No match gives a default-made Place.
    if (!found) return {};
    return {found->group, found->channel, found->column};
}

} // namespace zt::web
