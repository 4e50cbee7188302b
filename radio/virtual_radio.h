#pragma once
// A radio of this model in software: it takes the bytes the PC sends, answers
// them as the radio does and keeps its own 8192-byte memory. Time and the
// line are the caller's; this class only turns frames into replies.
//
//   PC                      radio
//   "PROGRAM"               06             enters programming
//   02                      'P' 6351 ... V310 ...
//   06                      06
//   'R' 1D 80 40            'W' 1D 80 40 <64 bytes> sum
//   'W' 00 10 10 <16> sum   06             (stored only with a good checksum)
//   'E'                     06             leaves programming, memory saved
#include "image/radio_image.h"
#include "radio/radio_frames.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zt::radio {

/// Faults to inject. Frames are counted from 1 over every request the radio
/// recognises; replies are counted from 1 over the replies it actually sends
/// (so without drop, silent or bad write checksums reply N answers frame N).
struct Fault {
    enum class Kind {
        Drop,    ///< no reply to frame N (the frame itself still takes effect)
        Corrupt, ///< reply N goes out with its last byte inverted (a block's checksum)
        Garbage, ///< noise bytes before reply N
        Silent,  ///< no replies at all
        Hangup,  ///< the line closes once frame N has been answered
        Delay,   ///< every reply N milliseconds late
        Stuck,   ///< the memory cell at address N keeps its value when written (acked all the same)
        Late,    ///< reply N goes out `ms` milliseconds late (on top of any Delay)
        Echo,    ///< a half-duplex cable: every byte from the PC goes straight back to it
        AckFlood, ///< N written blocks acknowledged, then no answer to anything and a 06 every kFloodPeriod
    };
    Kind kind;
    int value = 0; ///< N, or milliseconds for Delay
    int ms = 0;    ///< Late: milliseconds
    bool operator==(const Fault&) const = default;
};

/// "drop:3", "corrupt:N", "garbage:N", "silent", "hangup:N", "delay:MS",
/// "stuck:ADDR" (decimal or 0x hex), "late:N:MS", "echo", "ackflood:N";
/// nothing for any other text.
std::optional<Fault> parseFault(std::string_view text);

/// How often a flooding radio (AckFlood) sends its 06.
inline constexpr std::chrono::milliseconds kFloodPeriod{10};

/// The noise a garbage fault puts before a reply.
inline constexpr std::uint8_t kNoise[] = {0x00, 0xFF, 0x13, 0x55};

struct Identity {
    std::string modelCode = "6351";
    std::string firmware = "V310";
};

using wire::Bytes;

/// One turn of the radio: a frame it took, or a run of bytes that starts no
/// frame, and what it sends back.
struct Turn {
    Bytes received;
    Bytes reply;                   ///< to send, noise included; empty: no answer
    bool recognised = true;        ///< false for bytes that start no request
    bool leftProgramming = false;  ///< 'E' was taken: the memory is to be saved
    bool hangUp = false;           ///< close the line after this reply
    /// How long after the frame's last byte the reply goes out.
    std::chrono::milliseconds delay{0};
};

class VirtualRadio {
public:
    VirtualRadio(const image::RadioImage& memory, Identity identity, std::vector<Fault> faults = {});

    /// Bytes from the line. One Turn for each complete frame, in order; a
    /// frame still missing bytes waits for the next call. After a hang-up
    /// nothing is taken any more.
    std::vector<Turn> receive(std::span<const std::uint8_t> bytes);

    const image::RadioImage& memory() const { return m_memory; }
    bool programming() const { return m_programming; }
    bool hungUp() const { return m_hungUp; }
    int framesReceived() const { return m_frames; }
    /// The line sends every byte it gets straight back (an echo fault).
    bool echoes() const;
    /// An AckFlood fault took over: the line is to carry a 06 every
    /// kFloodPeriod, whatever comes in.
    bool flooding() const { return m_flooding; }

private:
    Bytes answer(const wire::Taken& request, Turn& turn);
    bool hasFault(Fault::Kind kind, int n) const;

    image::RadioImage m_memory;
    Identity m_identity;
    std::vector<Fault> m_faults;
    std::chrono::milliseconds m_delay{0}; ///< the sum of the delay faults
    Bytes m_pending;
    bool m_programming = false;
    bool m_hungUp = false;
    bool m_flooding = false;
    int m_frames = 0;
    int m_writes = 0;
    int m_replies = 0;
};

/// The memory of a radio fresh from the dealer: channels in every group, the
/// default options, two local-information lines, the band code and a filled
/// information block.
image::RadioImage factoryMemory(int band);

} // namespace zt::radio
