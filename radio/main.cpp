// zt640hn-radio: a radio of this model in software, on a pseudo-terminal or
// an existing tty.
#include "base/file_io.h"
#include "image/image_map.h"
#include "radio/line_server.h"
#include "radio/radio_queue.h"
#include "radio/replay.h"
#include "radio/virtual_radio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace zt;
using namespace zt::radio;

constexpr int kExitUsage = 2;
constexpr int kExitFile = 3;

const char* const kUsage =
    "usage: zt640hn-radio (--pty | --device PATH) [--memory FILE] [--model CODE] [--firmware VER]\n"
    "                     [--band 0|1] [--baud 9600] [--fault FAULT]... [--log FILE]\n"
    "                     [--replay TRACE [--fast]]: answer as the radio of a serial trace did\n"
    "faults (repeatable; frames and replies counted from 1):\n"
    "  drop:N       no reply to frame N\n"
    "  corrupt:N    reply N with its last byte (a block's checksum) inverted\n"
    "  garbage:N    noise bytes 00 FF 13 55 before reply N\n"
    "  silent       no replies at all\n"
    "  hangup:N     the line closes once frame N has been answered\n"
    "  delay:MS     every reply MS milliseconds late\n"
    "  late:N:MS    reply N goes out MS milliseconds late (past the PC's 300 ms\n"
    "               reply time it meets the PC's next frame: a late duplicate)\n"
    "  stuck:ADDR   the memory cell at ADDR (decimal or 0x hex) keeps its byte when written\n"
    "  echo         a half-duplex cable: every byte received goes straight back,\n"
    "               as it arrives and before the reply (not in the --log)\n"
    "  ackflood:N   acknowledges N written blocks, then answers nothing and\n"
    "               sends 06 every 10 ms\n"
    "a bench of radios: --radios N [--serial TEXT] [--memory-dir DIR]\n"
    "  N radios one after another, serials counting up from TEXT (SIM-A000001),\n"
    "  each with a fresh factory memory kept as DIR/SERIAL.img; a radio is\n"
    "  unplugged (2 s of silence, then the next) once read back in full after a\n"
    "  write, or on SIGUSR1\n";

struct Arguments {
    bool pty = false;
    std::string device;
    std::string memory;
    Identity identity;
    std::optional<int> band;
    int baud = 0;
    std::vector<Fault> faults;
    std::string log;
    // A queue of radios.
    int radios = 0;
    std::string serial = "SIM-A000001";
    std::string memoryDir;
    std::string replay;
    bool fast = false;
};

int usage(const std::string& problem) {
    std::fprintf(stderr, "zt640hn-radio: %s\n%s", problem.c_str(), kUsage);
    return kExitUsage;
}

std::optional<int> number(const char* text) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 1'000'000) return std::nullopt;
    return static_cast<int>(v);
}

/// Parses the arguments; returns an exit status when the run should end.
std::optional<int> parse(int argc, char** argv, Arguments& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--help" || opt == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (opt == "--pty") {
            a.pty = true;
            continue;
        }
        if (opt == "--fast") {
            a.fast = true;
            continue;
        }
        if (i + 1 >= argc) return usage(opt + " needs a value");
        const char* value = argv[++i];
        if (opt == "--device") a.device = value;
        else if (opt == "--memory") a.memory = value;
        else if (opt == "--model") a.identity.modelCode = value;
        else if (opt == "--firmware") a.identity.firmware = value;
        else if (opt == "--log") a.log = value;
        else if (opt == "--serial") a.serial = value;
        else if (opt == "--memory-dir") a.memoryDir = value;
        else if (opt == "--radios") {
            const auto n = number(value);
            if (!n || *n == 0) return usage("--radios takes a positive number");
            a.radios = *n;
        }
        else if (opt == "--replay") a.replay = value;
        else if (opt == "--band") {
            a.band = number(value);
            if (!a.band || *a.band > 1) return usage("--band takes 0 or 1");
        } else if (opt == "--baud") {
            const auto baud = number(value);
            if (!baud || *baud == 0) return usage("--baud takes a positive number");
            a.baud = *baud;
        } else if (opt == "--fault") {
            const auto fault = parseFault(value);
            if (!fault) return usage(std::string("unknown fault: ") + value);
            if (fault->kind == Fault::Kind::Stuck && fault->value >= static_cast<int>(image::kImageSize))
                return usage(std::string(value) + ": the memory has the addresses 0 to 0x1FFF");
            a.faults.push_back(*fault);
        } else {
            return usage("unknown option: " + opt);
        }
    }
    if (a.pty == !a.device.empty()) return usage("give either --pty or --device PATH");
    if (a.radios > 0 && !a.memory.empty()) return usage("--memory is for one radio; a queue keeps --memory-dir");
    // The serial names each radio's memory file: SERIAL.img in --memory-dir.
    if (a.serial.empty() || a.serial.find('/') != std::string::npos || a.serial.find("..") != std::string::npos)
        return usage("--serial names a file SERIAL.img: it takes a text without / or ..");
    return std::nullopt;
}

