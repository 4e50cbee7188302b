#pragma once
// The printed report of the programming data: which parts the user picked in
// the print selection window, and the report itself as an HTML page that the
// window hands to a printer (or a PDF file).
#include "document/session.h"
#include "settings/embedded_message.h"

#include <array>
#include <string>

namespace zt {

struct ChannelRange {
    int start = 1;
    int end = kChannelsPerGroup;
    bool valid() const { return start >= 1 && end <= kChannelsPerGroup && start <= end; }
};

struct PrintSelection {
    std::array<bool, kGroupCount> groups{};
    std::array<ChannelRange, kGroupCount> ranges{};
    bool options = false;
    bool localInformation = false;
    bool embeddedMessage = false;

    bool anySelected() const;
    /// The first selected group whose range is unusable, or -1.
    int firstBadRange() const;
};

/// "28500000" -> "28.500000"; no frequency ("FFFFFFFF", empty, not digits) -> "".
std::string frequencyForReport(const std::string& stored);

/// The report: title, file name, then each selected section. `message` is the
/// information block last read from a radio, or null when none has been read.
std::string buildReportHtml(const Session& session, const PrintSelection& selection, const RmgRecord* message,
                            Language language);

} // namespace zt
