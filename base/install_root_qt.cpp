#include "base/install_root_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace zt {

InstallPaths installPathsFor(const QString& overrideRoot, const std::string& programVersion) {
    QString root = overrideRoot;
    if (root.isEmpty()) {
        QDir dir(QCoreApplication::applicationDirPath());
        dir.cdUp();
        root = dir.absolutePath();
    }
    return InstallPaths{std::filesystem::path(QDir(root).absolutePath().toStdString()), programVersion};
}

Language localeLanguage() {
    const QLocale system = QLocale::system();
    return system.language() == QLocale::Chinese && system.territory() == QLocale::China ? Language::Chinese
                                                                                          : Language::English;
}

} // namespace zt
