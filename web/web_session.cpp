/*
 * Connects the core's transfer machine and document code to a browser page that does all the
 * waiting. The nested adapters (Line, Timer, Asker, Host, Keeper) turn each call the machine makes
 * into a WebAction queued in m_actions, and the page drains that queue with takeActions.
 * NoticePrompter answers every question a document operation asks at once and queues its text in
 * m_notices. A file the user picks is written into kPickedFolder, which the constructor makes the
 * current directory; the core's file code then reads it there, and it is removed afterwards. Bytes
 * from the page pass through Line to the machine, and Host's finish callback records undo steps
 * and queues DocumentChanged and Finished.
 */
#include "web/web_session.h"

#include "base/file_io.h"
#include "base/ini_store.h"
#include "compare/compare_captions.h"
#include "compare/compare_sources.h"
#include "compare/config_compare.h"
#include "compare/difference_text.h"
#include "document/band_table.h"
#include "document/data_file.h"
#include "document/document_defaults.h"
#include "history/history_entry.h"
#include "history/history_json.h"
#include "history/history_spool.h"
#include "image/image_file.h"
#include "image/radio_image.h"
#include "web/page_captions.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace zt::web {
namespace {

/// Where a file the user picked is put for the core's file code to read it,
/// and where a save is written before its bytes go to the page.
const std::filesystem::path kPickedFolder = "/picked";

/// Version.ini as the desktop reads it: "[section]" lines and key=value lines.
MemoryIniStore parseIni(const std::string& text) {
    // Keys that come before any "[section]" line are written under an empty section name.
    MemoryIniStore ini;
    std::string section;
    std::size_t at = 0;
    while (at < text.size()) {
        // Each pass takes one line, up to the next newline or to the end of the text. For the last
        // line, at becomes text.size() + 1, which ends the loop: "a=1" gives end 3 and at 4.
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = cleanIniValue(text.substr(at, end - at));
        at = end + 1;
        // The size check means a lone "[" is not a header. "[Main]" (6 characters) becomes section
        // "Main" through substr(1, 4).
        if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t eq = line.find('=');
        // A line with no '=' is skipped and changes nothing.
        if (eq == std::string::npos) continue;
        // The split is at the first '=', so the value may hold more: "k=a=b" gives key "k" and
        // value "a=b".
        ini.write(section, cleanIniValue(line.substr(0, eq)), cleanIniValue(line.substr(eq + 1)));
    }
    return ini;
}

/// A name the user's file had, as a file of the picked folder (the current
/// one, so that a message names the file as the user knows it): no folders.
std::filesystem::path pickedPath(const std::string& name) {
    // The path is relative, so it resolves inside kPickedFolder, the current directory. An empty
    // name, "." or ".." becomes the untitled name, so the path never names the folder itself or
    // its parent.
    std::string base = fileNameOf(name);
    if (base.empty() || base == "." || base == "..") base = std::string(kUntitledName);
    return base;
}

} // namespace

// Stop bits other than 2 become 1, so a choice of 3 gives 1. Hardware flow control is set only
// when the handshaking maps to RtsCts; DTR and RTS come from link::lineControl for the same
// settings.
PortOptions portOptions(const LineChoice& choice) {
    PortSettings settings;
    settings.stopBits = static_cast<std::int16_t>(choice.stopBits == 2 ? 2 : 1);
    settings.handshaking = static_cast<std::int16_t>(choice.handshaking);
    settings.cable = static_cast<std::int16_t>(choice.cable);
    const link::LineControl control = link::lineControl(settings);
    PortOptions o;
    o.stopBits = settings.stopBits;
    o.hardwareFlowControl = link::lineHandshaking(settings.handshaking) == link::Handshaking::RtsCts;
    o.dtr = control.dtr;
    o.rts = control.rts;
    o.rtsByFlowControl = control.rtsByFlowControl;
    return o;
}

// --- what the machine acts through ------------------------------------------------

/// The port the page holds open. Bytes the page received wait here until
/// the machine's threshold is reached, as they would in a serial driver.
class WebSession::Line : public link::SerialLine {
public:
    explicit Line(WebSession& s) : m_s(s) {}

