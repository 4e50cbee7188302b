#pragma once
// One visit of the programmer in a browser: the document with its file and
// undo history, and the radio transfer, driven from the page.
//
// The page owns everything that waits (the serial port's streams, timers,
// dialogs); this class never waits. A transfer runs on three inputs from the
// page (bytes received, the reply timer that ran out, the answer to a
// question) and answers each with actions the page carries out in order:
//
//   page                               session
//   port opened, start(ReadAll, ...)   -> Ask "Read data from radio. ..."
//   answer(Ok)                         -> Running, Send "PROGRAM", StartTimer 300
//   received(06)                       -> StopTimer, Send 02, StartTimer 300
//   ...                                -> Progress 1 ... Progress 100
//   received(06 after 'E')             -> Ending, ClosePort, Ask "Read Data Completed."
//   answer(Ok)                         -> Finished
//
// Questions that a document operation asks on the spot (a refused file, a
// frequency out of range) cannot wait for a dialog: they are answered at
// once the way that changes nothing and handed to the page to show (notices).
#include "base/prompter.h"
#include "document/session.h"
#include "image/radio_image.h"
#include "link/transfer_document_ops.h"
#include "link/transfer_history.h"
#include "channels/channel_planning.h"
#include "link/transfer_machine.h"
#include "settings/embedded_message.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zt::web {

/// A question or message in the language shown: its text, the answers it
/// offers (Answer values in order) and their captions.
struct ShownPrompt {
    std::string text;
    int icon = 0; ///< Icon
    std::vector<int> answers;
    std::vector<std::string> captions;
    /// The answer Enter gives (the question's safe one); else the first.
    int byDefault = 0;
};

struct WebAction {
    enum class Type {
        Send,       ///< bytes to write to the port
        StartTimer, ///< number: milliseconds; the one reply timer starts over
        StopTimer,
        Ask,        ///< prompt; the page answers through answer()
        Running,    ///< number: the TransferKind; a read or write goes out (progress window at 0%)
        Progress,   ///< number: whole percent
        Verifying,  ///< the write went through; the radio is read back (progress from 0)
        Ending,     ///< the transfer is over on the line: close the progress window
        ClosePort,
        DocumentChanged, ///< the document was replaced or repaired: show it again
        /// text: an entry of the history (its spool form), to be kept before
        /// the next bytes go out; number 1 while the write it names runs
        Keep,
        Finished,   ///< number: 0 completed, 1 failed, 2 declined, 3 port error
    };
    Type type = Type::Send;
    int number = 0;
    std::vector<std::uint8_t> bytes;
    ShownPrompt prompt;
    std::string text;
};

/// The line settings a transfer opens the port with, as the page chose them.
struct LineChoice {
    int stopBits = 1;
    int handshaking = 0;
    int cable = 0; ///< Cable
};

/// What the page must set on the port for these settings.
struct PortOptions {
    int stopBits = 1;
    bool hardwareFlowControl = false;
    bool dtr = true;
    bool rts = true;
    bool rtsByFlowControl = false;
};
PortOptions portOptions(const LineChoice& choice);

/// The questions the page asks around its commands, in the desktop's words.
enum class PagePrompt {
    StopHalfWritten = 0,    ///< Cancel pressed after write blocks went out
    WriteStoppedPartly = 1, ///< a write that stopped after some blocks (the percent): write again?
    ClearAllData = 2,       ///< New
    SavePrompt = 3,         ///< the document is modified: save it first?
    OverwriteFile = 4,      ///< Save over the file it was opened from (its name)
    ProcedureError = 5,     ///< a command of the page failed unexpectedly (its name)
};

/// Where the browser's transfers say they ran: the host, and the port the
/// browser gave.
inline constexpr const char* kBrowserHost = "browser";
inline constexpr const char* kWebSerialPort = "Web Serial";

/// What the page starts besides the core's transfer kinds: a read that
/// only compares what the radio holds with the document.
inline constexpr int kCompareRead = 21;

/// Why the page could not open the port, as the page learnt it.
enum class PortProblem { None = 0, InUse = 1, Missing = 2, Rejected = 3, Other = 4 };

