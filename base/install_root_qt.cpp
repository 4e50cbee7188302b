#include "base/install_root_qt.h"

#include "base/text_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace zt {
namespace {

/// Whether this user may change (or create) the file.
bool mayWrite(const QString& file) {
    const QFileInfo info(file);
    if (info.exists()) return info.isWritable();
    // QSettings creates the missing folders on its first write.
    QDir dir = info.absoluteDir();
    while (!dir.exists() && dir.cdUp()) {
    }
    return QFileInfo(dir.absolutePath()).isWritable();
}

/// An installation below /usr belongs to the package manager (a superuser
/// may be able to write it, but must not).
bool keptByPackageManager(const std::filesystem::path& root) {
#ifdef Q_OS_WIN
    Q_UNUSED(root);
    return false;
#else
    const QString real = QFileInfo(fromPath(root)).canonicalFilePath();
    return real.startsWith(QLatin1String("/usr/"));
#endif
}

} // namespace

InstallPaths installPathsFor(const QString& overrideRoot, const std::string& programVersion) {
    QString root = overrideRoot;
    if (root.isEmpty()) {
        // The real location: Qt reads it from the system, not from argv[0].
        QDir dir(QCoreApplication::applicationDirPath());
        dir.cdUp();
        root = dir.absolutePath();
    }
    InstallPaths paths{toPath(QDir(root).absolutePath()), programVersion};
    paths.userSettings = userSettingsFor(paths, userSettingsFolder());
    return paths;
}

QString userSettingsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ZT_640HN");
}

std::filesystem::path userSettingsFor(const InstallPaths& paths, const QString& userFolder) {
    const QString installed = fromPath(paths.installedSettingsIni());
    if (!keptByPackageManager(paths.root) && mayWrite(installed)) return {};
    return seedUserSettings(installed, userFolder);
}

std::filesystem::path seedUserSettings(const QString& installed, const QString& userFolder) {
    if (userFolder.isEmpty() || !QDir().mkpath(userFolder)) return {};
    const QString own = QDir(userFolder).filePath(QStringLiteral("mysetup.ini"));
    if (!QFileInfo::exists(own) && QFileInfo::exists(installed)) {
        // A copy takes the installation's permissions; the user's file is the user's to change.
        if (QFile::copy(installed, own))
            QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                           QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return toPath(own);
}

Language localeLanguage() {
    const QLocale system = QLocale::system();
    return system.language() == QLocale::Chinese && system.territory() == QLocale::China ? Language::Chinese
                                                                                          : Language::English;
}

} // namespace zt