    // Called by start() before each transfer. It records why the page could not open the port, so
    // that open() can report it; only PortProblem::None makes the port present.
    void prepare(PortProblem problem) {
        m_problem = problem;
        m_present = problem == PortProblem::None;
        m_buffer.clear();
    }
    // After this, receive() drops bytes and open() fails until the next prepare(). Unlike close(),
    // it queues no ClosePort, because the port is already gone.
    void lost() {
        m_present = false;
        m_open = false;
        m_buffer.clear();
    }
    // Bytes that arrive while the line is closed are dropped. Otherwise they are added to the
    // buffer and handed on once the threshold is reached.
    void receive(const std::vector<std::uint8_t>& bytes) {
        if (!m_open) return;
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
        deliver();
    }

    // The settings are ignored because the page has already opened the port. None while the line
    // is absent, which happens after lost(), is reported as a missing device. A successful open
    // resets the threshold to 1 and drops stale bytes.
    bool open(const link::SerialSettings&, link::PortFailure& why) override {
        if (!m_present) {
            switch (m_problem) {
            case PortProblem::InUse: why = {MessageId::PortInUse}; break;
            case PortProblem::Rejected: why = {MessageId::PortSettingsRejected}; break;
            case PortProblem::Missing:
            case PortProblem::None: why = {MessageId::PortDeviceMissing}; break;
            case PortProblem::Other: why = {MessageId::PortOtherFault}; break;
            }
            return false;
        }
        m_open = true;
        m_threshold = 1;
        m_buffer.clear();
        return true;
    }
    // Only an open line queues ClosePort, so a second close() does not ask the page twice.
    void close() override {
        if (!m_open) return;
        m_open = false;
        m_buffer.clear();
        m_s.push({WebAction::Type::ClosePort});
    }
    bool isOpen() const override { return m_open; }
    // Returns how many waiting bytes were thrown away.
    std::size_t clear() override {
        const std::size_t n = m_buffer.size();
        m_buffer.clear();
        return n;
    }
    // A frame written while the line is closed is dropped; otherwise its bytes are copied into a
    // Send action.
    void write(std::span<const std::uint8_t> frame) override {
        if (!m_open) return;
        WebAction a{WebAction::Type::Send};
        a.bytes.assign(frame.begin(), frame.end());
        m_s.push(std::move(a));
    }
    // A threshold of 0 is raised to 1, so deliver() never hands on an empty buffer.
    void setReceiveThreshold(std::size_t count) override { m_threshold = std::max<std::size_t>(count, 1); }
    /// The browser's chooser gives one port, and it is the one in use.
    std::vector<std::int16_t> portNumbers() override { return {}; }

private:
    // With a threshold of 3, two bytes wait; one more byte sends all three together. A receive()
    // that happens while onBytes runs only adds to the buffer, and its bytes wait for the next
    // delivery.
    void deliver() {
        // The machine may change the threshold or close the line while it
        // takes the bytes: take them out first.
        if (m_delivering || m_buffer.size() < m_threshold) return;
        m_delivering = true;
        std::vector<std::uint8_t> bytes;
        // The swap empties the buffer before the call, so bytes buffered during onBytes stay for
        // later.
        bytes.swap(m_buffer);
        m_s.m_machine.onBytes(bytes);
        m_delivering = false;
    }

    WebSession& m_s;
    // Before prepare() is called, open() reports PortOtherFault.
    PortProblem m_problem = PortProblem::Other;
    bool m_present = false;
    bool m_open = false;
    bool m_delivering = false;
    std::size_t m_threshold = 1;
    std::vector<std::uint8_t> m_buffer;
};

// Each start() queues StartTimer with the interval in milliseconds (300 ms gives number 300). The
// page runs one timer and calls timedOut() when it runs out.
class WebSession::Timer : public link::ReplyTimer {
public:
    explicit Timer(WebSession& s) : m_s(s) {}
    void start(std::chrono::milliseconds interval) override {
        WebAction a{WebAction::Type::StartTimer};
        a.number = static_cast<int>(interval.count());
        m_s.push(std::move(a));
    }
    void stop() override { m_s.push({WebAction::Type::StopTimer}); }

private:
    WebSession& m_s;
};

