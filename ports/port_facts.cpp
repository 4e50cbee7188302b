/*
 * Reads what the system says about one serial device, each function on its own and at the moment
 * it is called. It uses the trees named in SystemPlaces, stat and isatty on the node, and the user
 * and group database. The holders of a device are found through the /proc/PID/fd links. The
 * adapter's driver and USB ids come from climbing its sysfs node. Port-claiming programs are found
 * through udev rule files, program folders and /proc command names. Most failures, such as a
 * missing folder, an unreadable file or an unknown id, give empty or default values rather than
 * exceptions, because the error_code overloads are used.
 */
#include "ports/port_facts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zt::link {
namespace fs = std::filesystem;

namespace {

// A missing or unreadable file gives an empty string, since getline on a failed stream leaves the
// line empty.
std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Allocates the full limit (1 MiB by default) and then shrinks the text to what was read, so a
// missing file gives empty text and a longer file is cut at the limit.
std::string fileText(const fs::path& file, std::size_t limit = 1 << 20) {
    std::ifstream in(file, std::ios::binary);
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// Takes one to four hex digits in either case, so "0403" gives 1027 and "FFFF" gives 65535, and
// the result always fits 16 bits; empty text, longer text or any other character, such as a
// trailing space or "\r", gives nullopt.
std::optional<unsigned> hexNumber(const std::string& text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    unsigned v = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return v;
}

// Only plain ASCII digits with no sign count, which is what picks PID folders out of /proc
// (skipping names such as "self") and pty numbers out of /dev/pts.
bool isNumber(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

/// Where a path leads, or the path itself when it leads nowhere.
fs::path resolved(const fs::path& p) {
    std::error_code ec;
    const fs::path r = fs::canonical(p, ec);
    return ec ? p : r;
}

/// The index of a pseudo-terminal master an open file of a process is, from
/// its fdinfo ("tty-index: 3").
std::optional<int> ptyIndexOf(const fs::path& fdinfo) {
    std::ifstream in(fdinfo);
    std::string line;
    while (std::getline(in, line)) {
        // The rfind at position 0 is a prefix test; substr(10) skips the ten characters of
        // "tty-index:", and stoi skips the whitespace after it, so "tty-index:\t3" gives 3, while
        // a value that is not a number ends the search with nullopt.
        if (line.rfind("tty-index:", 0) != 0) continue;
        try {
            return std::stoi(line.substr(10));
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string userName(unsigned uid) {
    passwd pw{};
    passwd* found = nullptr;
    char buf[4096];
    // If the user is not in the database, or its entry does not fit the buffer, the uid is used as
    // text instead, so uid 1000 without an entry gives "1000".
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found) return found->pw_name;
    return std::to_string(uid);
}

std::string groupName(unsigned gid) {
    group gr{};
    group* found = nullptr;
    char buf[8192];
    // Same fallback as userName, with a larger buffer because a group entry lists its members.
    if (::getgrgid_r(gid, &gr, buf, sizeof buf, &found) == 0 && found) return found->gr_name;
    return std::to_string(gid);
}

} // namespace

std::string usbIdText(unsigned vendor, unsigned product) {
    char text[16];
    // Masks each id to 16 bits and prints four lower-case hex digits, so vendor 0x403 and product
    // 0x6001 give "0403:6001".
    std::snprintf(text, sizeof text, "%04x:%04x", vendor & 0xFFFFu, product & 0xFFFFu);
    return text;
}

AdapterFacts adapterFacts(const fs::path& device, const SystemPlaces& places) {
    AdapterFacts a;
    std::error_code ec;
    const fs::path real = resolved(device);
    // Compares against the literal /dev/pts, not a SystemPlaces path, after following any links
    // such as a by-id name.
    a.pseudoTerminal = real.parent_path() == "/dev/pts";
    // Links are compared by where they lead, and the first match wins; a missing by-id folder sets
    // ec and the loop runs zero times.
    for (const auto& link : fs::directory_iterator(places.byId, ec)) {
        if (resolved(link.path()) == real) {
            a.byIdName = link.path().filename().string();
            break;
        }
    }
    // Devices without this sysfs link (pseudo-terminals, missing devices) fail canonical and
    // return with only pseudoTerminal and byIdName filled in.
    const fs::path node = places.sys / "class" / "tty" / real.filename() / "device";
    const fs::path hardware = fs::canonical(node, ec);
    if (ec) return a;
    if (const fs::path driver = fs::canonical(hardware / "driver", ec); !ec) a.driver = driver.filename().string();
    // The USB device is the nearest ancestor with a vendor and a product id.
    const fs::path top = resolved(places.sys);
    fs::path at = hardware;
    // Climbs at most eight levels, stopping at the sysfs root or at "/". Interface folders below a
    // USB device have no idVendor, so the first folder holding both ids is taken as the device.
    for (int up = 0; up < 8 && at.has_relative_path() && at != top; ++up, at = at.parent_path()) {
        const auto vendor = hexNumber(firstLine(at / "idVendor"));
        const auto product = hexNumber(firstLine(at / "idProduct"));
        if (vendor && product) {
            a.usbIds = usbIdText(*vendor, *product);
            break;
        }
    }
    return a;
}

std::vector<ProcessFacts> processesHolding(const fs::path& device, int self, bool& complete,
                                           const SystemPlaces& places) {
    // Starts true and turns false only when some process's fd folder cannot be listed for a reason
    // other than the process being gone.
    complete = true;
    std::vector<ProcessFacts> holders;
    std::vector<int> peers;
    const fs::path real = resolved(device);
    std::optional<int> ptyIndex;
    // A pty slave such as /dev/pts/3 yields index 3, used below to recognise its master side.
    if (real.parent_path() == "/dev/pts" && isNumber(real.filename().string()))
        ptyIndex = std::stoi(real.filename().string());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(places.proc, ec)) {
        const std::string pidText = entry.path().filename().string();
        if (!isNumber(pidText)) continue;
        const int pid = std::stoi(pidText);
        if (pid == self) continue;
        std::error_code fdError;
        fs::directory_iterator fds(entry.path() / "fd", fdError);
        if (fdError) {
            // Another user's process (or one that ended meanwhile).
            if (fdError != std::errc::no_such_file_or_directory) complete = false;
            continue;
        }
        bool holds = false;
        bool peer = false;
        for (const auto& fd : fds) {
            std::error_code linkError;
            const fs::path target = fs::read_symlink(fd.path(), linkError);
            if (linkError) continue;
            // Matches a link to the canonical device or to the device exactly as given, so both a
            // by-id name and its target are found.
            if (target == real || (target.is_absolute() && target == device)) holds = true;
            // A process holding the master (ptmx) with this pty's index is the other end of the
            // pair; it is left out even if it also holds the slave.
            if (ptyIndex && (target == "/dev/ptmx" || target == "/dev/pts/ptmx") &&
                ptyIndexOf(entry.path() / "fdinfo" / fd.path().filename()) == ptyIndex)
                peer = true;
        }
        if (holds && !peer) holders.push_back({pid, firstLine(entry.path() / "comm")});
    }
    return holders;
}

std::vector<ProcessFacts> processesNamed(const std::string& name, const SystemPlaces& places) {
    std::vector<ProcessFacts> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(places.proc, ec)) {
        const std::string pidText = entry.path().filename().string();
        if (isNumber(pidText) && firstLine(entry.path() / "comm") == name) found.push_back({std::stoi(pidText), name});
    }
    return found;
}

namespace {

/// A character device is a terminal when it says so once opened (without
/// becoming this program's terminal, without waiting for a carrier).
NodeKind characterDeviceKind(const fs::path& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return NodeKind::Terminal;
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal ? NodeKind::Terminal : NodeKind::OtherDevice;
}

NodeKind kindOf(const struct stat& st, const fs::path& device) {
    if (S_ISDIR(st.st_mode)) return NodeKind::Folder;
    if (S_ISREG(st.st_mode)) return NodeKind::RegularFile;
    if (S_ISSOCK(st.st_mode)) return NodeKind::Socket;
    if (S_ISFIFO(st.st_mode)) return NodeKind::Fifo;
    if (S_ISBLK(st.st_mode)) return NodeKind::BlockDevice;
    return characterDeviceKind(device);
}

} // namespace

NodeFacts nodeFacts(const fs::path& device) {
    NodeFacts n;
    struct stat st {};
    // stat follows links, so a by-id name reports its target's node; on failure known stays false
    // and the defaults remain.
    if (::stat(device.c_str(), &st) != 0) return n;
    n.kind = kindOf(st, device);
    n.known = true;
    n.uid = st.st_uid;
    n.gid = st.st_gid;
    // Keeps the permission bits plus setuid, setgid and sticky, and drops the type bits: a mode of
    // 020660 becomes 0660.
    n.mode = st.st_mode & 07777;
    n.characterDevice = S_ISCHR(st.st_mode);
    n.owner = userName(n.uid);
    n.group = groupName(n.gid);
    return n;
}

UserFacts currentUser() {
    UserFacts u;
    u.uid = ::getuid();
    u.name = userName(u.uid);
    // The second getgroups call must return the same count as the first; if the list changed in
    // between, the supplementary groups stay empty.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> gids(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, gids.data()) == count) {
        for (gid_t g : gids) u.sessionGids.push_back(g);
    }
    // The primary gid also counts for access, so it is added when getgroups did not report it.
    const unsigned primary = ::getgid();
    if (std::find(u.sessionGids.begin(), u.sessionGids.end(), primary) == u.sessionGids.end())
        u.sessionGids.push_back(primary);
    for (unsigned g : u.sessionGids) u.sessionGroups.push_back(groupName(g));
    passwd pw{};
    passwd* found = nullptr;
    char buf[4096];
    if (::getpwuid_r(u.uid, &pw, buf, sizeof buf, &found) == 0 && found) {
        int n = 64;
        std::vector<gid_t> member(static_cast<std::size_t>(n));
        // With 64 slots too few, getgrouplist returns -1 and sets n to the needed count, so the
        // array is grown and the call made again.
        if (::getgrouplist(found->pw_name, found->pw_gid, member.data(), &n) < 0 && n > 64) {
            member.resize(static_cast<std::size_t>(n));
            ::getgrouplist(found->pw_name, found->pw_gid, member.data(), &n);
        }
        member.resize(static_cast<std::size_t>(std::max(n, 0)));
        for (gid_t g : member) u.memberOf.push_back(groupName(g));
    }
    return u;
}

// Root may always; otherwise the owner bits decide for the owner, the group bits for a session
// member, and the other bits for everyone else, and both read (4) and write (2) must be set.
// Example: mode 0660 with group dialout gives bits 6 (allowed) for a session member of dialout and
// bits 0 (refused) for anyone else. memberOf is not consulted.
bool permits(const NodeFacts& node, const UserFacts& user) {
    if (user.uid == 0) return true;
    unsigned bits = node.mode & 07;
    if (node.uid == user.uid) bits = (node.mode >> 6) & 07;
    else if (std::find(user.sessionGids.begin(), user.sessionGids.end(), node.gid) != user.sessionGids.end())
        bits = (node.mode >> 3) & 07;
    return (bits & 06) == 06;
}

std::vector<std::string> usbIdsInRules(const std::string& rules) {
    std::vector<std::string> ids;
    // Ids are normalised before deduplication, so "1A86" and "1a86" become one entry, kept in
    // first-seen order.
    auto add = [&](const std::string& v, const std::string& p) {
        const auto vendor = hexNumber(v);
        const auto product = hexNumber(p);
        if (!vendor || !product) return;
        const std::string id = usbIdText(*vendor, *product);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    };
    // Matches a value such as PRODUCT}=="1a86/7523/…", taking the vendor and product between the
    // slashes.
    static const std::regex product(R"re(PRODUCT\}==\"([0-9A-Fa-f]{1,4})/([0-9A-Fa-f]{1,4})/)re");
    static const std::regex vendorAttr(R"re(idVendor\}==\"([0-9A-Fa-f]{1,4})\")re");
    static const std::regex productAttr(R"re(idProduct\}==\"([0-9A-Fa-f]{1,4})\")re");
    std::istringstream in(rules);
    std::string line;
    while (std::getline(in, line)) {
        // Only a '#' in the first column marks a comment line.
        if (line.empty() || line[0] == '#') continue;
        std::smatch m;
        // Both forms are tried on every line, using the first match of each pattern; duplicates
        // are dropped by add.
        if (std::regex_search(line, m, product)) add(m[1], m[2]);
        std::smatch v, p;
        if (std::regex_search(line, v, vendorAttr) && std::regex_search(line, p, productAttr)) add(v[1], p[1]);
    }
    return ids;
}

ThiefFacts thiefFacts(const SystemPlaces& places) {
    ThiefFacts t;
    std::error_code ec;
    for (const fs::path& dir : places.programs)
        if (fs::exists(dir / "brltty", ec)) t.brlttyInstalled = true;
    for (const fs::path& dir : places.udevRules) {
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            // Only files whose names contain "brltty" and end in ".rules" are read.
            if (name.find("brltty") == std::string::npos || !name.ends_with(".rules")) continue;
            t.brlttyInstalled = true;
            for (const std::string& id : usbIdsInRules(fileText(entry.path())))
                if (std::find(t.brlttyClaims.begin(), t.brlttyClaims.end(), id) == t.brlttyClaims.end())
                    t.brlttyClaims.push_back(id);
        }
    }
    // Running means some process's command name equals the name exactly.
    t.brlttyRunning = !processesNamed("brltty", places).empty();
    t.modemManagerRunning = !processesNamed("ModemManager", places).empty();
    return t;
}

} // namespace zt::link
