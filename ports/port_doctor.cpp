/*
 * Diagnoses a serial device for the user. gatherPortFacts() collects the facts: whether the device
 * exists, what kind of node it is, whether the user may open it, which processes hold it, what its
 * adapter is, and whether brltty or ModemManager is present. diagnosePort() turns those facts into
 * findings in a fixed order of checks (device, access, busy, thieves, adapter), each with a level,
 * a check key and a text in the chosen language. When worthProbing() allows it, the caller asks
 * the radio and radioFinding() adds one more finding; findingsText() renders the list one finding
 * per line.
 */
#include "ports/port_doctor.h"

#include "base/messages.h"
#include "document/band_table.h"
#include "link/serial_settings.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <unistd.h>

namespace zt::link {
namespace {

// The doctor's texts; %1, %2, ... stand for the values.
constexpr Caption kDeviceThere{"the device %1 exists", "设备 %1 存在"};
// %1 is the port as shown and %2 the device it leads to, when the two differ.
constexpr Caption kDeviceThereVia{"the device %1 exists (%2)", "设备 %1 存在（%2）"};
constexpr Caption kDeviceMissing{"the device %1 does not exist; the serial ports there are: %2",
                                 "设备 %1 不存在；现有的串口：%2"};
// Chosen over kDeviceMissing when the list of present ports is empty.
constexpr Caption kNoPortAtAll{"the device %1 does not exist, and there is no serial port at all: plug the "
                               "programming cable in",
                               "设备 %1 不存在，系统中也没有任何串口：请插上写频线"};
// %1 is the device's name and %2 a text from kNodeKinds.
constexpr Caption kNotSerial{"%1 is not a serial device: %2", "%1 不是串口设备：%2"};
/// What it is instead, by NodeKind.
constexpr Caption kNodeKinds[] = {
    {"", ""},
    {"it is a folder", "它是一个文件夹"},
    {"it is a file", "它是一个文件"},
    {"it is a socket", "它是一个套接字"},
    {"it is a named pipe", "它是一个命名管道"},
    {"it is a disk or another block device", "它是磁盘或其他块设备"},
    {"it is a device that is no terminal", "它是一个不是终端的设备"},
};
// In the access texts %1 is the owner, %2 the group and %3 the mode as modeText() writes it; %4 is
// the user's name in kJoinGroup and the device in kOwnerOnly.
constexpr Caption kMayOpen{"you may open it (owner %1, group %2, mode %3)", "您可以打开它（所有者 %1，组 %2，权限 %3）"};
constexpr Caption kJoinGroup{"you may not open it (owner %1, group %2, mode %3): add yourself to the group %2: "
                             "sudo usermod -aG %2 %4, then log out and in",
                             "您无权打开它（所有者 %1，组 %2，权限 %3）：请把自己加入组 %2：sudo usermod -aG %2 %4，"
                             "然后注销并重新登录"};
constexpr Caption kLogInAgain{"you may not open it yet (owner %1, group %2, mode %3): you were added to the group %2 "
                              "after you logged in: log out and in",
                              "您暂时无权打开它（所有者 %1，组 %2，权限 %3）：您是在登录之后才加入组 %2 的：请注销并重新登录"};
constexpr Caption kOwnerOnly{"you may not open it (owner %1, group %2, mode %3): only its owner may; until it is "
                             "plugged in again: sudo chmod a+rw %4",
                             "您无权打开它（所有者 %1，组 %2，权限 %3）：只有其所有者可以；在重新插拔之前可临时执行："
                             "sudo chmod a+rw %4"};
constexpr Caption kNotLooked{"it could not be looked at: %1", "无法查看它：%1"};
constexpr Caption kNobodyHolds{"no other program holds it", "没有其他程序占用它"};
// Used when the search for holders could not look into every process.
constexpr Caption kNobodyHoldsOfYours{"none of your other programs holds it (the programs of other users could not "
                                      "be looked into)",
                                      "您的其他程序都没有占用它（无法查看其他用户的程序）"};
constexpr Caption kHeldBy{"%1 (process %2) holds it open: close that program, or end it: kill %2",
                          "%1（进程 %2）正在占用它：请关闭该程序，或结束它：kill %2"};
constexpr Caption kHeldByBrltty{"the braille-display daemon brltty (process %1) holds it: sudo systemctl stop "
                                "brltty-udev.service brltty.service",
                                "盲文显示守护程序 brltty（进程 %1）正在占用它：sudo systemctl stop brltty-udev.service "
                                "brltty.service"};
constexpr Caption kHeldByModemManager{"the modem manager ModemManager (process %1) holds it: sudo systemctl stop "
                                      "ModemManager",
                                      "调制解调器管理程序 ModemManager（进程 %1）正在占用它：sudo systemctl stop "
                                      "ModemManager"};
constexpr Caption kNoThieves{"no braille-display daemon or modem manager is in the way",
                             "没有盲文显示守护程序或调制解调器管理程序干扰"};
// %1 is the adapter's USB id, which brltty's claim list contains.
constexpr Caption kBrlttyClaimsThis{"the braille-display daemon brltty claims this adapter (USB %1) as soon as it is "
                                    "plugged in, and the port goes away: unless a braille display is used, remove "
                                    "it: sudo apt remove brltty",
                                    "盲文显示守护程序 brltty 会在此适配器（USB %1）插入时立即占用它，端口随之消失：如不使用"
                                    "盲文显示器，请卸载：sudo apt remove brltty"};
// %1 lists those ids of kSerialChips that brltty claims, joined with ", ".
constexpr Caption kBrlttyClaims{"the braille-display daemon brltty is installed and claims USB serial adapters (%1) "
                                "as they are plugged in: unless a braille display is used, remove it: sudo apt "
                                "remove brltty",
                                "已安装盲文显示守护程序 brltty，它会在 USB 串口适配器（%1）插入时占用它们：如不使用盲文"
                                "显示器，请卸载：sudo apt remove brltty"};
constexpr Caption kModemManager{"the modem manager ModemManager is running and probes every new serial port, which "
                                "can hold the port or confuse the radio: sudo systemctl disable --now ModemManager",
                                "调制解调器管理程序 ModemManager 正在运行，它会探测每个新串口，可能占用端口或干扰对讲机："
                                "sudo systemctl disable --now ModemManager"};
constexpr Caption kUsbAdapter{"adapter %1, driver %2, USB %3", "适配器 %1，驱动 %2，USB %3"};
constexpr Caption kUsbNoName{"a USB adapter (driver %1, USB %2) without a stable name under /dev/serial/by-id: its "
                             "port may change when it is plugged into another socket",
                             "USB 适配器（驱动 %1，USB %2）在 /dev/serial/by-id 下没有固定名称：插到其他插口时端口可能"
                             "改变"};
constexpr Caption kPseudoTerminal{"a pseudo-terminal (a virtual radio or another program's line), no adapter",
                                  "伪终端（虚拟对讲机或其他程序的线路），不是适配器"};
constexpr Caption kBuiltIn{"a serial port of the computer itself, driver %1", "计算机自带的串口，驱动 %1"};
constexpr Caption kUnknownAdapter{"the system says nothing about its adapter", "系统未提供其适配器的信息"};
constexpr Caption kRadioAnswered{"a radio answered with %1: model %2, firmware %3, band %4",
                                 "对讲机以 %1 应答：型号 %2，固件 %3，频段 %4"};
// %5 is the port's own settings, which differ from the settings %1 the radio answered with.
constexpr Caption kRadioOtherSettings{"a radio answered only with %1, not with the port's settings (%5): model %2, "
                                      "firmware %3, band %4; choose those settings (a transfer's port search finds "
                                      "them too)",
                                      "对讲机仅以 %1 应答，而不是端口的设置（%5）：型号 %2，固件 %3，频段 %4；请改用这些设置"
                                      "（传输时的端口搜索也会找到它们）"};
// %4 is the model code the program expects.
constexpr Caption kRadioOtherModel{"a radio of another model answered with %1: model %2, firmware %3; this program "
                                   "is for model %4",
                                   "另一型号的对讲机以 %1 应答：型号 %2，固件 %3；本程序用于型号 %4"};
constexpr Caption kNoRadio{"no radio answered on %1 with any of the settings tried: check that the radio is switched "
                           "on, that the cable is plugged into it firmly and, for a cable that needs it, the Cable "
                           "setting of the port window",
                           "在 %1 上尝试了所有设置，均无对讲机应答：请检查对讲机是否开机、写频线是否插牢，以及（写频线"
                           "需要时）端口窗口中的写频线设置"};
constexpr Caption kCannotProbe{"the port could not be opened to ask the radio: %1", "无法打开端口询问对讲机：%1"};
constexpr Caption kNotProbed{"the radio was not asked: the port cannot be used as it is", "未询问对讲机：端口目前无法使用"};
constexpr Caption kUnknownBand{"unknown", "未知"};
constexpr Caption kNone{"none", "无"};

/// "crw-rw----"
std::string modeText(const NodeFacts& node) {
    // The first letter is 'c' for a character device and '-' otherwise; bits 0400 down to 0001 set
    // the nine letters. For example, mode 0660 on a character device gives "crw-rw----". Only
    // permission bits are shown.
    std::string text(10, '-');
    text[0] = node.characterDevice ? 'c' : '-';
    const char* letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (node.mode & (0400u >> i)) text[static_cast<std::size_t>(i + 1)] = letters[i];
    return text;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The separator goes before each item once the output is non-empty: {"a", "b"} with "; " gives "a;
// b", and leading empty items add no separator.
std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const std::string& i : items) out += (out.empty() ? "" : separator) + i;
    return out;
}

// A node that could not be examined counts as a terminal, so the later checks still run for it.
bool isTerminal(const PortFacts& f) { return !f.node.known || f.node.kind == NodeKind::Terminal; }

/// The USB ids of chips that sit in programming cables and that a braille
/// display also uses (FTDI, Silicon Labs, WCH, Prolific).
constexpr const char* kSerialChips[] = {"0403:6001", "0403:6010", "0403:6015", "10c4:ea60", "10c4:ea70",
                                        "1a86:7523", "1a86:5523", "067b:2303"};

} // namespace

