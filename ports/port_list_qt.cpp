/*
 * Lists the serial ports with small, lasting numbers and reads each one's adapter details. On
 * Windows the number is taken from the COMn name. Elsewhere the system's ports and any extra
 * devices are keyed by their by-id name, or else their file name, in the settings file's "ports"
 * section. A key seen for the first time gets the smallest free number, which is written back.
 * Each call to ports() enumerates afresh and may write the settings file, and deviceFor goes
 * through it.
 */
#include "ports/port_list_qt.h"

#include "base/text_qt.h"
#include "ports/port_facts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>

#include <algorithm>
#include <set>

namespace zt::link {
namespace {

constexpr const char* kPortsGroup = "ports";
constexpr int kMaxPortNumber = 255;

// "com7" gives 7 and "COM 3" gives 3 because of the trim; "COM0", "COM256" and "COMx" give
// nullopt.
std::optional<std::int16_t> comNumber(const QString& name) {
    if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) return std::nullopt;
    bool ok = false;
    const int n = name.mid(3).trimmed().toInt(&ok);
    if (!ok || n < 1 || n > kMaxPortNumber) return std::nullopt;
    return static_cast<std::int16_t>(n);
}

/// The name of the by-id link that points at `device`, if any.
QString byIdNameOf(const QString& device, const QString& byIdDir) {
    const QString target = QFileInfo(device).canonicalFilePath();
    const QDir dir(byIdDir);
    // QDir::System is needed to list links that lead to device nodes; an empty target (a missing
    // device) matches nothing.
    for (const QFileInfo& link : dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (!target.isEmpty() && link.canonicalFilePath() == target) return link.fileName();
    }
    return {};
}

} // namespace

std::vector<std::string> portLines(const QVector<PortEntry>& ports) {
    std::vector<std::string> out;
    for (const PortEntry& p : ports) {
        // Port 3 on /dev/ttyUSB0 with adapter X gives "COM3 /dev/ttyUSB0 (/dev/serial/by-id/X)".
        std::string entry = "COM" + std::to_string(p.number) + " " + QFile::encodeName(p.device).toStdString();
        if (!p.adapter.isEmpty()) entry += " (" + p.byIdPath().toStdString() + ")";
        out.push_back(std::move(entry));
    }
    return out;
}

QString stableDevicePath(const QString& device, const QString& byIdDir) {
    const QString name = byIdNameOf(device, byIdDir);
    return name.isEmpty() ? device : QDir(byIdDir).filePath(name);
}

PortListQt::PortListQt(QString settingsFile, QString byIdDir)
    : m_settingsFile(std::move(settingsFile)), m_byIdDir(std::move(byIdDir)) {}

QVector<PortEntry> PortListQt::ports() const {
    QVector<PortEntry> out;
    const auto infos = m_system ? QSerialPortInfo::availablePorts() : QList<QSerialPortInfo>{};
#ifdef Q_OS_WIN
    for (const QSerialPortInfo& info : infos) {
        if (auto n = comNumber(info.portName()))
            out.push_back({*n, info.portName(), info.portName(), info.description()});
    }
#else
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kPortsGroup));
    std::set<int> taken;
    // Every stored number is taken, including those of unplugged adapters, so an adapter keeps its
    // number while it is away.
    for (const QString& key : settings.childKeys()) taken.insert(settings.value(key).toInt());
    // Reuses a stored number from 1 to 255; otherwise takes the smallest free one and stores it,
    // so with {1,2,4} taken a new key gets 3. It gives 0 once all 255 numbers are in use.
    auto numberFor = [&](const QString& key) -> std::int16_t {
        bool ok = false;
        const int known = settings.value(key).toInt(&ok);
        if (ok && known >= 1 && known <= kMaxPortNumber) return static_cast<std::int16_t>(known);
        int n = 1;
        while (taken.count(n)) ++n;
        if (n > kMaxPortNumber) return 0;
        taken.insert(n);
        settings.setValue(key, n);
        return static_cast<std::int16_t>(n);
    };
    QVector<QPair<QString, QString>> devices; // device, description
    for (const QSerialPortInfo& info : infos) devices.push_back({info.systemLocation(), info.description()});
    for (const QString& extra : m_extra) devices.push_back({extra, QString()});
    for (const auto& [device, description] : devices) {
        const QString adapter = byIdNameOf(device, m_byIdDir);
        const QString key = adapter.isEmpty() ? QFileInfo(device).fileName() : adapter;
        const std::int16_t n = numberFor(key);
        // A device left without a number is not listed.
        if (!n) continue;
        PortEntry entry{n, device, key, description, adapter};
        // Only the by-id folder is overridden; sysfs is read at its usual place.
        SystemPlaces places;
        places.byId = toPath(m_byIdDir);
        const AdapterFacts facts = adapterFacts(toPath(device), places);
        entry.driver = qs(facts.driver);
        entry.usbIds = qs(facts.usbIds);
        entry.byIdDir = m_byIdDir;
        out.push_back(entry);
    }
    settings.endGroup();
    // Writes the numbers handed out during this call.
    settings.sync();
#endif
    std::sort(out.begin(), out.end(), [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });
    return out;
}

std::optional<QString> PortListQt::deviceFor(std::int16_t number) const {
    for (const PortEntry& p : ports())
        if (p.number == number) return p.device;
    return std::nullopt;
}

std::optional<PortArgument> parsePortArgument(const QString& text) {
    const QString t = text.trimmed();
    // Examples: "COM3" gives {3,""}, "7" gives {7,""}, "300" or "-1" give nullopt, and
    // "/dev/ttyUSB0" or "COM0" are kept as a device with number 0.
    if (t.isEmpty()) return std::nullopt;
    if (auto n = comNumber(t)) return PortArgument{*n, {}};
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok) {
        if (n < 0 || n > kMaxPortNumber) return std::nullopt;
        return PortArgument{static_cast<std::int16_t>(n), {}};
    }
    return PortArgument{0, t};
}

std::optional<PluggedPort> cableToOffer(const std::string& storedByIdPath, const QVector<PortEntry>& present) {
    std::vector<PluggedPort> ports;
    // An entry without an adapter passes an empty by-id path.
    for (const PortEntry& p : present) ports.push_back({p.number, p.byIdPath().toStdString()});
    return cableToOffer(storedByIdPath, ports);
}

} // namespace zt::link
