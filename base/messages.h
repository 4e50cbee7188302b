#pragma once
// The bilingual message catalogue. Every message the program shows has an id
// and an English and a Chinese text; the current language picks one. Window
// captions live in caption tables beside each window, in the same form.
#include "base/language.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

/// Entry 1 English, entry 2 Chinese.
struct Caption {
    const char* en = "";
    const char* zh = "";
    const char* pick(Language l) const { return l == Language::Chinese ? zh : en; }
};

/// `text` with every %1, %2, ... %9 replaced by the value of that number, in
/// one pass: a value that itself holds "%2" stays as it is. A mark without a
/// value stays too.
std::string fillText(std::string_view text, const std::vector<std::string>& values);
/// The caption in `language`, filled in.
inline std::string fillCaption(const Caption& caption, Language language,
                               const std::vector<std::string>& values) {
    return fillText(caption.pick(language), values);
}

enum class MessageId {
    // general catalogue
    ClearAllData,
    FileTypeName,
    /// "file error."; with the arguments of fileErrorArgs a second line names
    /// the file and the reason.
    FileError,
    PortError,
    ConfirmRead,
    ConfirmWrite,
    SavePrompt,
    OverwritePrompt,
    /// "Check Connection. Retry or Cancel?"; with the arguments of
    /// portLineArgs a second line names the port and its settings.
    NoAnswer,
    ReadDone,
    WriteDone,
    PrintSelectionEmpty,
    WrongModel,
    WrongVersion,
    WrongBand,
    BandDiffers,
    FirmwareVersionLabel,
    SoftwareVersionLabel,
    DataFileVersionLabel,
    OkButton,
    CancelButton,
    AllInRange,
    /// "Frequency is out of range."; with the band's text as argument a
    /// second line gives the band's range.
    OutOfRange,
    NotNumeric,
    OfferRepair,
    // version messages
    VersionFirmwareLabel,
    VersionProgramLabel,
    VersionOffer,
    /// With the arguments of contentErrorArgs (base/file_io.h) a second line
    /// names the file and why it was refused.
    NoSuchVersion,
    VersionDataFileLabel,
    /// As NoSuchVersion.
    UnknownDataFileVersion,
    // messages built from arguments
    /// args: file name. "\"name\"file will be Overwrite,Continue?"
    OverwriteFile,
    /// args: other version, "0" firmware / "1" data file, program version.
    IncompatibleVersion,
    /// The port error; the prompt's `lines` say why (the Port… reasons below).
    PortErrorWithReason,
    /// The literal "Not IsNumeric", the same in both languages.
    NotIsNumeric,
    /// args: a procedure name, shown as it is (unexpected error in a window).
    ProcedureError,
    /// "此时系统信息不可用" / "System information is unavailable at this time."
    SystemInfoUnavailable,
    /// args: address in hex. Verify after write found a difference.
    VerifyMismatch,
    /// "Verify Data Completed."
    VerifyDone,
    /// Why a port did not open: a line below "Cannot Open Communication Port.".
    PortNotListed,
    PortDeviceMissing,
    PortNoPermission,
    /// Follows PortNoPermission where serial devices belong to the dialout group.
    PortJoinDialout,
    PortInUse,
    PortSettingsRejected,
    PortOtherFault,
    /// "Transfer Cancelled." The user stopped a transfer midway.
    TransferCancelled,
    /// args: those of fileErrorArgs for the version table. Said once at
    /// start when the table cannot be read.
    VersionTableUnreadable,
    /// Text given by Prompt::custom.
    Custom,
    /// args: port, tries. What a transfer on the command line ends with when
    /// the radio stopped answering (the desktop asks NoAnswer instead).
    NoAnswerOnPort,
    /// The command line tries once more after no answer.
    RetryingAfterNoAnswer,
    /// The port hung up or vanished during a transfer, by kind of transfer.
    LineLostWrite,
    LineLostRead,
    LineLostBandCheck,
    LineLostInformation,
    /// ... during the read-back after a write that went through.
    LineLostVerify,
    /// Program > Compare with Radio asks before it reads.
    ConfirmCompare,
    /// args: the characters refused. A local information line takes
    /// printable ASCII only.
    LocalLineRefused,
    // the history of transfers
    /// args: the store's problem. The entry waits on this PC.
    HistoryKeptLocally,
    /// The store's tables are newer than this program; the entry waits on this PC.
    HistoryNewerProgram,
    /// args: the store's problem. Neither the store nor the spool took the entry.
    HistoryEntryLost,
    /// args: the entry's number.
    HistoryNoSuchEntry,
    /// args: the entry's number. An information read or band check keeps no image.
    HistoryEntryHasNoImage,
    /// args: the store's problem.
    HistoryUnreadable,
    /// Asked before a write that has started is cancelled.
    StopHalfWritten,
    /// args: the percent reached. After a write that stopped, offering to write again.
    WriteStoppedPartly,
    /// args: how many radios, and each as "SERIAL (47 %)" joined by ", ". Asked
    /// before the bench is stopped while it writes radios (one radio: its own wording).
    StopRadiosBeingWritten,
    /// args: the port. A transfer would open a port a bench station holds.
    PortHeldByBench,
    /// args: the radio the image came from, the radio on the cable (serial
    /// numbers, or words for a radio not known). A history entry's image is
    /// to go into another radio.
    WriteImageOfOtherRadio,
    /// args: as WriteImageOfOtherRadio, before a comparison with the radio.
    CompareImageOfOtherRadio,
    /// Setup > History: what was typed is no store URL.
    HistoryUrlInvalid,
    /// args: the cable the settings remember, the one plugged in instead.
    CableMovedAsk,
    /// args: the cable the settings remember, the one used instead (command line, --yes).
    CableMovedUsed,
    /// args: the cable the settings remember, the one plugged in, its port number (command line).
    CableMovedChoose,
    /// Another radio answered when a transfer started again; args: the radio
    /// of the transfer, the one on the cable now (serial numbers, or
    /// NoSerialNumber's text). During a write: the first is half-written.
    OtherRadioWrite,
    /// ... during the read-back of a write that went through.
    OtherRadioVerify,
    /// ... during a read: nothing was changed.
    OtherRadioRead,
    /// ... at the start of a write of what differs from a read of the radio:
    /// nothing was written.
    OtherRadioBeforeWrite,
    /// How a radio without a serial number is named in these messages.
    NoSerialNumber,
    Count_
};

