#pragma once
// The doctor of a serial port: what the facts of port_facts.h mean for a
// user whose radio does not answer, checked in this order, one finding each
// (a problem says what to do about it):
//
//   device   the device exists (else: the ports there are)
//   access   the user may open it (else: the group to join)
//   busy     no other program holds it
//   thieves  no braille-display daemon claiming USB serial adapters, no
//            modem manager probing new ports
//   adapter  its by-id name, driver and USB ids
//   radio    a probe with the port's settings and then the other settings of
//            the port search: the model, firmware and band it reports
//
// Texts in both languages; the decisions take facts, not the system, so that
// every case is a row of a table in the tests.
#include "base/language.h"
#include "base/port_settings.h"
#include "ports/port_facts.h"

#include <optional>
#include <string>
#include <vector>

namespace zt::link {

enum class FindingLevel { Ok, Warning, Problem };
/// "ok", "warning", "problem": the word the command line prints and its JSON holds.
const char* levelKey(FindingLevel level);

struct Finding {
    FindingLevel level = FindingLevel::Ok;
    std::string check; ///< "device", "access", "busy", "thieves", "adapter", "radio"
    std::string text;  ///< in the language asked for
    bool operator==(const Finding&) const = default;
};

struct PortFacts {
    /// The device checked, as it is opened (a path); empty when the settings
    /// name a port number that is not there.
    std::string device;
    /// The port as the user chose it ("COM3", a path).
    std::string shownPort;
    bool exists = false;
    /// The serial ports there are, one "COM1 /dev/ttyS0 …" each.
    std::vector<std::string> ports;
    NodeFacts node;
    UserFacts user;
    bool mayOpen = false;
    std::vector<ProcessFacts> holders;
    bool holdersComplete = true;
    ThiefFacts thieves;
    AdapterFacts adapter;
};

/// Everything about `device` but the list of ports (the caller's numbering):
/// the current user, `self` left out of the holders.
PortFacts gatherPortFacts(const std::string& device, int self, const SystemPlaces& places = {});

/// The findings of the system's checks, in order.
std::vector<Finding> diagnosePort(const PortFacts& facts, Language language);
/// Whether asking the radio can tell anything: the device is there and may be opened.
bool worthProbing(const PortFacts& facts);

/// What a radio said when it was asked, on which settings.
struct RadioAnswer {
    PortSettings settings;
    std::string model;
    std::string firmware;
    std::optional<int> band;
};
struct ProbeOutcome {
    PortSettings given;                ///< the port's own settings, tried first
    std::optional<RadioAnswer> answer; ///< the first radio that answered
    /// Why the port could not be opened for the probe; empty when it could.
    std::string openFailure;
    bool probed = true; ///< false: not asked (the system's checks rule it out)
};
/// The radio's finding: who answered on which settings, or that nothing did.
Finding radioFinding(const ProbeOutcome& probe, const std::string& shownPort, const std::string& modelCode,
                     Language language);

/// The findings as the command line prints them: "ok: …", one a line.
std::string findingsText(const std::vector<Finding>& findings);

} // namespace zt::link
