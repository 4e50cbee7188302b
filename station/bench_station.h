#pragma once
// The dealer's bench: radios plugged in one after another on a port are each
// identified, backed up, written, verified and left, without a question.
// One BenchStation runs one port; any number run side by side and share only
// the BenchRun (the file, the unit list, the radios done in this run).
//
//   waiting for a radio   a quiet probe every second: "PROGRAM", 02, 'E'
//   identifying           the information read (the serial number)
//   backing up            a read-all (unless switched off)
//   writing               the file, with the unit's lines: after a backup, only
//                         the blocks that differ from it; else the whole write
//   verifying             a read-all compared over 0x0010-0x1DDF (or the
//                         blocks written only, the backup standing for the rest)
//   done, unplug          an information read every second, until the radio
//                         stops answering or another serial number answers
//
// A reply that does not come (late, damaged, lost) starts the step again, as
// a transfer does, up to kDefaultRetries times a step, and only with the same
// radio: every step after the identification reads the radio's serial number
// first. A failure (no answer after that, a verify difference, the line lost,
// another model, firmware or band, a serial not in the unit list, another
// radio in its place) ends the radio as failed with its reason: the radio is
// asked to leave programming where it may be in it, and the station waits for
// it to be taken away. Nothing is asked: the operator decides. Like the transfer machine, a station does no I/O of
// its own and never waits: it is driven by bytes received and timeouts.
#include "station/bench_units.h"
#include "link/exchange.h"
#include "link/transfer_context.h"
#include "link/transfer_job.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>

namespace zt::link {

/// How long a station waits between two probes.
inline constexpr std::chrono::milliseconds kProbeInterval{1000};

enum class BenchStep { Waiting, Identifying, BackingUp, Writing, Verifying, Unplug, Stopped };
/// The step in words, as a tile shows it.
const Caption& benchStepCaption(BenchStep step);

enum class BenchResult { Done, Failed, Skipped };
/// "done", "failed", "skipped".
std::string benchResultText(BenchResult result);

enum class BenchFailure {
    None,
    NoAnswer,
    WrongModel,
    WrongVersion,
    WrongBand,
    VerifyMismatch,
    LineLost,
    NotInList,
    Stopped,
    OtherRadio, ///< another radio answered when a step started again
    OnTwoPorts, ///< a radio of this serial number is under way on another port
};

/// One radio as it ended on a station.
struct BenchRadio {
    std::string port;
    std::string serial; ///< empty when the information read did not get it
    BenchResult result = BenchResult::Failed;
    BenchFailure failure = BenchFailure::None;
    BenchStep failedIn = BenchStep::Waiting; ///< the step it failed in
    int mismatchAddress = -1;
    /// OtherRadio: the serial number of the radio that answered instead (empty: none).
    std::string otherSerial;
    double seconds = 0;
    /// The unit's lines written; nothing when the file's own were kept.
    std::optional<UnitLines> lines;
    RmgRecord information;
    std::string model;
    std::string firmware;
    std::optional<int> band;
    std::int64_t startSeconds = 0; ///< UTC, when the radio answered the probe
    std::int64_t endSeconds = 0;
    // The backup read.
    bool backupStarted = false;
    bool backupCompleted = false;
    std::optional<int> backupProgress;
    std::int64_t backupStartSeconds = 0;
    std::int64_t backupEndSeconds = 0;
    // The write and its read-back.
    bool writeStarted = false;
    bool firstBlockSent = false; ///< the radio holds blocks of this write
    int blocksWritten = 0;       ///< how many blocks of 16 bytes went in (none: it held the file)
    std::optional<int> writeProgress;
    bool verifyStarted = false;
    std::optional<int> verifyProgress;
    /// The images of this radio: what was read before the write, what was
    /// sent, what was read back. Valid in radioEnded() only.
    const image::RadioImage* backup = nullptr;
    const image::RadioImage* written = nullptr;
    const image::RadioImage* readBack = nullptr;