// The question is rendered in the current language as it is asked; the page replies through
// answer().
class WebSession::Asker : public link::QuestionAsker {
public:
    explicit Asker(WebSession& s) : m_s(s) {}
    void ask(const Prompt& prompt) override {
        WebAction a{WebAction::Type::Ask};
        a.prompt = m_s.shown(prompt);
        m_s.push(std::move(a));
    }

private:
    WebSession& m_s;
};

class WebSession::Host : public link::TransferHost {
public:
    explicit Host(WebSession& s) : m_s(s) {}
    // The wall-clock start time is kept in m_under for the transfer's history entry.
    void transferRunning(link::TransferKind kind) override {
        m_s.m_under.startSeconds = static_cast<std::int64_t>(std::time(nullptr));
        WebAction a{WebAction::Type::Running};
        a.number = static_cast<int>(kind);
        m_s.push(std::move(a));
    }
    void progress(int percent) override {
        // A transfer started again shows 0 % again; the radio keeps how far it got.
        auto& kept = m_s.m_under.verifyStarted ? m_s.m_under.verifyProgress : m_s.m_under.progress;
        kept = std::max(kept.value_or(0), percent);
        WebAction a{WebAction::Type::Progress};
        a.number = percent;
        m_s.push(std::move(a));
    }
    void writeBeginning() override { m_s.writeBeginning(); }
    void verifying() override {
        m_s.m_under.verifyStarted = true;
        m_s.push({WebAction::Type::Verifying});
    }
    void transferEnding(link::TransferKind) override { m_s.push({WebAction::Type::Ending}); }
    // The flag is read and cleared in transferFinished.
    void documentWillChange() override { m_changing = true; }
    // The result is stored and kept in history first. Read-keeps-document is then switched off so
    // that a later plain read replaces the document, and the undo step is recorded.
    // DocumentChanged is queued before Finished, so the page sees the change before the outcome.
    void transferFinished(const link::TransferResult& result) override {
        m_s.m_result = result;
        m_s.keepInHistory(result);
        m_s.m_machine.setReadKeepsDocument(false);
        // A read replaces the document as New does; a band taken over changes it.
        Session& session = m_s.m_session;
        if (result.documentReplaced)
            session.history.record(session.ws, pageChangeName(PageCaption::ReadFromRadio), ChangeScope::WholeDocument);
        else if (result.bandAdopted || result.channelsFixed)
            session.history.record(session.ws, pageChangeName(PageCaption::CheckRadioBand));
        // Clearing the flag makes the next transfer start without a pending change.
        if (m_changing || result.bandAdopted) m_s.push({WebAction::Type::DocumentChanged});
        m_changing = false;
        WebAction a{WebAction::Type::Finished};
        a.number = static_cast<int>(result.outcome);
        m_s.push(std::move(a));
    }

private:
    WebSession& m_s;
    bool m_changing = false;
};

/// Answers on the spot the way that changes nothing, and keeps what it was
/// asked for the page to show: a document operation cannot wait for a dialog.
/// A question that offers more than OK (start another program version for
/// a file) is shown as a message: the browser has no other version to start.
class WebSession::NoticePrompter : public Prompter {
public:
    explicit NoticePrompter(WebSession& s) : m_s(s) {}
    // The page cannot answer here, so a copy with only OK and no help is shown. The answer
    // returned is the one that changes nothing: No for YesNo, Cancel wherever Cancel is offered.
    Answer ask(const Prompt& prompt) override {
        Prompt shown = prompt;
        shown.buttons = Buttons::Ok;
        shown.help = {};
        m_s.m_notices.push_back(m_s.shown(shown));
        switch (prompt.buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::YesNo: return Answer::No;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
        case Buttons::RetryCancel: return Answer::Cancel;
        }
        // Reached only for a button value outside the enumerators.
        return Answer::Cancel;
    }

private:
    WebSession& m_s;
};

