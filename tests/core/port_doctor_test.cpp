// The port doctor's decisions, on facts made up for each case, and the
// facts of this system where they can be made without root.
#include "ports/port_doctor.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zt::link {
namespace {

using test::TempDir;

/// A user-owned USB adapter the user may open, nobody in the way.
PortFacts goodAdapter() {
    PortFacts f;
    f.device = f.shownPort = "/dev/ttyUSB0";
    f.exists = true;
    f.ports = {"COM1 /dev/ttyUSB0"};
    f.node = {true, 0, 20, 0660, true, "root", "dialout"};
    f.user.name = "ann";
    f.user.uid = 1000;
    f.user.sessionGroups = f.user.memberOf = {"ann", "dialout"};
    f.mayOpen = true;
    f.adapter = {"ftdi_sio", "0403:6001", "usb-FTDI_FT232R_A1B2-if00-port0", false};
    return f;
}

const Finding* findingOf(const std::vector<Finding>& all, const std::string& check) {
    for (const Finding& f : all)
        if (f.check == check && f.level != FindingLevel::Ok) return &f;
    return nullptr;
}

TEST(PortDoctor, EachFaultOfThePortIsFoundWithWhatToDo) {
    struct Case {
        const char* what;
        void (*change)(PortFacts&);
        const char* check; ///< the finding that is not ok; null: all are
        FindingLevel level;
        const char* says;
    } cases[] = {
        {"all well", [](PortFacts&) {}, nullptr, FindingLevel::Ok, "adapter usb-FTDI_FT232R_A1B2-if00-port0, driver ftdi_sio, USB 0403:6001"},
        {"gone", [](PortFacts& f) { f.exists = false; f.device = ""; f.shownPort = "COM4"; },
         "device", FindingLevel::Problem, "the device COM4 does not exist; the serial ports there are: COM1 /dev/ttyUSB0"},
        {"not in the group",
         [](PortFacts& f) { f.mayOpen = false; f.user.sessionGroups = f.user.memberOf = {"ann"}; },
         "access", FindingLevel::Problem, "add yourself to the group dialout: sudo usermod -aG dialout ann, then log out and in"},
        {"added since logging in",
         [](PortFacts& f) { f.mayOpen = false; f.user.sessionGroups = {"ann"}; },
         "access", FindingLevel::Problem, "you were added to the group dialout after you logged in: log out and in"},
        {"owner only", [](PortFacts& f) { f.mayOpen = false; f.node.mode = 0600; },
         "access", FindingLevel::Problem, "sudo chmod a+rw /dev/ttyUSB0"},
        {"held", [](PortFacts& f) { f.holders = {{4242, "minicom"}}; },
         "busy", FindingLevel::Problem, "minicom (process 4242) holds it open: close that program, or end it: kill 4242"},
        {"held by the braille daemon", [](PortFacts& f) { f.holders = {{77, "brltty"}}; },
         "busy", FindingLevel::Problem, "brltty (process 77) holds it"},
        {"braille daemon claims this adapter",
         [](PortFacts& f) { f.thieves.brlttyInstalled = true; f.thieves.brlttyClaims = {"0403:6001"}; },
         "thieves", FindingLevel::Problem, "claims this adapter (USB 0403:6001)"},
        {"braille daemon claims adapters like it",
         [](PortFacts& f) { f.adapter.usbIds = "1234:5678"; f.thieves.brlttyInstalled = true; f.thieves.brlttyClaims = {"1a86:7523"}; },
         "thieves", FindingLevel::Warning, "sudo apt remove brltty"},
        {"modem manager", [](PortFacts& f) { f.thieves.modemManagerRunning = true; },
         "thieves", FindingLevel::Warning, "sudo systemctl disable --now ModemManager"},
        {"no stable name", [](PortFacts& f) { f.adapter.byIdName.clear(); },
         "adapter", FindingLevel::Warning, "without a stable name under /dev/serial/by-id"},
        {"no terminal", [](PortFacts& f) { f.node.kind = NodeKind::OtherDevice; f.shownPort = "COM1"; },
         "device", FindingLevel::Problem, "COM1 (/dev/ttyUSB0) is not a serial device: it is a device that is no terminal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PortFacts facts = goodAdapter();
        c.change(facts);
        const auto findings = diagnosePort(facts, Language::English);
        if (!c.check) {
            for (const Finding& f : findings) EXPECT_EQ(f.level, FindingLevel::Ok) << f.text;
            ASSERT_FALSE(findings.empty());
            EXPECT_EQ(findings.back().text, c.says);
            continue;
        }
        const Finding* f = findingOf(findings, c.check);
        ASSERT_NE(f, nullptr) << findingsText(findings);
        EXPECT_EQ(f->level, c.level);
        EXPECT_NE(f->text.find(c.says), std::string::npos) << f->text;
        // Every finding in Chinese too, and the radio is only asked where it can answer.
        EXPECT_EQ(diagnosePort(facts, Language::Chinese).size(), findings.size());
    }
    PortFacts locked = goodAdapter();
    locked.mayOpen = false;
    EXPECT_FALSE(worthProbing(locked));
    EXPECT_TRUE(worthProbing(goodAdapter()));
}

TEST(PortDoctor, WhatIsNoSerialDeviceIsSaidFirstAndNothingElseAboutIt) {
    TempDir dir;
    std::ofstream(dir / "file") << "x";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "socket").string();
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        std::string device;
        const char* is;
    } cases[] = {
        {dir.path().string(), "it is a folder"},
        {(dir / "file").string(), "it is a file"},
        {socketPath, "it is a socket"},
        {(dir / "fifo").string(), "it is a named pipe"},
        // Held open by nearly every process: none of them is named.
        {"/dev/null", "it is a device that is no terminal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const PortFacts facts = gatherPortFacts(c.device, ::getpid());
        const auto findings = diagnosePort(facts, Language::English);
        ASSERT_EQ(findings.size(), 1u) << findingsText(findings);
        EXPECT_EQ(findings[0].check, "device");
        EXPECT_EQ(findings[0].level, FindingLevel::Problem);
        EXPECT_EQ(findings[0].text, c.device + " is not a serial device: " + c.is);
        EXPECT_EQ(diagnosePort(facts, Language::Chinese).size(), 1u);
        EXPECT_FALSE(worthProbing(facts));
    }
    ::close(sock);
    // A pseudo-terminal is a serial line.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const PortFacts pty = gatherPortFacts(::ptsname(master), ::getpid());
    EXPECT_EQ(pty.node.kind, NodeKind::Terminal);
    EXPECT_TRUE(worthProbing(pty));
    ::close(master);
}

TEST(PortDoctor, TheRadioFindingSaysWhoAnsweredOnWhichSettings) {
    ProbeOutcome probe;
    probe.given.stopBits = 1;
    EXPECT_EQ(radioFinding(probe, "COM3", "6351", Language::English).level, FindingLevel::Problem);
    probe.answer = RadioAnswer{probe.given, "6351", "V310", 1};
    Finding f = radioFinding(probe, "COM3", "6351", Language::English);
    EXPECT_EQ(f.level, FindingLevel::Ok);
    EXPECT_NE(f.text.find("model 6351, firmware V310, band 1"), std::string::npos) << f.text;
    probe.answer->settings.stopBits = 2;
    f = radioFinding(probe, "COM3", "6351", Language::English);
    EXPECT_EQ(f.level, FindingLevel::Warning);
    EXPECT_NE(f.text.find("stop bits 2"), std::string::npos) << f.text;
    probe.answer->model = "6300";
    EXPECT_EQ(radioFinding(probe, "COM3", "6351", Language::English).level, FindingLevel::Problem);
    probe.openFailure = "busy";
    EXPECT_NE(radioFinding(probe, "COM3", "6351", Language::English).text.find("busy"), std::string::npos);
}

TEST(PortFacts, AProcessHoldingAPseudoTerminalIsNamedButItsPeerIsNot) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(master); // the other end would make it the peer
        const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
        ::dup2(fd, 0);
        ::execlp("sleep", "sleep", "20", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The child holds the terminal once it runs sleep; bounded wait.
    bool complete = false;
    std::vector<ProcessFacts> holders;
    for (int i = 0; i < 100; ++i) {
        holders = processesHolding(slave, ::getpid(), complete);
        if (!holders.empty() && holders[0].name == "sleep") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(master);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0], (ProcessFacts{child, "sleep"}));
}

TEST(PortFacts, UdevRulesNameTheUsbIdsTheyClaim) {
    const char* rules = "# a comment ENV{PRODUCT}==\"1/2/*\"\n"
                        "ENV{PRODUCT}==\"1a86/7523/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"bm\", GOTO=\"brltty_usb_run\"\n"
                        "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", RUN+=\"x\"\n"
                        "ENV{PRODUCT}==\"1A86/7523/*\"\n";
    EXPECT_EQ(usbIdsInRules(rules), (std::vector<std::string>{"1a86:7523", "0403:6001"}));
}

} // namespace
} // namespace zt::link
