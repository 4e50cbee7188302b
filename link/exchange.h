#pragma once
// One exchange on the line: a frame goes out, its reply timer starts, and
// what comes back is searched for the reply form that frame awaits. Every job
// of a transfer opens, sends and receives through here; the jobs decide only
// what to send next.
//
//   frame sent              reply awaited
//   "PROGRAM", 06, 'E'      06
//   02                      'P' + 13 bytes
//   'R' hi lo len           'W' hi lo len data... sum   (that address and length)
//   'W' hi lo len ... sum   06
//
// What real lines do to this is handled here, once for every job:
// - a half-duplex cable (one wire for both directions) hands every byte the
//   PC sends back to it before the reply. Where the reply's form settles it
//   (a 06 is no "PROGRAM", a block no 'R' frame) nothing more is needed.
//   Where it does not (the echo of the 06 frame is a 06, the echo of a
//   written block may hold 06 anywhere, down to its checksum) the reply is
//   looked for only after the complete echo of the frame on a line known to
//   echo, and never inside an echo still coming in. A line is known to echo
//   once a frame of several bytes came back whole.
// - stray bytes (line noise, a transmitter powering up, a late reply to an
//   earlier frame) may come before the echo, between the echo and the reply
//   and after the reply: the reply is recognised by its own form wherever it
//   starts, a block by its address, length and checksum. What follows a
//   reply stays here until the next frame goes out and is counted then, as
//   are the bytes thrown away when the input is cleared: they are the
//   line's trouble, and a write that met any reads the radio back.
// - replies are taken by their form as they arrive (a block by its length
//   byte), not by a byte count fixed in advance.
#include "link/frame_codec.h"
#include "link/transfer_types.h"

#include <optional>

namespace zt::link {

/// A reply in the form the last frame awaits.
struct Received {
    frames::Reply reply;
    /// The reply's own bytes (an identification: all 14 of them).
    std::span<const std::uint8_t> bytes;
};

class Exchange {
public:
    Exchange(SerialLine& line, ReplyTimer& timer);

    /// Opens the line with these settings (closing it first). Whether it
    /// echoes is learnt anew.
    bool open(const SerialSettings& settings, PortFailure& why);
    void close();
    /// The line opened here went away without being closed here: the peer
    /// hung up or the adapter was pulled out.
    bool lost() const { return m_opened && !m_line.isOpen(); }

    void sendProgram();
    void sendIdentRequest();
    void sendAck();
    void sendLeave();
    /// Asks for `length` bytes at `address`; only that block is taken.
    void sendReadBlock(std::uint16_t address, std::uint8_t length);
    /// Asks for the band block; its reply is taken whatever its length byte,
    /// as long as it reaches the band code.
    void sendBandRead(std::uint8_t length);
    void sendWriteBlock(std::uint16_t address, std::span<const std::uint8_t> data);

    /// Bytes from the line. The awaited reply once what arrived since the
    /// frame went out holds it (the reply timer is stopped then); nothing
    /// until then, and the timer runs on.
    std::optional<Received> take(std::span<const std::uint8_t> bytes);
    /// Throws away what arrived so far and what waits on the line (bytes
    /// that came while a question was open).
    void discard();
    /// Awaits no reply: the reply timer runs for `quiet`, and whatever comes
    /// meanwhile stays here (strayWaiting).
    void listen(std::chrono::milliseconds quiet);
    /// Bytes arrived that no awaited reply took (what followed the last
    /// reply, or came while listening).
    bool strayWaiting() const { return !m_received.empty(); }

    /// The reply the last frame awaits, in words ("the block at 0x0040").
    std::string awaitedText() const;

    /// "PROGRAM" went out on the open line and no 'E' after it: the radio may
    /// be in programming mode.
    bool radioMayBeProgramming() const { return m_programming; }

    // --- the line's trouble -------------------------------------------------
    /// From now on stray bytes, bytes thrown away and retries count (the
    /// blocks of a write go out).
    void watchForTrouble() { m_watching = true; }
    /// A frame went without its reply and the job went on or started again.
    void noteRetry() { countTrouble(1); }
    /// Something counted since watchForTrouble().
    bool troubleSeen() const { return m_trouble > 0; }
    void forgetTrouble() {
        m_watching = false;
        m_trouble = 0;
    }

private:
    enum class Form { Ack, Identification, Block, BandBlock };
    struct Found {
        std::size_t start = 0;
        std::size_t length = 0;
        bool afterEcho = false;
    };

    void send(Form form);
    /// The fewest bytes the awaited reply can have.
    std::size_t shortestReply() const;
    /// Where the reply may lie in what arrived: from `from` (after the
    /// complete echo, when one came) up to `echoStart` (an echo that may
    /// still be coming in; the end when none).
    struct Window {
        std::size_t from = 0;
        std::size_t echoStart = 0;
        bool afterEcho = false;
        bool echoDue = false; ///< the line echoes and the echo is not whole yet: no reply can be there
    };
    Window window() const;
    /// The awaited reply starting at `at` of what arrived, complete: its length.
    std::optional<std::size_t> replyAt(std::size_t at) const;
    std::optional<Found> find() const;
    /// Sets the receive threshold to the fewest bytes that can complete the reply.
    void askForMore();
    bool awaitedBlock(const frames::Reply& reply) const;
    void countTrouble(std::size_t n) {
        if (m_watching) m_trouble += n;
    }

    SerialLine& m_line;
    ReplyTimer& m_timer;
    frames::Bytes m_frame;    ///< the last frame written
    frames::Bytes m_received; ///< what arrived since (or after the last reply)
    frames::Bytes m_reply;    ///< the last reply taken
    Form m_form = Form::Ack;
    bool m_awaiting = false;
    std::uint16_t m_address = 0;
    std::size_t m_length = 0;
    bool m_echoes = false; ///< a frame of several bytes came back whole on this line
    bool m_opened = false;
    bool m_programming = false;
    bool m_watching = false;
    std::size_t m_trouble = 0;
};

} // namespace zt::link