class WebSession {
public:
    /// `root` holds Version.ini and <version>/Init/ (the templates).
    WebSession(const std::string& root, Language language);
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    Language language() const { return m_session.language.current; }
    void setLanguage(Language language);

    // --- the document ---------------------------------------------------------
    /// The new-document template of the workspace's band; a step of undo.
    void newDocument();
    /// Opens a data file (14536 bytes) or a raw radio image (8192 bytes) that
    /// the user picked; `name` is the file's name. False, with the reason
    /// among the notices, when it is refused; the document stays as it was.
    bool open(const std::string& bytes, const std::string& name);
    /// The data file's bytes as a save under `name` writes them; empty
    /// (with the reason among the notices) when they could not be made.
    std::string save(const std::string& name);
    /// The bytes of the last save() reached their file: the document is
    /// named after it and no longer modified.
    void saved();
    std::string fileName() const;
    bool untitled() const { return m_session.ws.untitled; }
    bool modified() const;
    /// "ZT-640HN[28.000000 - 29.700000 MHz][File Name:new.dat]"
    std::string title() const;

    // --- channels -------------------------------------------------------------
    int group() const { return m_session.ws.doc.CurrentGroup; }
    void setGroup(int group);
    /// The grid row of channel `n` of the current group: the texts of the
    /// nine fields (receive and transmit frequency, the switches, scan),
    /// empty for a channel that does not exist.
    std::vector<std::string> row(int n);
    /// Stores what was typed or chosen into field `code` of channel `n`
    /// (codes of channels/channel_store.h); a frequency as typed, a switch
    /// or scan as its entry (0 off / Del, 1 on / Add). True when the
    /// document changed (one undo step).
    bool store(int n, int code, const std::string& value);
    /// Select Frequency Band: the band's index and the texts of both.
    int band() const;
    std::vector<std::string> bandTexts() const;
    /// A new document of band `index`, after the page asked "All data will
    /// be cleared."; one step of undo ("Band Change"). False for the band shown.
    bool changeBand(int index);
    /// The channel numbers of the group shown, ascending, as its emergency
    /// channel list offers them, and the one chosen (0: the group is empty).
    std::vector<int> emergencyChoices() const;
    int emergencyChannel() const;
    bool setEmergencyChannel(int channel);

    // --- commands on the grid's rows (each one step of undo) --------------------------------
    /// Ctrl+C: the channels numbered `channels` of the group shown that
    /// exist, as the rows of a channel list with its header, tab-separated.
    std::string copyRows(const std::vector<int>& channels);
    struct PasteOutcome {
        /// The paste replaces channels in use: `question` asks first, and
        /// nothing changed; paste again with the answer Yes.
        bool asked = false;
        ShownPrompt question;
        std::vector<int> pasted; ///< the channels that hold a pasted row
    };
    /// Ctrl+V: a channel list (tab- or comma-separated, with its header) into
    /// the group shown from channel `first` on; what was not taken as it was
    /// is said among the notices.
    PasteOutcome paste(const std::string& text, int first, bool replaceAgreed);
    /// Delete: the channels go (a group keeps its last one).
    bool deleteRows(const std::vector<int>& channels);
    /// Set for Selection on `channels`: `switches` holds fields 3..9 in
    /// order, -1 for a field not ticked; the transmit frequency by choice
    /// (TransmitChoice) and the MHz typed, when `transmit` is ticked. False,
    /// with the reason among the notices, when the transmit frequency typed
    /// is refused (the dialog stays open); values refused on a channel are
    /// said among the notices.
    bool setForSelection(const std::vector<int>& channels, const std::vector<int>& switches, bool transmit,
                         int choice, const std::string& typed);
    bool fillDown(int code, const std::vector<int>& channels);
    /// The channels given (all of the group when fewer than two).
    bool sortByFrequency(const std::vector<int>& channels);
    bool compact();
    bool insertChannel(int channel);
    bool deleteAndShiftUp(const std::vector<int>& channels);
    /// Find Frequency: the next channel of any group after the one given
    /// whose frequency begins with `typed`; group -1 when there is none.
    struct Place {
        int group = -1;
        int channel = 0;
        int column = 1;
    };
    Place find(const std::string& typed, Place after, bool backwards) const;

