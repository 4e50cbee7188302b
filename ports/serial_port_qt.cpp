#include "ports/serial_port_qt.h"

#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <termios.h>
#endif

namespace zt::link {

PortFailure portFailureFor(QSerialPort::SerialPortError error, bool mayUse) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError: return {MessageId::PortDeviceMissing};
    case QSerialPort::PermissionError:
        if (mayUse) return {MessageId::PortInUse};
#ifdef Q_OS_WIN
        return {MessageId::PortNoPermission};
#else
        // Serial devices belong to the dialout group.
        return {MessageId::PortNoPermission, MessageId::PortJoinDialout};
#endif
    case QSerialPort::OpenError: return {MessageId::PortInUse};
    case QSerialPort::UnsupportedOperationError: return {MessageId::PortSettingsRejected};
    default: return {MessageId::PortOtherFault};
    }
}

QSerialPort::FlowControl flowControlFor(std::int16_t handshaking) {
    return lineHandshaking(handshaking) == Handshaking::RtsCts ? QSerialPort::HardwareControl
                                                                : QSerialPort::NoFlowControl;
}

SerialPortQt::SerialPortQt(const PortListQt& ports, QObject* parent) : QObject(parent), m_ports(ports) {
    m_buffer.reserve(1024);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPortQt::onReadyRead);
    // A line that went away (adapter unplugged, peer hung up) is closed so
    // that it does not keep signalling; the transfer then finds it lost. A
    // terminal whose other end hung up reads as end of file, which Qt
    // reports as a read error, again on every turn of the event loop.
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (!m_port.isOpen()) return;
        const bool gone = e == QSerialPort::ResourceError ||
                          ((e == QSerialPort::ReadError || e == QSerialPort::WriteError) && hungUp());
        if (!gone) return;
        note("the port hung up or went away");
        m_port.close();
    });
}

