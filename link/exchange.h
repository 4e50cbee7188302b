#pragma once
// One exchange on the line: a frame goes out, its reply timer starts, and
// what comes back is judged against the reply form that frame awaits. Every
// job of a transfer sends and receives through here; the jobs decide only
// what to send next.
//
//   frame sent              reply awaited
//   "PROGRAM", 06, 'E'      06
//   02                      'P' + 13 bytes
//   'R' hi lo len           'W' hi lo len data... sum   (that address and length)
//   'W' hi lo len ... sum   06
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

    /// Bytes from the line. The awaited reply when they hold it (the reply
    /// timer is stopped then); nothing for anything else, and the timer runs
    /// on.
    std::optional<Received> take(std::span<const std::uint8_t> bytes);

private:
    enum class Form { Ack, Identification, Block, BandBlock };
    void send(Form form, std::size_t replyLength);

    SerialLine& m_line;
    ReplyTimer& m_timer;
    frames::Bytes m_frame; ///< the last frame written
    Form m_form = Form::Ack;
    std::uint16_t m_address = 0;
    std::size_t m_length = 0;
};

} // namespace zt::link
