#pragma once
// What the jobs of one transfer share: the things a transfer acts through,
// the radio as it identified itself, the messages queued for the end of the
// transfer, and the few values of the session a transfer reads or sets. The
// session is reached only through the functions below.
#include "link/transfer_types.h"

#include <optional>
#include <string>
#include <vector>

namespace zt::link {

struct TransferContext {
    SerialLine& line;
    ReplyTimer& timer;
    TransferHost& host;
    DocumentOps& ops;
    Session& session;
    image::RadioImage& image;
    RmgRecord& information;

    // The radio as it identified itself; kept after the transfer.
    std::string radioModelCode;
    std::string radioFirmware;
    std::int16_t radioBandCode = 0;
    // This transfer's identification (for the information record).
    std::string thisModel;
    std::string thisFirmware;
    std::optional<std::int16_t> thisBandCode;
    /// The serial number of the radio this transfer is on, as first read
    /// (raw bytes of the radio, right-trimmed); nothing until it is read.
    std::optional<std::string> radioSerial;
    /// The serial number another radio gave when the transfer started again.
    std::optional<std::string> otherSerial;

    struct Queued {
        MessageId id;
        std::vector<std::string> args;
    };
    /// Messages shown one by one once the port is closed.
    std::vector<Queued> queued;
    void queue(MessageId id, std::vector<std::string> args = {});

    // --- the session --------------------------------------------------------
    std::string modelCode() const;
    std::string programVersion() const;
    /// The band the radio reported is the document's band.
    bool radioBandIsDocuments() const;
    bool firmwareCompatible(const std::string& firmware) const;
    /// The document takes over the band the radio reported.
    void adoptRadioBand();
    /// After a read-all: the document is the radio's, untitled "new.dat".
    void documentFromRadio();
};

/// Why the identification of a radio is refused; None when it passes.
enum class Refusal { None, Model, Version, Band };

/// The reason is the first that fails of: the model code, the version pair
/// (program, firmware), the band (write-all only).
Refusal checkIdentification(const TransferContext& ctx, TransferKind kind);

/// A model code as compared: cut at the first NUL, trailing spaces removed.
std::string cleanModelCode(std::string text);

} // namespace zt::link