// A value outside the three levels falls through the switch and reads as "ok".
const char* levelKey(FindingLevel level) {
    switch (level) {
    case FindingLevel::Ok: return "ok";
    case FindingLevel::Warning: return "warning";
    case FindingLevel::Problem: return "problem";
    }
    return "ok";
}

// With an empty device name, or when the existence check fails (the error_code overload does not
// throw), the device counts as absent. shownPort starts out equal to the device, and only
// terminals get holders and adapter facts. The thief facts are gathered in every case, since they
// matter most when the device is gone.
PortFacts gatherPortFacts(const std::string& device, int self, const SystemPlaces& places) {
    PortFacts f;
    f.device = device;
    f.shownPort = device;
    std::error_code ec;
    // access() tests read and write permission for the process's real user and groups, which is
    // what the access finding reports.
    f.exists = !device.empty() && std::filesystem::exists(device, ec);
    f.user = currentUser();
    if (f.exists) {
        f.node = nodeFacts(device);
        f.mayOpen = ::access(device.c_str(), R_OK | W_OK) == 0;
        if (isTerminal(f)) {
            f.holders = processesHolding(device, self, f.holdersComplete, places);
            f.adapter = adapterFacts(device, places);
        }
    }
    f.thieves = thiefFacts(places);
    return f;
}

