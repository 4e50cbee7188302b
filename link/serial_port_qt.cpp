#include "link/serial_port_qt.h"

#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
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
        if (gone) m_port.close();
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

bool SerialPortQt::open(const SerialSettings& s, PortFailure& why) {
    close();
    QString device = QString::fromStdString(s.device);
    if (device.isEmpty()) {
        const auto found = m_ports.deviceFor(s.portNumber);
        if (!found) {
            why = {MessageId::PortNotListed};
            return false;
        }
        device = *found;
    }
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QFileInfo file(device);
        why = portFailureFor(m_port.error(), file.isReadable() && file.isWritable());
        return false;
    }
    const bool set = m_port.setBaudRate(kBaudRate) && m_port.setDataBits(QSerialPort::Data8) &&
                     m_port.setParity(QSerialPort::NoParity) &&
                     m_port.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                     m_port.setFlowControl(flowControlFor(s.handshaking));
    if (!set) {
        why = {MessageId::PortSettingsRejected};
        m_port.close();
        return false;
    }
    m_threshold = 1;
    m_port.clear();
    return true;
}

void SerialPortQt::close() {
    if (m_port.isOpen()) m_port.close();
}

bool SerialPortQt::isOpen() const { return m_port.isOpen(); }

std::size_t SerialPortQt::clear() {
    if (!m_port.isOpen()) return 0;
    // What Qt holds already and what the driver holds still.
    auto thrown = static_cast<std::size_t>(std::max<qint64>(0, m_port.bytesAvailable()));
#ifdef Q_OS_UNIX
    int queued = 0;
    if (::ioctl(static_cast<int>(m_port.handle()), FIONREAD, &queued) == 0 && queued > 0)
        thrown += static_cast<std::size_t>(queued);
#endif
    m_port.clear(QSerialPort::AllDirections);
    return thrown;
}

void SerialPortQt::write(std::span<const std::uint8_t> frame) {
    if (!m_port.isOpen()) return;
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
    const std::size_t missing = m_threshold > buffered ? m_threshold - buffered : 1;
    const auto least = static_cast<cc_t>(std::min<std::size_t>(missing, 255));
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
    const qint64 available = m_port.bytesAvailable();
    if (available < static_cast<qint64>(m_threshold)) return wakeForMissing();
    m_buffer.resize(static_cast<std::size_t>(available));
    const qint64 got = m_port.read(reinterpret_cast<char*>(m_buffer.data()), available);
    if (got <= 0) return;
    m_buffer.resize(static_cast<std::size_t>(got));
    if (m_receiver) m_receiver(m_buffer);
}

} // namespace zt::link