/// Keeps what a transfer leaves in the history the moment it is made: the
/// page stores it (IndexedDB) before it sends the next bytes.
class WebSession::Keeper : public history::HistoryRecorder {
public:
    explicit Keeper(WebSession& s) : m_s(s) {}
    history::RecordOutcome record(const history::HistoryEntry& entry) override { return keep(entry, false); }
    history::RecordOutcome recordAhead(const history::HistoryEntry& entry) override { return keep(entry, true); }

private:
    // The entry is taken by value so that a missing uid can be filled in without touching the
    // caller's entry. Number 1 marks an entry kept ahead, while its write runs. The outcome says
    // Queued and carries the uid that was used.
    history::RecordOutcome keep(history::HistoryEntry entry, bool inProgress) {
        if (entry.uid.empty()) entry.uid = history::newEntryUid();
        WebAction a{WebAction::Type::Keep};
        a.number = inProgress ? 1 : 0;
        a.text = history::spoolText(entry);
        m_s.push(std::move(a));
        history::RecordOutcome out;
        out.kind = history::RecordOutcome::Kind::Queued;
        out.uid = entry.uid;
        return out;
    }

    WebSession& m_s;
};

// --- the session ----------------------------------------------------------------------

WebSession::WebSession(const std::string& root, Language language)
    : m_prompter(std::make_unique<NoticePrompter>(*this)),
      m_line(std::make_unique<Line>(*this)),
      m_timer(std::make_unique<Timer>(*this)),
      m_asker(std::make_unique<Asker>(*this)),
      m_host(std::make_unique<Host>(*this)),
      m_keeper(std::make_unique<Keeper>(*this)),
      m_transfers(*m_keeper, link::TransferHistory::Recorder{std::string(), kBrowserHost, ZT_PROJECT_VERSION}),
      m_ops(prompter()),
      m_machine({*m_line, *m_timer, *m_asker, *m_host, m_ops, m_session, m_image, m_information}) {
    // Members are built in declaration order, which creates the adapters before m_transfers, m_ops
    // and m_machine, the members that take references to them. The root must be set before
    // versionIni() is used.
    m_session.paths.root = root;
    // The read is capped at 64 KiB. A file that cannot be read marks the table unreadable instead
    // of stopping the session.
    const FileRead table = readRegularFile(m_session.paths.versionIni(), 64 * 1024);
    if (table.status) m_session.versions = loadVersionTable(parseIni(table.bytes));
    else m_session.versions = VersionTable{.unreadable = true};
    m_session.language.current = m_session.language.shown = m_session.language.locale = language;
    // A port search would reopen the port with other settings and other
    // ports; the page holds the one port the user chose.
    m_machine.setSearchEnabled(false);
    // Making the folder current lets pickedPath's bare names land inside it.
    std::filesystem::create_directories(kPickedFolder);
    std::filesystem::current_path(kPickedFolder);
    // The session starts with a new document of band index 0. The history is reset so that this
    // document is the base of undo, not a step.
    m_session.ws.band = bandOfIndex(0);
    startNewDocument(m_session.ws, m_session.paths, todayAsSerial());
    m_session.history.reset(m_session.ws);
}

WebSession::~WebSession() = default;

Prompter& WebSession::prompter() { return *m_prompter; }

void WebSession::setLanguage(Language language) {
    // The locale set at construction is left as it was.
    m_session.language.current = m_session.language.shown = language;
}

void WebSession::push(WebAction action) { m_actions.push_back(std::move(action)); }

// The swap hands over every queued action and leaves the queue empty, so the page receives each
// action once.
std::vector<WebAction> WebSession::takeActions() {
    std::vector<WebAction> taken;
    taken.swap(m_actions);
    return taken;
}

std::vector<ShownPrompt> WebSession::takeNotices() {
    std::vector<ShownPrompt> taken;
    taken.swap(m_notices);
    return taken;
}

ShownPrompt WebSession::shown(const Prompt& prompt) const {
    const Language l = language();
    ShownPrompt p;
    p.text = renderPrompt(prompt, l);
    p.icon = static_cast<int>(iconOf(prompt));
    auto add = [&](Answer a) {
        p.answers.push_back(static_cast<int>(a));
        p.captions.push_back(answerCaption(a, l));
    };
    // The default answer is the question's own; without one it is the first answer, so YesNoCancel
    // gives Yes.
    p.byDefault = -1;
    switch (prompt.buttons) {
    case Buttons::Ok: add(Answer::Ok); break;
    case Buttons::OkCancel: add(Answer::Ok); add(Answer::Cancel); break;
    case Buttons::YesNo: add(Answer::Yes); add(Answer::No); break;
    case Buttons::YesNoCancel: add(Answer::Yes); add(Answer::No); add(Answer::Cancel); break;
    case Buttons::RetryCancel: add(Answer::Retry); add(Answer::Cancel); break;
    }
    p.byDefault = static_cast<int>(prompt.byDefault.value_or(static_cast<Answer>(p.answers.front())));
    return p;
}