const Caption& messageCaption(MessageId id);
/// The arguments of NoAnswer's second line: the port as the user knows it
/// ("/dev/ttyUSB0 (COM3)"), its stop bits and handshaking (0..3).
std::vector<std::string> portLineArgs(const std::string& port, int stopBits, int handshaking);
/// The message text in a language, built from `args` where the message takes any.
std::string messageText(MessageId id, Language language, const std::vector<std::string>& args = {});

/// Up to 1001 messages collected by a check that finds several problems,
/// shown one by one afterwards.
class MessageQueue {
public:
    static constexpr std::size_t kCapacity = 1001;
    void add(std::string text) {
        if (m_items.size() < kCapacity) m_items.push_back(std::move(text));
    }
    void clear() { m_items.clear(); }
    const std::vector<std::string>& items() const { return m_items; }
    std::size_t size() const { return m_items.size(); }

private:
    std::vector<std::string> m_items;
};

/// The buttons every window shares (OK and Cancel are the catalogue's own
/// OkButton and CancelButton): "&Close" / "关闭(&C)", "&Help" / "帮助(&H)",
/// "&Print" / "打印(&P)".
enum class ButtonCaption { Ok, Cancel, Close, Help, Print, Yes, No, Retry };
const Caption& buttonCaption(ButtonCaption id);

} // namespace zt
