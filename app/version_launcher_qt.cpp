#include "app/version_launcher_qt.h"

#include "base/text_qt.h"

#include <QFileInfo>
#include <QProcess>

namespace zt {

bool startProgramFor(const InstallPaths& paths, const VersionTable& table, const std::string& otherVersion,
                     Prompter& prompter, const QString& programFileName) {
    const std::string program = programFor(table, otherVersion);
    if (program.empty()) {
        prompter.tell(MessageId::NoSuchVersion);
        return false;
    }
    const QString path =
        fromPath(paths.root / program) + QLatin1Char('/') + programFileName;
    if (!QFileInfo(path).isExecutable()) return false;
    return QProcess::startDetached(path, {});
}

} // namespace zt