// Only WriteStoppedPartly, OverwriteFile and ProcedureError put value into the text. A value
// outside the enumerators gives an empty ShownPrompt.
ShownPrompt WebSession::pagePrompt(PagePrompt which, const std::string& value) const {
    switch (which) {
    case PagePrompt::StopHalfWritten: return shown(Prompt{MessageId::StopHalfWritten, Icon::Warning, Buttons::YesNo});
    case PagePrompt::WriteStoppedPartly:
        return shown(Prompt{MessageId::WriteStoppedPartly, Icon::Warning, Buttons::YesNo, {value}});
    case PagePrompt::ClearAllData: return shown(Prompt{MessageId::ClearAllData, Icon::Warning, Buttons::OkCancel});
    case PagePrompt::SavePrompt: return shown(Prompt{MessageId::SavePrompt, Icon::Warning, Buttons::YesNoCancel});
    case PagePrompt::OverwriteFile:
        return shown(Prompt{MessageId::OverwriteFile, Icon::Question, Buttons::OkCancel, {value}});
    case PagePrompt::ProcedureError:
        return shown(Prompt{MessageId::ProcedureError, Icon::Critical, Buttons::Ok, {value}});
    }
    return {};
}

// The same text fills both languages of the caption, so it is shown as given whichever language is
// current.
ShownPrompt WebSession::message(const std::string& text, bool warning) const {
    return shown(Prompt{MessageId::Custom, warning ? Icon::Warning : Icon::Information, Buttons::Ok, {},
                        Caption{text.c_str(), text.c_str()}});
}

// --- the document -------------------------------------------------------------------

void WebSession::newDocument() {
    Workspace& ws = m_session.ws;
    applyNewDocumentDefaults(ws.doc, ws.band, todayAsSerial());
    ws.snapshot = ws.doc;
    loadNewDocumentTemplate(ws, m_session.paths, todayAsSerial());
    ws.makeUntitled();
    // Recorded as a whole-document step, so New can be undone.
    m_session.history.record(ws, pageChangeName(PageCaption::New), ChangeScope::WholeDocument);
}

bool WebSession::open(const std::string& bytes, const std::string& name) {
    const std::filesystem::path path = pickedPath(name);
    // The bytes are written to disk first because the core's open code reads from a path. If that
    // write fails, a FileError notice is queued and the document stays as it was.
    if (const FileStatus written = writeFileAtomically(path, bytes); !written) {
        m_prompter->tell(MessageId::FileError, Icon::None, fileErrorArgs(FileAction::Read, path, written));
        return false;
    }
    bool opened = false;
    // Any input of exactly the image size is taken as a raw image; every other size goes to
    // openDataFile.
    if (bytes.size() == image::kImageSize) {
        // A raw image opens as what a read of a radio holding it makes.
        image::RadioImage raw{};
        std::copy(bytes.begin(), bytes.end(), raw.begin());
        image::takeImageAsRead(raw, m_session);
        opened = true;
    } else {
        const OpenResult r =
            openDataFile(path, m_session.ws, m_session.versions, m_session.paths.programVersion, prompter());
        opened = r.outcome == OpenOutcome::Opened;
    }
    // The picked file is removed whether or not the open succeeded, and a removal error is
    // ignored.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    // A successful open resets the history instead of recording a step, so undo cannot go back
    // past it.
    if (opened) m_session.history.reset(m_session.ws);
    return opened;
}

