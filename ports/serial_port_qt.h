#pragma once
// The serial line of a transfer on QSerialPort: 9600 baud, 8 data bits, no
// parity, 1 or 2 stop bits, one of the four handshaking modes, raw bytes.
// Received bytes are handed over from readyRead as soon as the awaited reply
// length is buffered; nothing polls. DTR and RTS go high as the port opens
// unless the cable setting says otherwise (lineControl).
//
// With a trace every byte that crosses the line is recorded once, in order:
// what is written, what is handed over, and what the program throws away
// (clearing its input, closing the port), which is read first for that.
#include "ports/port_list_qt.h"
#include "link/serial_trace.h"
#include "link/transfer_types.h"

#include <QObject>
#include <QSerialPort>

#include <functional>

namespace zt::link {

class SerialPortQt : public QObject, public SerialLine {
    Q_OBJECT
public:
    using Receiver = std::function<void(std::span<const std::uint8_t>)>;

    SerialPortQt(const PortListQt& ports, QObject* parent = nullptr);
    ~SerialPortQt() override;

    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }
    /// Records the line into `trace` from now on; null: no trace.
    void setTrace(SerialTrace* trace) { m_trace = trace; }
    SerialTrace* trace() const { return m_trace; }

    bool open(const SerialSettings& settings, PortFailure& why) override;
    void close() override;
    bool isOpen() const override;
    std::size_t clear() override;
    void write(std::span<const std::uint8_t> frame) override;
    void setReceiveThreshold(std::size_t count) override;
    std::vector<std::int16_t> portNumbers() override;
    void note(std::string_view event) override {
        if (m_trace) m_trace->event(event);
    }

    QSerialPort& port() { return m_port; }

private:
    void onReadyRead();
    /// The other end of the line hung up, or the device is gone.
    bool hungUp();
    /// Lets the system wake the program only once the bytes still missing
    /// for the threshold have arrived.
    void wakeForMissing();
    /// Sets how many bytes the terminal driver waits for before it wakes the program.
    void wakeAfter(std::size_t count);
    /// Reads everything that has arrived, from Qt's buffer and the driver's,
    /// without handing it over: the bytes the program throws away.
    std::vector<std::uint8_t> drain();
    /// Raises or lowers DTR and RTS as the settings say; false when the
    /// device has no control lines (a pseudo-terminal).
    bool applyLineControl(const SerialSettings& s);

    const PortListQt& m_ports;
    QSerialPort m_port;
    Receiver m_receiver;
    SerialTrace* m_trace = nullptr;
    bool m_draining = false;
    std::size_t m_threshold = 1;
    std::vector<std::uint8_t> m_buffer;
};

/// Why a port did not open, from Qt's error. `mayUse`: whether this user may
/// read and write the device at all (Qt reports a device locked by another
/// program as a permission error too).
PortFailure portFailureFor(QSerialPort::SerialPortError error, bool mayUse);

/// Qt's flow control for a handshaking setting: RTS/CTS for 2 and 3, none
/// for 0 and 1 (never XON/XOFF, see lineHandshaking).
QSerialPort::FlowControl flowControlFor(std::int16_t handshaking);

} // namespace zt::link