// The radio is asked only about a device that exists, counts as a terminal and that the user may
// open; otherwise radioFinding() receives an outcome that was not probed.
bool worthProbing(const PortFacts& facts) { return facts.exists && isTerminal(facts) && facts.mayOpen; }

std::vector<Finding> diagnosePort(const PortFacts& f, Language l) {
    std::vector<Finding> out;
    // Findings are kept in the order they are added, which is the order of the numbered checks.
    auto add = [&](FindingLevel level, const char* check, std::string text) {
        out.push_back({level, check, std::move(text)});
    };
    // 1. the device, and that it is a serial port at all: nothing else
    // about something else (the programs holding /dev/null) helps
    if (f.exists && !isTerminal(f)) {
        // The name shows the device in parentheses when it was reached through another path.
        const std::string name = f.shownPort == f.device ? f.device : f.shownPort + " (" + f.device + ")";
        add(FindingLevel::Problem, "device",
            fillCaption(kNotSerial, l, {name, kNodeKinds[static_cast<std::size_t>(f.node.kind)].pick(l)}));
        return out;
    }
    if (!f.exists) {
        // f.ports is not filled by gatherPortFacts(); with it empty, the text says there is no
        // serial port at all.
        if (f.ports.empty())
            add(FindingLevel::Problem, "device", fillCaption(kNoPortAtAll, l, {f.shownPort}));
        else
            add(FindingLevel::Problem, "device",
                fillCaption(kDeviceMissing, l, {f.shownPort, joined(f.ports, "; ")}));
    } else if (f.shownPort != f.device) {
        add(FindingLevel::Ok, "device", fillCaption(kDeviceThereVia, l, {f.shownPort, f.device}));
    } else {
        add(FindingLevel::Ok, "device", fillCaption(kDeviceThere, l, {f.device}));
    }
    if (f.exists) {
        // 2. may this user open it
        const NodeFacts& n = f.node;
        // When the node could not be examined, no mode can be shown, so the access check only
        // reports that.
        if (!n.known) {
            add(FindingLevel::Problem, "access", fillCaption(kNotLooked, l, {f.device}));
        } else if (f.mayOpen) {
            add(FindingLevel::Ok, "access", fillCaption(kMayOpen, l, {n.owner, n.group, modeText(n)}));
        } else {
            // The group may read and write when both group bits 04 and 02 are set: 0660 >> 3 is
            // 066, and 066 & 06 is 06, so the group may use it; 0600 gives 0 and only the owner
            // may.
            const bool groupMayUse = ((n.mode >> 3) & 06) == 06;
            // A group listed among the user's memberships but missing from the running session
            // means the user was added after logging in, so logging out and in again is enough.
            if (groupMayUse && contains(f.user.memberOf, n.group) && !contains(f.user.sessionGroups, n.group))
                add(FindingLevel::Problem, "access",
                    fillCaption(kLogInAgain, l, {n.owner, n.group, modeText(n)}));
            else if (groupMayUse)
                add(FindingLevel::Problem, "access",
                    fillCaption(kJoinGroup, l, {n.owner, n.group, modeText(n), f.user.name}));
            else
                add(FindingLevel::Problem, "access",
                    fillCaption(kOwnerOnly, l, {n.owner, n.group, modeText(n), f.device}));
        }
        // 3. who holds it
        for (const ProcessFacts& p : f.holders) {
            const std::string pid = std::to_string(p.pid);
            // brltty and ModemManager have their own texts because each has its own way to stop
            // it; any other holder is named with its process number.
            if (p.name == "brltty")
                add(FindingLevel::Problem, "busy", fillCaption(kHeldByBrltty, l, {pid}));
            else if (p.name == "ModemManager")
                add(FindingLevel::Problem, "busy", fillCaption(kHeldByModemManager, l, {pid}));
            else
                add(FindingLevel::Problem, "busy", fillCaption(kHeldBy, l, {p.name, pid}));
        }
        // With no holders listed, the text still depends on whether every process could be
        // inspected.
        if (f.holders.empty())
            add(FindingLevel::Ok, "busy", (f.holdersComplete ? kNobodyHolds : kNobodyHoldsOfYours).pick(l));
    }
    // 4. the programs that take ports away
    const ThiefFacts& t = f.thieves;
    bool thief = false;
    // Only the chips of kSerialChips that brltty claims are listed, in that table's order.
    if (t.brlttyInstalled || t.brlttyRunning) {
        std::vector<std::string> chips;
        for (const char* chip : kSerialChips)
            if (contains(t.brlttyClaims, chip)) chips.push_back(chip);
        // When the device is missing its adapter facts are empty, so claimsThis is false and the
        // general brltty finding applies.
        const bool claimsThis = !f.adapter.usbIds.empty() && contains(t.brlttyClaims, f.adapter.usbIds);
        if (claimsThis) {
            add(FindingLevel::Problem, "thieves", fillCaption(kBrlttyClaimsThis, l, {f.adapter.usbIds}));
            thief = true;
        } else if (!chips.empty()) {
            // Its own device gone: the daemon may well be why.
            add(f.exists ? FindingLevel::Warning : FindingLevel::Problem, "thieves",
                fillCaption(kBrlttyClaims, l, {joined(chips, ", ")}));
            thief = true;
        }
    }
    // ModemManager is only a warning and is reported whether or not the device exists.
    if (t.modemManagerRunning) {
        add(FindingLevel::Warning, "thieves", kModemManager.pick(l));
        thief = true;
    }
    if (!thief) add(FindingLevel::Ok, "thieves", kNoThieves.pick(l));
    // 5. the adapter
    if (f.exists) {
        const AdapterFacts& a = f.adapter;
        // The "none" text stands in for a driver the system did not report, inside the texts
        // below.
        const std::string driver = a.driver.empty() ? std::string(kNone.pick(l)) : a.driver;
        // The cases are tried in order: pseudo-terminal, USB with a by-id name, USB without one (a
        // warning), a built-in port known by its driver, and otherwise unknown.
        if (a.pseudoTerminal) add(FindingLevel::Ok, "adapter", kPseudoTerminal.pick(l));
        else if (!a.usbIds.empty() && !a.byIdName.empty())
            add(FindingLevel::Ok, "adapter", fillCaption(kUsbAdapter, l, {a.byIdName, driver, a.usbIds}));
        else if (!a.usbIds.empty())
            add(FindingLevel::Warning, "adapter", fillCaption(kUsbNoName, l, {driver, a.usbIds}));
        else if (!a.driver.empty())
            add(FindingLevel::Ok, "adapter", fillCaption(kBuiltIn, l, {driver}));
        else add(FindingLevel::Ok, "adapter", kUnknownAdapter.pick(l));
    }
    return out;
}

