#pragma once
// The radio commands of the main window (Program menu, Setup > Communication
// Port, Band > Check Radio Band, Edit > Embedded Message). The transfer code
// implements them; until it is plugged in, the commands do nothing.
#include "image/radio_image.h"
#include "base/language.h"
#include "settings/embedded_message.h"

#include <functional>
#include <string>

namespace zt {

class RadioCommands {
public:
    virtual ~RadioCommands() = default;
    /// Program > Read from Radio.
    virtual void readFromRadio() {}
    /// Program > Compare with Radio: reads the whole radio into the image
    /// only (the document stays as it is) and, once the read completed and
    /// its windows are gone, hands the image to `done`.
    virtual void readForComparison(std::function<void(const image::RadioImage&)> done) { (void)done; }
    /// An information read that shows nothing: once it completed, `done`
    /// gets the serial number of the radio on the cable (empty when it gives
    /// none). A read that did not complete has said why, and `done` is not called.
    virtual void identifyRadio(std::function<void(const std::string& serial)> done) { (void)done; }
    /// Program > Write to Radio, after the open editors committed their
    /// pending entries and the write timer fired.
    virtual void writeToRadio() {}
    /// Band > Check Radio Band.
    virtual void checkRadioBand() {}
    /// Edit > Embedded Message: reads the radio's
    /// information block and shows it.
    virtual void readInformation() {}
    /// Setup > Communication Port: the port window, modal.
    virtual void communicationPort() {}
    /// True while a transfer runs.
    virtual bool transferRunning() const { return false; }
    /// The information block last read from a radio, or null.
    virtual const RmgRecord* embeddedMessage() const { return nullptr; }
    /// Ends a running transfer at once, without questions (the program is closing).
    virtual void endTransfer() {}
    /// Program > Verify after Write: a write-all reads the radio back and compares.
    virtual void setVerifyAfterWrite(bool) {}
    /// Program > Write Only What Changed: a write reads the radio first and
    /// sends only the blocks that differ.
    virtual void setWriteChangedOnly(bool) {}
    /// Setup > Serial Trace: every transfer recorded into a file of its own.
    virtual void setTraceEveryTransfer(bool) {}
    /// Setup > Check Connection...: what the system says about the port.
    virtual void checkConnection() {}
    /// Help > Save Diagnostic Report...: the report's text.
    virtual std::string diagnosticReport(Language language) { (void)language; return {}; }
};

} // namespace zt
