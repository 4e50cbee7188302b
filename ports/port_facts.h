#pragma once
// What the system says about a serial port, read the way a person at a
// terminal would look: the device node's owner, group and mode and the
// user's groups, the processes that hold it (from /proc), the adapter's
// driver and USB ids (from sysfs), and the programs known to take serial
// ports away from other programs (a braille-display daemon that claims USB
// serial adapters as they are plugged in, a modem manager that probes every
// new port). The doctor (port_doctor.h) decides what these facts mean.
//
// Everything is read below SystemPlaces, so that tests can hand in a tree of
// their own.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zt::link {

struct SystemPlaces {
    std::filesystem::path proc = "/proc";
    std::filesystem::path sys = "/sys";
    std::filesystem::path byId = "/dev/serial/by-id";
    std::vector<std::filesystem::path> udevRules = {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d",
                                                    "/lib/udev/rules.d"};
    std::vector<std::filesystem::path> programs = {"/usr/bin", "/bin", "/usr/sbin", "/sbin"};
};

/// A USB device's vendor and product id as "0403:6001" (four lower-case hex
/// digits each).
std::string usbIdText(unsigned vendor, unsigned product);

struct AdapterFacts {
    std::string driver;        ///< the kernel driver ("ftdi_sio"); empty when unknown
    std::string usbIds;        ///< "0403:6001"; empty for no USB device
    std::string byIdName;      ///< its name under /dev/serial/by-id; empty when none
    bool pseudoTerminal = false;
};
/// The driver, USB ids and by-id name of a tty device.
AdapterFacts adapterFacts(const std::filesystem::path& device, const SystemPlaces& places = {});

struct ProcessFacts {
    int pid = 0;
    std::string name; ///< its command name (/proc/PID/comm)
    bool operator==(const ProcessFacts&) const = default;
};
/// The processes other than `self` that hold `device` open. For a
/// pseudo-terminal the process holding its other end is its peer, not in
/// the way. `complete` is false when processes of other users could not be
/// looked into.
std::vector<ProcessFacts> processesHolding(const std::filesystem::path& device, int self, bool& complete,
                                           const SystemPlaces& places = {});
/// The processes whose command name is `name`.
std::vector<ProcessFacts> processesNamed(const std::string& name, const SystemPlaces& places = {});

/// What a name under /dev (or anywhere) is: only a terminal is a serial port.
enum class NodeKind { Terminal, Folder, RegularFile, Socket, Fifo, BlockDevice, OtherDevice };

struct NodeFacts {
    bool known = false; ///< the node could be looked at
    unsigned uid = 0, gid = 0;
    unsigned mode = 0; ///< permission bits
    bool characterDevice = false;
    std::string owner, group; ///< names, or the numbers when the system has none
    /// A device that cannot be opened to ask counts as a terminal: whether
    /// it may be opened is the doctor's next question.
    NodeKind kind = NodeKind::Terminal;
};
NodeFacts nodeFacts(const std::filesystem::path& device);

struct UserFacts {
    std::string name;
    unsigned uid = 0;
    /// The groups this session has (what opening a device is checked against).
    std::vector<std::string> sessionGroups;
    std::vector<unsigned> sessionGids;
    /// The groups the user belongs to in the system's group list (a group
    /// added since the user logged in is here but not in the session).
    std::vector<std::string> memberOf;
};
/// The user running this program.
UserFacts currentUser();
/// Whether `user` may read and write a node by its owner, group and mode
/// (root always may).
bool permits(const NodeFacts& node, const UserFacts& user);

struct ThiefFacts {
    bool brlttyInstalled = false;
    bool brlttyRunning = false;
    /// The USB ids ("1a86:7523") the braille-display daemon's device rules claim.
    std::vector<std::string> brlttyClaims;
    bool modemManagerRunning = false;
};
ThiefFacts thiefFacts(const SystemPlaces& places = {});

/// The USB ids a udev rules file's text names, from ENV{PRODUCT}=="v/p/*" and
/// ATTRS{idVendor}/ATTRS{idProduct} pairs.
std::vector<std::string> usbIdsInRules(const std::string& rules);

} // namespace zt::link