Finding radioFinding(const ProbeOutcome& probe, const std::string& shownPort, const std::string& modelCode,
                     Language l) {
    // The checks run in order: not probed, open failure, no answer, wrong model, other line
    // settings, and only then success.
    if (!probe.probed) return {FindingLevel::Problem, "radio", kNotProbed.pick(l)};
    if (!probe.openFailure.empty())
        return {FindingLevel::Problem, "radio", fillCaption(kCannotProbe, l, {probe.openFailure})};
    if (!probe.answer) return {FindingLevel::Problem, "radio", fillCaption(kNoRadio, l, {shownPort})};
    const RadioAnswer& a = *probe.answer;
    const std::string settings = lineSettingsText(a.settings);
    // A known band reads as its number followed by bandTextOf() in parentheses; a missing band
    // reads "unknown".
    const std::string band = a.band ? std::to_string(*a.band) + " (" + bandTextOf(*a.band) + ")" : kUnknownBand.pick(l);
    // A different model is reported before any settings are compared, and without the band.
    if (a.model != modelCode)
        return {FindingLevel::Problem, "radio",
                fillCaption(kRadioOtherModel, l, {settings, a.model, a.firmware, modelCode})};
    // Only stop bits and handshaking are compared, and handshaking only after lineHandshaking(),
    // so values it maps alike count as the same line.
    const bool sameLine = a.settings.stopBits == probe.given.stopBits &&
                          lineHandshaking(a.settings.handshaking) == lineHandshaking(probe.given.handshaking);
    if (!sameLine)
        return {FindingLevel::Warning, "radio",
                fillCaption(kRadioOtherSettings, l,
                            {settings, a.model, a.firmware, band, lineSettingsText(probe.given)})};
    return {FindingLevel::Ok, "radio", fillCaption(kRadioAnswered, l, {settings, a.model, a.firmware, band})};
}

// One line per finding, as "warning: text", using levelKey().
std::string findingsText(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings) out += std::string(levelKey(f.level)) + ": " + f.text + "\n";
    return out;
}

} // namespace zt::link
