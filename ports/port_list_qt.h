#pragma once
// The serial ports of the system, each with a small number that never
// changes. On Windows the number is n of COMn. Elsewhere a device gets the
// smallest free number the first time the program sees it; the numbers are
// kept in the settings file (section "ports", keyed by the device's stable
// name under /dev/serial/by-id when it has one, else its device name), so the
// list order stays fixed however the adapters are plugged.
#include "ports/cable_offer.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

namespace zt::link {

struct PortEntry {
    std::int16_t number = 0;
    QString device;      ///< what the port is opened by (/dev/ttyUSB0, COM3)
    QString stableName;  ///< the key the number is kept under
    QString description; ///< the system's own description, may be empty
    /// The adapter's own name under /dev/serial/by-id (maker, model and
    /// serial number of a USB cable); empty when the system gives none.
    QString adapter;
    /// The kernel driver of the device ("ftdi_sio", "cp210x"); may be empty.
    QString driver;
    /// The USB adapter's vendor and product ids, "0403:6001"; empty for a
    /// port that is no USB adapter.
    QString usbIds;
    /// The directory of the adapter names.
    QString byIdDir = QStringLiteral("/dev/serial/by-id");

    /// The adapter's by-id path ("/dev/serial/by-id/usb-…"); empty without one.
    QString byIdPath() const { return adapter.isEmpty() ? QString() : byIdDir + QLatin1Char('/') + adapter; }
};

class PortListQt {
public:
    /// `settingsFile`: the settings file that keeps the numbers (not used on Windows).
    explicit PortListQt(QString settingsFile, QString byIdDir = QStringLiteral("/dev/serial/by-id"));

    /// The ports present now, by number.
    QVector<PortEntry> ports() const;
    /// The device of a port number present now.
    std::optional<QString> deviceFor(std::int16_t number) const;

    /// Devices beside (or, without system enumeration, instead of) those
    /// the system lists.
    void addExtraDevice(const QString& device) { m_extra.push_back(device); }
    void setSystemEnumeration(bool on) { m_system = on; }

private:
    QString m_settingsFile;
    QString m_byIdDir;
    QVector<QString> m_extra;
    bool m_system = true;
};

/// The ports as the doctor lists them: "COM3 /dev/ttyUSB0 (/dev/serial/by-id/usb-…)".
std::vector<std::string> portLines(const QVector<PortEntry>& ports);

/// The device's stable name, /dev/serial/by-id/<adapter>, where the system
/// gives one; else the device as it is.
QString stableDevicePath(const QString& device, const QString& byIdDir = QStringLiteral("/dev/serial/by-id"));

/// A `--port` value: a device path, "COMn" or a number.
struct PortArgument {
    std::int16_t number = 0; ///< 0 when a device path was given
    QString device;
};
std::optional<PortArgument> parsePortArgument(const QString& text);

/// The one cable plugged in to offer when the cable `storedByIdPath` names
/// is not among `present` (see cableToOffer); none otherwise.
std::optional<PluggedPort> cableToOffer(const std::string& storedByIdPath, const QVector<PortEntry>& present);

} // namespace zt::link