    /// The write started and did not go through: the radio holds part new, part old.
    bool halfWritten() const { return result == BenchResult::Failed && firstBlockSent && !verifyStarted; }
};

/// What the user is told of a radio that did not end done; empty when done.
std::string benchReason(const BenchRadio& radio, Language language);
/// How a radio ended, as its tile and the command line's step line say it
/// until it is taken away: "Done — unplug", "Failed: <reason>",
/// "Half-written: write it again", "Skipped: <reason>".
std::string benchEndText(const BenchRadio& radio, Language language);

/// What every station of a run shares: the file's document, the unit list,
/// whether radios are backed up, the serials done in this run.
class BenchRun {
public:
    /// `session` gives the file's document and band, the version table and the
    /// program version that the radios are checked against; it is copied.
    BenchRun(const Session& session, std::optional<UnitList> units, bool backup);

    Session& session() { return m_session; }
    bool backup() const { return m_backup; }
    /// The read-back after a write reads the blocks written only (after a
    /// backup: it stands for the rest); else the whole area.
    void setVerifyWrittenOnly(bool enabled) { m_verifyWrittenOnly = enabled; }
    bool verifyWrittenOnly() const { return m_verifyWrittenOnly; }
    /// Every block is written, also after a backup.
    void setWriteWhole(bool enabled) { m_writeWhole = enabled; }
    bool writeWhole() const { return m_writeWhole; }
    const std::optional<UnitList>& units() const { return m_units; }

    /// The image a write sends: the file's document with `lines` when given.
    void pack(image::RadioImage& image, const std::optional<UnitLines>& lines) const;

    /// A new tick of the run's clock of events (arrivals and radios done).
    std::uint64_t tick() { return ++m_ticks; }
    /// The tick at which `serial` was last done in this run; 0: never.
    std::uint64_t doneAt(const std::string& serial) const;
    void markDone(const std::string& serial) { m_done[serial] = tick(); }
    /// A write of `serial` began: until it is verified, the radio is not done.
    void forgetDone(const std::string& serial) { m_done.erase(serial); }
    /// The next unit of a list by order; nothing when it is used up.
    std::optional<UnitLines> takeNextUnit();
    /// A list by order has handed out every unit: no more radios are taken.
    bool unitsUsedUp() const;

