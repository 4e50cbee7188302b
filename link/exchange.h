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
//   PC sends back to it before the reply. A line either echoes or it does
//   not; the first frame on it shows which, and from then on the echo of each
//   frame is taken off before the reply is looked for.
// - stray bytes before a reply (line noise, a transmitter powering up, a late
//   reply to an earlier frame) are skipped: the reply is recognised by its
//   own form inside what arrived, a block by its address, length and
//   checksum. Bytes received for one frame never count for the next.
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
    /// Forgets what arrived so far (bytes that came while a question was open).
    void discard();

    /// "PROGRAM" went out on the open line and no 'E' after it: the radio may
    /// be in programming mode.
    bool radioMayBeProgramming() const { return m_programming; }

private:
    enum class Form { Ack, Identification, Block, BandBlock };
    enum class Echo { Unknown, Yes, No };

    void send(Form form);
    /// The fewest bytes the awaited reply can have.
    std::size_t shortestReply() const;
    /// Sets the receive threshold to the fewest bytes that can complete the reply.
    void askForMore();
    /// What arrived after the echo of the frame; nothing while the echo is
    /// still coming in.
    std::optional<std::span<const std::uint8_t>> afterEcho();
    /// The awaited reply inside `bytes`.
    std::optional<Received> find(std::span<const std::uint8_t> bytes) const;
    bool awaitedBlock(const frames::Reply& reply) const;

    SerialLine& m_line;
    ReplyTimer& m_timer;
    frames::Bytes m_frame;    ///< the last frame written
    frames::Bytes m_received; ///< what arrived since
    Form m_form = Form::Ack;
    bool m_awaiting = false;
    std::uint16_t m_address = 0;
    std::size_t m_length = 0;
    Echo m_echo = Echo::Unknown;
    bool m_programming = false;
};

} // namespace zt::link