bool SerialPortQt::hungUp() {
#ifdef Q_OS_UNIX
    pollfd p{static_cast<int>(m_port.handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
#else
    return false;
#endif
}

SerialPortQt::~SerialPortQt() = default;

namespace {

/// Why a port did not open, in words for the trace.
std::string failureText(const PortFailure& why) {
    std::string text;
    for (MessageId id : why) text += (text.empty() ? "" : " ") + messageText(id, Language::English);
    return text;
}

} // namespace

bool SerialPortQt::open(const SerialSettings& s, PortFailure& why) {
    close();
    QString device = QString::fromStdString(s.device);
    // The cable's own name finds it on whatever socket it is plugged into.
    if (device.isEmpty() && !s.byIdPath.empty() && QFileInfo::exists(QString::fromStdString(s.byIdPath)))
        device = QString::fromStdString(s.byIdPath);
    if (device.isEmpty()) {
        const auto found = m_ports.deviceFor(s.portNumber);
        if (!found) {
            why = {MessageId::PortNotListed};
            note("cannot open port " + std::to_string(s.portNumber) + ": " + failureText(why));
            return false;
        }
        device = *found;
    }
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QFileInfo file(device);
        why = portFailureFor(m_port.error(), file.isReadable() && file.isWritable());
        note("cannot open " + device.toStdString() + ": " + failureText(why));
        return false;
    }
    const bool set = m_port.setBaudRate(kBaudRate) && m_port.setDataBits(QSerialPort::Data8) &&
                     m_port.setParity(QSerialPort::NoParity) &&
                     m_port.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                     m_port.setFlowControl(flowControlFor(s.handshaking));
    if (!set) {
        why = {MessageId::PortSettingsRejected};
        note("cannot open " + device.toStdString() + ": " + failureText(why));
        m_port.close();
        return false;
    }
    note("open " + device.toStdString() + " " + lineSettingsText(s));
    if (!applyLineControl(s)) note("the device has no DTR and RTS lines to set");
    m_threshold = 1;
    // What waits from before the port was opened is no reply to anything.
    clear();
    return true;
}

bool SerialPortQt::applyLineControl(const SerialSettings& s) {
    const LineControl c = lineControl(s);
    bool ok = m_port.setDataTerminalReady(c.dtr);
    if (!c.rtsByFlowControl) ok = m_port.setRequestToSend(c.rts) && ok;
    m_port.clearError();
    return ok;
}

void SerialPortQt::close() {
    if (!m_port.isOpen()) return;
    if (m_trace) {
        // What arrived and was never asked for crossed the line all the same.
        const auto left = drain();
        if (!left.empty()) {
            m_trace->received(left);
            m_trace->event("closing with " + std::to_string(left.size()) + " bytes unread");
        }
        m_trace->event("close");
    }
    if (m_port.isOpen()) m_port.close();
}

bool SerialPortQt::isOpen() const { return m_port.isOpen(); }

std::size_t SerialPortQt::clear() {
    if (!m_port.isOpen()) return 0;
    // What Qt holds already and what the driver holds still is read (so that
    // a trace holds it) rather than flushed; what goes out is flushed.
    const auto thrown = drain();
    if (m_port.isOpen()) m_port.clear(QSerialPort::Output);
    if (m_trace && !thrown.empty()) {
        m_trace->received(thrown);
        m_trace->event("cleared " + std::to_string(thrown.size()) + " bytes");
    }
    return thrown.size();
}

std::vector<std::uint8_t> SerialPortQt::drain() {
    std::vector<std::uint8_t> out;
    m_draining = true;
    // The driver reports bytes waiting only once as many as it was told to
    // wait for are in: one is enough now.
    wakeAfter(1);
    // Bounded: a line that floods faster than it is read ends the loop too.
    for (int turn = 0; turn < 64 && m_port.isOpen(); ++turn) {
        const QByteArray got = m_port.readAll();
        out.insert(out.end(), got.begin(), got.end());
        if (!m_port.waitForReadyRead(0)) break;
    }
    const QByteArray rest = m_port.readAll();
    out.insert(out.end(), rest.begin(), rest.end());
    m_draining = false;
    wakeForMissing();
    return out;
}

void SerialPortQt::write(std::span<const std::uint8_t> frame) {
    if (!m_port.isOpen()) return;
    if (m_trace) m_trace->sent(frame);
    m_port.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    // Hand the frame to the driver now rather than on the next turn of the
    // event loop: every exchange waits on it.
    m_port.flush();
}

void SerialPortQt::setReceiveThreshold(std::size_t count) {
    m_threshold = count == 0 ? 1 : count;
    wakeForMissing();
}

void SerialPortQt::wakeForMissing() {
#ifdef Q_OS_UNIX
    // The terminal driver holds back what arrives until the bytes still
    // missing are in (VMIN, at most 255), so that the program is not woken
    // for every byte of a reply or of a cable's echo. Qt opens the port with
    // VMIN 0 and keeps what it has read in its own buffer.
    if (!m_port.isOpen()) return;
    const auto buffered = static_cast<std::size_t>(std::max<qint64>(0, m_port.bytesAvailable()));
    wakeAfter(m_threshold > buffered ? m_threshold - buffered : 1);
#endif
}

void SerialPortQt::wakeAfter([[maybe_unused]] std::size_t count) {
#ifdef Q_OS_UNIX
    if (!m_port.isOpen()) return;
    const auto least = static_cast<cc_t>(std::min<std::size_t>(std::max<std::size_t>(count, 1), 255));
    const int fd = static_cast<int>(m_port.handle());
    termios t{};
    if (::tcgetattr(fd, &t) != 0 || (t.c_cc[VMIN] == least && t.c_cc[VTIME] == 0)) return;
    t.c_cc[VMIN] = least;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
#endif
}

std::vector<std::int16_t> SerialPortQt::portNumbers() {
    std::vector<std::int16_t> out;
    for (const PortEntry& p : m_ports.ports()) out.push_back(p.number);
    return out;
}

void SerialPortQt::onReadyRead() {
    if (m_draining) return;
    const qint64 available = m_port.bytesAvailable();
    if (available < static_cast<qint64>(m_threshold)) return wakeForMissing();
    m_buffer.resize(static_cast<std::size_t>(available));
    const qint64 got = m_port.read(reinterpret_cast<char*>(m_buffer.data()), available);
    if (got <= 0) return;
    m_buffer.resize(static_cast<std::size_t>(got));
    if (m_trace) m_trace->received(m_buffer);
    if (m_receiver) m_receiver(m_buffer);
}

} // namespace zt::link