    /// The run ends once `count` radios have ended done or failed (skipped
    /// ones do not count): no station takes a radio that could go beyond it.
    void setRadioLimit(int count) { m_limit = count; }
    bool mayTakeRadio() const { return !unitsUsedUp() && (m_limit <= 0 || m_ended + m_underWay < m_limit); }
    void radioBegun() { ++m_underWay; }
    /// A station takes the radio of `serial`; false when another station has
    /// a radio of that serial number under way (one of the two is no radio
    /// the operator meant). An empty serial names no radio and is always taken.
    bool claim(const std::string& serial);
    void release(const std::string& serial);
    void radioEnded(BenchResult result) {
        --m_underWay;
        if (result != BenchResult::Skipped) ++m_ended;
    }
    /// Radios ended done or failed so far.
    int radiosEnded() const { return m_ended; }
    /// Every radio the run may take has ended (the limit reached, or the list by order used up).
    bool over() const { return m_underWay == 0 && ((m_limit > 0 && m_ended >= m_limit) || unitsUsedUp()); }

private:
    Session m_session;
    std::optional<UnitList> m_units;
    bool m_backup = true;
    bool m_verifyWrittenOnly = false;
    bool m_writeWhole = false;
    std::uint64_t m_ticks = 0;
    std::map<std::string, std::uint64_t> m_done;
    std::set<std::string> m_claimed; ///< the serials of the radios under way
    std::size_t m_handedOut = 0;
    int m_limit = 0;
    int m_ended = 0;
    int m_underWay = 0;
};

/// What a station tells the window or the command line around it. Every
/// call comes from inside an input and must not block.
class BenchListener {
public:
    virtual ~BenchListener() = default;
    virtual void stepChanged(BenchStep) {}
    /// Whole percent of the step under way.
    virtual void progress(int) {}
    /// The backup read of a radio went through; `radio.backup` holds what was read.
    virtual void backupEnded(const BenchRadio&) {}
    /// The first block of the radio's write goes out right after this
    /// returns; `radio.written` holds what is written.
    virtual void writeBeginning(const BenchRadio&) {}
    /// A radio ended (done, failed or skipped).
    virtual void radioEnded(const BenchRadio&) {}
    /// The station stopped (asked to, or its line was lost): the port is closed.
    virtual void stopped() {}
};

/// The clocks a station reads; the tests give their own.
class BenchClock {
public:
    virtual ~BenchClock() = default;
    virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }
    virtual std::int64_t utcSeconds() const {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

class BenchStation : private TransferHost {
public:
    struct Deps {
        SerialLine& line;
        ReplyTimer& timer;
        BenchRun& run;
        BenchListener& listener;
        const BenchClock& clock;
    };
    /// `port` is the port as the user knows it (for the radios' records).
    BenchStation(Deps deps, SerialSettings settings, std::string port);
    ~BenchStation() override;
    BenchStation(const BenchStation&) = delete;
    BenchStation& operator=(const BenchStation&) = delete;

    /// Opens the port and probes for a radio at once. False, saying why,
    /// when the port does not open.
    bool start(PortFailure& why);
    /// Ends the station: a radio under way ends as failed (stopped) once it
    /// was asked to leave programming; then the port is closed and stopped()
    /// is heard. Asked from inside an input, it takes effect when that is over.
    void stop();

    // The two inputs.
    void onBytes(std::span<const std::uint8_t> bytes);
    void onTimeout();

    BenchStep step() const { return m_step; }
    /// A radio is being written: stopping now leaves it half-written.
    bool writing() const { return m_step == BenchStep::Writing; }
    /// A radio is on the station between its arrival and its end.
    bool busy() const;
    const std::string& port() const { return m_port; }
    /// The serial of the radio on the station (also after it ended, until it is taken away).
    const std::string& serial() const { return m_radio.serial; }
    int percent() const { return m_percent; }
    /// The last radio that ended here.
    const std::optional<BenchRadio>& lastRadio() const { return m_last; }
    /// What the station is doing, in words: its step, or how its last radio
    /// ended while that radio is still on it (also once the station stopped
    /// on a radio it left half-written).
    std::string stateText(Language language) const;

private:
    enum class Probe { None, Program, Ident, Leave };

    void progress(int percent) override;
    void writeBeginning() override;

    void setStep(BenchStep step);
    void scheduleProbe();
    void probeAnswered();
    void probeSilent();
    void beginRadio();
    void startJob(TransferKind kind, image::RadioImage& target);
    void startJob(std::unique_ptr<TransferJob> job);
    void act(JobOutcome outcome);
    /// No reply: the step starts again with the same radio while tries are left.
    bool tryAgain(JobOutcome outcome);
    /// The information read of a radio left on the station (done, failed or skipped).
    void actWhileLeft(JobOutcome outcome);
    void jobDone();
    void identified();
    void startWrite();
    void fail(BenchFailure failure);
    void endRadio(BenchResult result);
    void lineLost();
    void finishStop();

    Deps m_d;
    SerialSettings m_settings;
    std::string m_port;
    image::RadioImage m_scratch{};
    RmgRecord m_scratchInfo;
    struct NoOps : DocumentOps {
        void blank(image::RadioImage&) override {}
        void pack(image::RadioImage&, Session&, int) override {}
        void unpack(image::RadioImage&, Session&) override {}
        void decodeInformation(image::RadioImage&, RmgRecord&) override {}
        bool anyChannelOutOfRange(const Session&) override { return false; }
        void fixChannelFrequencies(Session&) override {}
    } m_noOps;
    TransferContext m_ctx;
    Exchange m_x;
    std::unique_ptr<TransferJob> m_job;

    BenchStep m_step = BenchStep::Stopped;
    Probe m_probe = Probe::None;
    bool m_leaving = false;     ///< 'E' sent after a failure; the radio ends on its answer or the timeout
    bool m_stopAsked = false;
    int m_inputDepth = 0;
    int m_percent = 0;
    int m_retriesLeft = 0;
    std::chrono::steady_clock::time_point m_began;

    BenchRadio m_radio;
    /// m_radio's serial is claimed in the run.
    bool m_claimed = false;
    std::optional<BenchRadio> m_last;
    image::RadioImage m_infoImage{};
    image::RadioImage m_backup{};
    image::RadioImage m_written{};
    image::RadioImage m_readBack{};

    // The already-done rule: the last radio that arrived here, and when the
    // last other radio did.
    std::string m_lastArrival;
    std::uint64_t m_lastArrivalTick = 0;
    std::uint64_t m_otherArrivalTick = 0;
};

} // namespace zt::link