    bool undo();
    bool redo();
    bool canUndo() const { return m_session.history.canUndo(); }
    bool canRedo() const { return m_session.history.canRedo(); }
    /// Edit > Undo and Redo naming their step ("Undo Channel A-7 RX Frequency").
    std::string undoText(bool redo) const;

    // --- comparing ---------------------------------------------------------------------
    struct Comparison {
        bool made = false; ///< false: the file was refused (the reason among the notices)
        std::string title;       ///< "Compare with File - club.dat", "Compare with Radio"
        std::string otherColumn; ///< "File" or "Radio"
        std::string counts;      ///< "3 differences: ..." or "No differences."
        struct Section {
            std::string title; ///< "Channel Information (2)"
            /// Item, the document's value, the other's ("—" for a channel not there).
            std::vector<std::vector<std::string>> rows;
        };
        std::vector<Section> sections;
    };
    /// File > Compare with File: the document as a save would write it
    /// against a data file or a raw image (as a read of a radio holding it).
    /// The document is not changed.
    Comparison compareWith(const std::string& bytes, const std::string& name);
    /// Program > Compare with Radio, once its read completed: the document
    /// against what the radio holds; with `kept` (an image of the history),
    /// that image against the radio instead.
    Comparison radioComparison(const std::string& kept = {});

    // --- option features ------------------------------------------------------------
    /// One control of the option features, in the window's order.
    struct OptionControl {
        bool check = false; ///< a check box; else a list
        int id = 0;         ///< OptionListId or OptionCheckId
        std::string caption;
        std::vector<std::string> entries; ///< a list's entries
        int shown = 0;      ///< a list's position, a box's 1 ticked / 0 not
    };
    /// The lists, then the check boxes, as the window shows them (showing a
    /// box that comes up ticked stores 1 back, as the window does).
    std::vector<OptionControl> options();
    /// Stores a list's position or a box's state (0/1); true when the
    /// document changed (one undo step named by the control's caption).
    bool storeOption(bool check, int id, int value);

    // --- channel lists (CSV) ------------------------------------------------------
    /// Every used channel of the six groups as the CSV of File > Export Channels.
    std::string exportCsv();
    /// File > Import Channels: the groups the list names are rebuilt from
    /// it, rows without a group into `group` (one undo step); one notice
    /// says what was taken, left out or changed. False when nothing was taken.
    bool importCsv(const std::string& csv, int group);
    /// Whether the text is a channel list at all (before a group is asked for).
    bool isChannelList(const std::string& csv) const;
    /// "The list replaces the channels of group B." for a group chosen.
    std::string importReplaces(const std::string& csv, int group) const;
    /// The ready-made lists: their names and what they hold, in the language shown.
    std::vector<std::pair<std::string, std::string>> readyLists() const;
    /// Import Channels > Ready-made List: list `index` into `group`.
    bool importReadyList(int index, int group);
    /// The name an export of the document is offered under: "club.csv".
    std::string csvName() const;

    // --- local information ------------------------------------------------------
    /// Line 1 or 2 as its box shows it (UTF-8).
    std::string localLine(int line) const;
    /// Stores what was typed into line 1 or 2: characters the radio cannot
    /// show are left out and named among the notices. True when the
    /// document changed (one undo step).
    bool setLocalLine(int line, const std::string& typed);

    // --- the radio ------------------------------------------------------------
    /// Starts a transfer of kind 1 (read all), 2 (write all), 3 (the
    /// information read), 6 (band check) or kCompareRead on the port the
    /// page opened (PortProblem::None) or failed to open. False while one
    /// is under way.
    bool start(int kind, const LineChoice& line, PortProblem portProblem, bool verifyAfterWrite);
    void received(const std::vector<std::uint8_t>& bytes);
    void timedOut();
    void answer(int answer);
    void cancel();
    /// The port went away (the cable was pulled out, the device closed).
    void lineLost();
    bool busy() const { return m_machine.busy(); }
    int kind() const { return static_cast<int>(m_machine.kind()); }
    /// What the machine asks the page to do, in order; taken once.
    std::vector<WebAction> takeActions();
    const link::TransferResult& lastResult() const { return m_result; }
    /// The serial number of the radio the last information read named;
    /// empty when it gave none.
    std::string informationSerial() const;
    /// The fields of the information block last read, as the embedded
    /// message window shows them: caption and value.
    std::vector<std::pair<std::string, std::string>> information() const;

