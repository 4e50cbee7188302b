// Any bytes as Version.ini and mysetup.ini, read through QSettings as the
// programs read them: the parsers must fall back to their defaults, never
// crash, and keep their ranges; saving the line settings into such a file
// and reading them back gives what was saved.
#include "base/ini_settings_qt.h"
#include "base/startup_settings.h"
#include "base/versions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_qt_ini";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const QString path = QDir::tempPath() + QStringLiteral("/zt-fuzz-ini-%1.ini").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    {
        const zt::QtIniStore ini(path);
        const zt::VersionTable t = zt::loadVersionTable(ini);
        if (t.programVersions.size() > 1000 || t.pairs.size() > 1000) abort();
        for (const auto& p : t.pairs)
            if (!zt::isValidVersionText(p.program) || !zt::isValidVersionText(p.supported)) abort();
    }
    {
        zt::QtIniStore ini(path);
        const zt::StartupSettings s = zt::loadStartupSettings(ini, zt::Language::English);
        const zt::PortSettings& port = s.port;
        if (port.portNumber < 0 || port.portNumber > 255 || port.handshaking < 0 || port.handshaking > 3 ||
            port.stopBits < 1 || port.stopBits > 2)
            abort();
        if (s.language.current != zt::Language::English && s.language.current != zt::Language::Chinese) abort();
        if (!zt::savePortSettings(zt::PortSettings{7, 2, 2}, ini)) return 0; // a file QSettings will not rewrite
    }
    zt::QtIniStore again(path);
    const zt::StartupSettings back = zt::loadStartupSettings(again, zt::Language::English);
    if (!(back.port == zt::PortSettings{7, 2, 2})) abort();
    return 0;
}