std::string WebSession::save(const std::string& name) {
    // Saved into a copy: the document counts as saved only once the page
    // has the bytes where the user wanted them (saved()).
    Workspace copy = m_session.ws;
    const std::filesystem::path path = pickedPath(name);
    // If saving the copy fails, an empty string is returned and the reason is among the notices.
    if (!saveDataFile(path, copy, m_session.paths.programVersion, prompter())) return {};
    // The bytes are read back from the saved file, up to kDocumentSize.
    const FileRead file = readRegularFile(path, kDocumentSize);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    // The copy waits for saved(); another save() before that replaces it.
    m_saving = std::move(copy);
    return file.bytes;
}

// This does nothing unless a save is pending. Only the document, snapshot, path and untitled flag
// are taken from the copy; every other workspace field stays as it was.
void WebSession::saved() {
    if (!m_saving) return;
    Workspace& ws = m_session.ws;
    ws.doc = m_saving->doc;
    ws.snapshot = m_saving->snapshot;
    ws.filePath = m_saving->filePath;
    ws.untitled = m_saving->untitled;
    m_saving.reset();
    // A save is no step of its own: undo goes on from the document as saved.
    m_session.history.absorb(ws);
}

// Only the last part of the path, with no folders.
std::string WebSession::fileName() const { return fileNameOf(m_session.ws.filePath.string()); }

bool WebSession::modified() const { return !isUnchanged(m_session.ws); }

std::string WebSession::title() const {
    return std::string(kModelName) + "[" + m_session.ws.band.text + "][" +
           pageText(PageCaption::FileNameLabel, language()) + ":" + fileName() + "]";
}

// --- comparing ---------------------------------------------------------------------------

namespace {

WebSession::Comparison comparisonOf(const RadioDocument& mine, const RadioDocument& other, bool withRadio,
                                    const std::string& otherName, Language l) {
    WebSession::Comparison out;
    out.made = true;
    out.title = (withRadio ? kCompareWithRadioTitle : kCompareWithFileTitle).pick(l);
    if (!otherName.empty()) out.title += " - " + otherName;
    out.otherColumn = (withRadio ? kCompareRadioColumn : kCompareFileColumn).pick(l);
    const std::vector<Difference> differences = compareDocuments(mine, other, l);
    out.counts = differenceCounts(differences, l);
    // A section per window, as the desktop's comparison groups them.
    std::optional<DiffSection> section;
    for (const Difference& d : differences) {
        // A new section starts whenever a difference's section differs from the one before, so
        // rows follow the order compareDocuments gives.
        if (!section || *section != d.section) {
            section = d.section;
            out.sections.push_back({sectionTitle(d.section, l), {}});
        }
        // A side with no value shows kNoSuchChannel.
        out.sections.back().rows.push_back(
            {differenceItem(d, l), d.a.value_or(kNoSuchChannel), d.b.value_or(kNoSuchChannel)});
    }
    // The row count is appended to each section's title: two rows give "Channel Information (2)".
    for (auto& s : out.sections) s.title += " (" + std::to_string(s.rows.size()) + ")";
    return out;
}

} // namespace

WebSession::Comparison WebSession::compareWith(const std::string& bytes, const std::string& name) {
    const std::filesystem::path path = pickedPath(name);
    // Written and removed the same way as in open(); a failed write returns a Comparison whose
    // made is false.
    if (const FileStatus written = writeFileAtomically(path, bytes); !written) {
        m_prompter->tell(MessageId::FileError, Icon::None, fileErrorArgs(FileAction::Read, path, written));
        return {};
    }
    // What the file holds, made in a scratch session: the document stays.
    const ComparisonFile file = loadComparisonFile(path, m_session, prompter());
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (!file.document) return {};
    // The document as a save would write it is compared with the file, and the bare picked name
    // goes into the title.
    return comparisonOf(documentAsSaved(m_session), *file.document, false, path.string(), language());
}

WebSession::Comparison WebSession::radioComparison(const std::string& kept) {
    // m_image holds what the last read of the radio produced.
    const RadioDocument radio = documentFromRadioImage(m_image, m_session);
    // A kept image of exactly the image size is compared in place of the document; any other
    // length, including empty, falls back to the document.
    if (kept.size() == image::kImageSize) {
        image::RadioImage image{};
        std::copy(kept.begin(), kept.end(), image.begin());
        return comparisonOf(documentFromRadioImage(image, m_session), radio, true, {}, language());
    }
    return comparisonOf(documentAsSaved(m_session), radio, true, {}, language());
}

