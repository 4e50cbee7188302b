// Any text as the version table and the settings file: the parsers must
// fall back to their defaults, never crash, and keep their ranges.
#include "base/startup_settings.h"
#include "base/versions.h"

#include <string>

namespace {

/// "section/key=value" lines; anything else is ignored.
zt::MemoryIniStore storeFrom(const std::uint8_t* data, std::size_t size) {
    zt::MemoryIniStore ini;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const auto slash = line.find('/');
        const auto eq = line.find('=');
        if (slash != std::string::npos && eq != std::string::npos && slash < eq)
            ini.write(line.substr(0, slash), line.substr(slash + 1, eq - slash - 1), line.substr(eq + 1));
        start = end + 1;
    }
    return ini;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zt::MemoryIniStore ini = storeFrom(data, size);
    const zt::VersionTable t = zt::loadVersionTable(ini);
    if (t.programVersions.size() > 1000 || t.pairs.size() > 1000) abort();
    for (const auto& p : t.pairs)
        if (!zt::isValidVersionText(p.program) || !zt::isValidVersionText(p.supported)) abort();
    (void)zt::incompatibleMessage("V310", t.currentVersion, zt::VersionKind::Firmware, zt::Language::Chinese);

    const zt::StartupSettings s = zt::loadStartupSettings(ini, zt::Language::English);
    const zt::PortSettings& port = s.port;
    if (port.portNumber < 0 || port.portNumber > 255 || port.handshaking < 0 || port.handshaking > 3 ||
        port.stopBits < 1 || port.stopBits > 2)
        abort();
    if (s.language.current != zt::Language::English && s.language.current != zt::Language::Chinese) abort();
    return 0;
}