/// The initial memory: the file when it exists (8192 bytes), else the factory
/// memory of the band.
std::optional<image::RadioImage> initialMemory(const Arguments& a) {
    image::RadioImage memory;
    if (!a.memory.empty() && std::filesystem::exists(a.memory)) {
        const FileRead file = readRegularFile(a.memory, memory.size() + 1);
        if (!file.status || file.bytes.size() != memory.size()) return std::nullopt;
        std::memcpy(memory.data(), file.bytes.data(), memory.size());
    } else {
        memory = factoryMemory(a.band.value_or(0));
    }
    if (a.band) memory[image::kBandCode] = static_cast<std::uint8_t>(*a.band);
    return memory;
}

bool makeRaw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return false;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

bool setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

/// A new pseudo-terminal: the master for the radio, the slave's path for the
/// PC. The radio keeps a slave descriptor open itself, so that a client
/// closing its end is no hang-up of the master.
bool openPty(LineOptions& line, std::string& path) {
    line.fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (line.fd < 0 || ::grantpt(line.fd) != 0 || ::unlockpt(line.fd) != 0) return false;
    char name[256];
    if (::ptsname_r(line.fd, name, sizeof name) != 0) return false;
    path = name;
    line.keepAliveFd = ::open(name, O_RDWR | O_NOCTTY);
    return line.keepAliveFd >= 0 && makeRaw(line.keepAliveFd) && setNonBlocking(line.fd);
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (const auto status = parse(argc, argv, args)) return *status;
    std::optional<ReplayScript> replay;
    if (!args.replay.empty()) {
        const FileRead trace = readRegularFile(args.replay, 256u << 20);
        std::string problem = trace.status ? "" : "cannot be read";
        std::optional<std::vector<ReplayTurn>> turns;
        if (trace.status) turns = parseTrace(trace.bytes, problem);
        if (!turns) {
            std::fprintf(stderr, "zt640hn-radio: %s: %s\n", args.replay.c_str(), problem.c_str());
            return kExitFile;
        }
        replay.emplace(std::move(*turns));
    }
    const auto memory = initialMemory(args);
    if (!memory) {
        std::fprintf(stderr, "zt640hn-radio: %s is not an 8192-byte memory image\n", args.memory.c_str());
        return kExitFile;
    }

    if (args.radios > 0 && !args.memoryDir.empty()) {
        // Each radio's memory is kept there: a folder that cannot take it is
        // said now, not found out by a test that looks for the files.
        const std::filesystem::path first = std::filesystem::path(args.memoryDir) / (args.serial + ".img");
        if (const FileStatus writable = checkWritable(first); !writable) {
            const std::string why = writable.error ? std::strerror(writable.error) : first.string() + " is no file";
            std::fprintf(stderr, "zt640hn-radio: cannot keep the memories in %s: %s\n", args.memoryDir.c_str(),
                         why.c_str());
            return kExitFile;
        }
    }
    LineOptions line;
    line.baud = args.baud;
    line.memoryFile = args.memory;
    std::string path = args.device;
    if (args.pty) {
        if (!openPty(line, path)) {
            std::fprintf(stderr, "zt640hn-radio: cannot create a pseudo-terminal: %s\n", std::strerror(errno));
            return kExitFile;
        }
    } else {
        line.fd = ::open(args.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (line.fd < 0 || !makeRaw(line.fd)) {
            std::fprintf(stderr, "zt640hn-radio: cannot open %s: %s\n", args.device.c_str(), std::strerror(errno));
            return kExitFile;
        }
    }
    if (!args.log.empty()) {
        line.log = std::fopen(args.log.c_str(), "w");
        if (!line.log) {
            std::fprintf(stderr, "zt640hn-radio: cannot write %s\n", args.log.c_str());
            return kExitFile;
        }
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    if (replay) {
        const int status = serveReplay(*replay, line.fd, args.fast, line.log);
        if (line.log) std::fclose(line.log);
        return status;
    }
    int status = 0;
    if (args.radios > 0) {
        RadioQueue queue({args.radios, args.serial, args.band.value_or(0), args.identity, args.faults, args.memoryDir});
        status = serveQueue(queue, line);
    } else {
        VirtualRadio radio(*memory, args.identity, args.faults);
        status = serveLine(radio, line);
    }
    if (line.log) std::fclose(line.log);
    return status;
}
