#pragma once
// Serves a VirtualRadio on a tty: takes bytes in and sends replies out at the
// pace of the serial line, logs every frame and keeps the memory file.
#include "radio/virtual_radio.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace zt::radio {

class RadioQueue;

struct LineOptions {
    int fd = -1;              ///< the line (a pty master or a tty), non-blocking
    int keepAliveFd = -1;     ///< a pty slave held open so clients may come and go; -1: none
    int baud = 0;             ///< 10 bits a byte at this rate in both directions; 0: no pacing
    /// One line a frame: "<microseconds> RX|TX <hex bytes>" on the monotonic
    /// clock. RX is stamped when the frame's first byte came off the line, TX
    /// when the reply's last byte went out, so the gap from a TX to the next
    /// RX is the PC's turnaround. nullptr: no log.
    std::FILE* log = nullptr;
    std::filesystem::path memoryFile; ///< saved on leave-programming and on exit; empty: none
    /// Radios one after another instead of one (each keeps its own memory
    /// file); SIGUSR1 unplugs the radio on the line.
    RadioQueue* queue = nullptr;
};

/// Serves until SIGTERM, SIGINT or SIGHUP; then saves the memory. Returns the
/// exit status.
int serveLine(VirtualRadio& radio, const LineOptions& options);
/// The same for the radios of a queue, one after another.
int serveQueue(RadioQueue& queue, LineOptions options);

/// Writes the memory file, whole or not at all.
bool saveMemory(const image::RadioImage& memory, const std::filesystem::path& path);

} // namespace zt::radio