    // --- the history of transfers --------------------------------------------------
    /// Every entry a transfer leaves comes as a Keep action (the spool form:
    /// uid, time, operation, result, the radio, the image in hex ...): a
    /// write first in progress, before its first block, then as it ended
    /// under the same uid; a write with verify adds its read-back.
    ///
    /// What the history window shows of `entries` (spool texts, newest
    /// first): the radios, most recently seen first and the unidentified
    /// ones last as one, and every entry, each with its cells and whether it
    /// left its radio half-written.
    struct HistoryRow {
        std::string serial;
        std::vector<std::string> cells;
        bool halfWritten = false;
    };
    struct HistoryView {
        std::vector<HistoryRow> radios;
        std::vector<HistoryRow> entries; ///< in the order given; cells empty for a text that is no entry
    };
    HistoryView historyView(const std::vector<std::string>& entries) const;
    /// The entry's 8192-byte image; empty when it holds none.
    std::string historyImage(const std::string& entry) const;
    /// An entry in progress whose page is gone: completed as failed, the
    /// program having ended during it (the radio counts as half-written).
    std::string abandonedEntry(const std::string& entry) const;
    /// The entries of a history file (`{"entries": [...]}`, as the page
    /// exports it); nothing when the text is none.
    std::optional<std::vector<std::string>> historyFileEntries(const std::string& text) const;
    /// Opens an entry's image as the document: what a read of the radio
    /// made, named as the desktop names the step ("Open History Entry").
    bool openHistoryImage(const std::string& image);
    /// Before an entry's image goes into the radio on the cable (serial as
    /// its information read gave it): the question when it is another radio.
    std::optional<ShownPrompt> otherRadioQuestion(bool writing, const std::string& entry,
                                                  const std::string& cableSerial) const;

    // --- what the page shows beside ---------------------------------------------
    /// Messages of the last document operation, to be shown one after another.
    std::vector<ShownPrompt> takeNotices();
    ShownPrompt shown(const Prompt& prompt) const;
    /// `value`: how far the write went, or the file's name.
    ShownPrompt pagePrompt(PagePrompt which, const std::string& value) const;
    /// A message of the page's own words (made in the language shown), with OK.
    ShownPrompt message(const std::string& text, bool warning) const;

private:
    void push(WebAction action);
    /// Takes what the core asks or tells on the spot (notices).
    Prompter& prompter();
    /// Records a planning command's outcome as one step; says why it was
    /// refused, or which values were, among the notices.
    bool finish(const PlanOutcome& done);
    /// A message of the text given (made in the language shown), among the notices.
    void tellText(const std::string& text, bool failure);
    /// The channel numbers given that hold a channel of the group shown.
    std::vector<int> existing(std::vector<int> channels) const;
    void writeBeginning();
    void keepInHistory(const link::TransferResult& result);
    /// The facts of the transfer under way, as far as they go now.
    link::TransferFacts transferFacts() const;

    class Line;
    class Timer;
    class Asker;
    class Host;
    class NoticePrompter;
    class Keeper;

    Session m_session;
    image::RadioImage m_image{};
    RmgRecord m_information{};
    std::vector<WebAction> m_actions;
    std::vector<ShownPrompt> m_notices;
    link::TransferResult m_result;
    /// What the transfer under way has shown so far, for its history entry.
    struct Under {
        std::int64_t startSeconds = 0;
        std::optional<int> progress;
        bool verifyStarted = false;
        std::optional<int> verifyProgress;
    } m_under;
    /// The uid of the write kept in progress before its first block.
    std::string m_aheadUid;
    /// The workspace as the save under way leaves it.
    std::optional<Workspace> m_saving;
    std::unique_ptr<NoticePrompter> m_prompter;
    std::unique_ptr<Line> m_line;
    std::unique_ptr<Timer> m_timer;
    std::unique_ptr<Asker> m_asker;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<Keeper> m_keeper;
    link::TransferHistory m_transfers;
    link::StandardDocumentOps m_ops;
    link::TransferMachine m_machine;
    /// The read under way only compares (kCompareRead).
    bool m_comparing = false;
};

} // namespace zt::web
