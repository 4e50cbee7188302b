// Any bytes as Version.ini and mysetup.ini, read through QSettings as the
// programs read them: the parsers must fall back to their defaults, never
// crash, and keep their ranges; saving the line settings into such a file
// and reading them back gives what was saved.
#include "base/ini_settings_qt.h"
#include "document/startup_settings.h"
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
            if (!zt::IsValidVersionText(p.program) || !zt::IsValidVersionText(p.supported)) abort();
    }
    zt::AppState state;
    {
        zt::QtIniStore ini(path);
        zt::loadStartupSettings(state, ini, zt::Language::English);
        if (state.comPort < 0 || state.comPort > 255 || state.handshaking < 0 || state.handshaking > 3 ||
            state.stopBit < 1 || state.stopBit > 2)
            abort();
        if (state.language != zt::Language::English && state.language != zt::Language::Chinese) abort();
        state.comPort = 7;
        state.handshaking = 2;
        state.stopBit = 2;
        if (!zt::saveSerialSettings(state, ini)) return 0; // a file QSettings will not rewrite
    }
    zt::QtIniStore again(path);
    zt::AppState back;
    zt::loadStartupSettings(back, again, zt::Language::English);
    if (back.comPort != 7 || back.handshaking != 2 || back.stopBit != 2) abort();
    return 0;
}