// --- the radio --------------------------------------------------------------------------

bool WebSession::start(int kind, const LineChoice& line, PortProblem portProblem, bool verifyAfterWrite) {
    // Refused while a transfer runs, before any state is changed.
    if (m_machine.busy()) return false;
    m_under = Under{};
    // A compare read runs as ReadAll with read-keeps-document switched on. Kind 21 therefore
    // passes the check below as ReadAll.
    m_comparing = kind == kCompareRead;
    const auto k = m_comparing ? link::TransferKind::ReadAll : static_cast<link::TransferKind>(kind);
    m_machine.setReadKeepsDocument(m_comparing);
    // Only read all, write all, the information read and the band check are accepted.
    if (k != link::TransferKind::ReadAll && k != link::TransferKind::WriteAll &&
        k != link::TransferKind::ReadInformation && k != link::TransferKind::BandCheck)
        return false;
    link::SerialSettings settings;
    // The port number is fixed at 1 because the page holds the one port.
    settings.portNumber = 1;
    settings.stopBits = static_cast<std::int16_t>(line.stopBits == 2 ? 2 : 1);
    settings.handshaking = static_cast<std::int16_t>(line.handshaking);
    settings.cable = static_cast<std::int16_t>(line.cable);
    settings.device = "web-serial";
    m_session.port = settings;
    // The line must be prepared before machine.start, which opens it and reports the page's
    // problem.
    m_line->prepare(portProblem);
    m_machine.setVerifyAfterWrite(verifyAfterWrite);
    // The information record is cleared so that fields from an earlier read are not shown if this
    // read fails.
    if (k == link::TransferKind::ReadInformation) m_information = RmgRecord{};
    return m_machine.start(k, settings);
}

void WebSession::received(const std::vector<std::uint8_t>& bytes) { m_line->receive(bytes); }
void WebSession::timedOut() { m_machine.onTimeout(); }
void WebSession::answer(int answer) { m_machine.answer(static_cast<Answer>(answer)); }
void WebSession::cancel() { m_machine.cancel(); }

// Only an open line is marked lost. After that, bytes from the page are dropped and the line
// cannot open again until the next start().
void WebSession::lineLost() {
    if (!m_line->isOpen()) return;
    m_line->lost();
}

std::string WebSession::informationSerial() const {
    // Empty until an information read has produced a valid record.
    if (!m_information.valid) return {};
    return history::serialOf(history::informationFields(m_information));
}

// The fields are added in the window's order. Frequency comes from the workspace's band, not from
// the record.
std::vector<std::pair<std::string, std::string>> WebSession::information() const {
    const Language l = language();
    const RmgRecord& r = m_information;
    std::vector<std::pair<std::string, std::string>> fields;
    if (!r.valid) return fields;
    auto add = [&](RmgCaptionId id, std::string value) { fields.emplace_back(rmgCaption(id, l), std::move(value)); };
    add(RmgCaptionId::AreaCode, shownAreaCode(r));
    add(RmgCaptionId::ManufactureCode, shownRmgText(r.ManufactureCode));
    add(RmgCaptionId::UserCode, shownRmgText(r.UserCode));
    add(RmgCaptionId::RadioType, r.RadioType);
    add(RmgCaptionId::Frequency, m_session.ws.band.text);
    add(RmgCaptionId::SerialNumber, shownRmgText(r.SerialNumber));
    add(RmgCaptionId::ProductionDate, shownRmgText(r.ProductionDate));
    add(RmgCaptionId::MaintenanceDate, shownRmgText(r.MaintenanceDate));
    add(RmgCaptionId::Version, r.FirmwareVersion);
    add(RmgCaptionId::MaintenanceReason, shownRmgText(r.MaintenanceReason));
    add(RmgCaptionId::DealerCode, shownRmgText(r.DealerCode));
    add(RmgCaptionId::StockDate, shownRmgText(r.StockDate));
    add(RmgCaptionId::SellDate, shownRmgText(r.SellDate));
    add(RmgCaptionId::Seller, shownRmgText(r.Seller));
    return fields;
}

} // namespace zt::web
