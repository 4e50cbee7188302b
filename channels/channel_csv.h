#pragma once
// Channel lists as CSV, in the generic column layout that multi-radio
// programmers exchange, followed by the columns only this radio has:
//
//   Location,Name,Frequency,Duplex,Offset,Skip,Comment,Group,Channel,Busy,Echo,HiCut,Plus10kHz,NbAnl,Rb
//   2,A02,28.015000,,0.000000,,,A,2,0,1,0,0,0,0
//   67,B07,28.500000,+,0.100000,S,,B,7,0,1,0,0,0,0
//
// Location is 60 x group index + channel number, so the six groups form one
// flat list. UTF-8 without byte-order mark, CRLF line ends, fields quoted only
// when they hold a comma, a quote or a line break.
#include "base/csv.h"
#include "base/language.h"
#include "document/band_table.h"
#include "document/radio_document.h"
#include "document/workspace.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zt {

class Prompter;

inline constexpr std::string_view kCsvHeader =
    "Location,Name,Frequency,Duplex,Offset,Skip,Comment,Group,Channel,Busy,Echo,HiCut,Plus10kHz,NbAnl,Rb";

/// The column that holds field `code`: "Frequency" (1), "Busy" .. "Rb"
/// (3..8), "Skip" (9); empty for any other code.
std::string_view csvColumnOfField(int code);

/// Every used channel of the six groups, group by group in slot order.
std::string exportChannelsCsv(const RadioDocument& doc, const Band& band, Prompter& prompter);
/// The header and the channels numbered `channels` of group `group` that
/// exist, in the order given, fields separated by `separator` (a tab for the
/// clipboard, so that the rows paste into a spreadsheet).
std::string exportChannelRows(const RadioDocument& doc, int group, const std::vector<int>& channels,
                              const Band& band, Prompter& prompter, char separator);

struct CsvLineReport {
    int line = 0; ///< 1-based line of the file where the row starts; 0 for the whole file
    std::string text;
};

struct CsvImportResult {
    /// False when the file cannot be used at all (no header, a required
    /// column missing); the document is then untouched.
    bool usable = false;
    std::string error;
    std::vector<std::string> unknownColumns;
    /// Rows left out, with the reason.
    std::vector<CsvLineReport> rejected;
    /// Rows taken with a change: frequency put onto the grid, transmit moved
    /// to a band limit, transmit off stored as transmit = receive.
    std::vector<CsvLineReport> adjusted;
    /// Groups named by the rows that kept their previous channels because
    /// no row of theirs could be taken.
    std::vector<int> groupsKept;
    std::vector<int> groupsRebuilt;
    /// A list numbered from 0 (no Group/Channel columns, lowest location 0):
    /// 0 and the highest location of a row taken, each location taken as
    /// the one above. Empty for a list read as it is.
    std::optional<std::pair<int, int>> shiftedLocations;
    /// Rows read whose Name (other than this radio's own name of the
    /// channel, "B07") or Comment this radio cannot keep.
    int namesNotKept = 0;
    int commentsNotKept = 0;
    /// A list written by another program: what it holds that this radio
    /// cannot, once per column, and the rows it leaves out on purpose.
    std::vector<std::string> notes;
};

/// Rebuilds every group named by the rows from them, in row order, through
/// setChannelField, so every channel rule applies (against the workspace's
/// band). Locations 1..60 without Group/Channel columns go into
/// `defaultGroup`. Lists of other programs (foreign_csv.h) are recognised by
/// their header and read the same way. The document changes only as a whole: rejected rows are
/// left out, an empty group is kept as it was. Reasons and notes are in
/// `language`; refused frequencies give the store's messages.
CsvImportResult importChannelsCsv(std::string_view csv, Workspace& ws, Language language, int defaultGroup);

struct ChannelPasteResult {
    /// False when the text is no channel list (no header naming Location
    /// and Frequency); the document is then untouched.
    bool usable = false;
    std::string error;
    /// Rows or cells not taken, with the reason; rows taken with a change.
    std::vector<CsvLineReport> rejected;
    std::vector<CsvLineReport> adjusted;
    /// The channel numbers that hold a pasted row.
    std::vector<int> pasted;
    /// As for an import: what a list written by another program holds that
    /// this radio cannot.
    std::vector<std::string> notes;
};

/// Pastes a channel list (comma- or tab-separated, with its header) into the
/// workspace's current group: the first row becomes channel `firstChannel`,
/// and every further row keeps its distance from the first (by location).
/// Each row replaces or creates its channel through the channel store, with
/// the rules of an import; a refused receive frequency leaves the channel
/// as it was. Other channels of the group stay.
ChannelPasteResult pasteChannels(std::string_view text, Workspace& ws, Language language, int firstChannel);


} // namespace zt
