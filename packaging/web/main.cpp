// zt640hn-web: serves the programmer in a browser from the installation
// (/usr/share/zt640hn/web), on 127.0.0.1:8640 unless --listen names another
// address, so that a shop can serve it on its own network.
//
//   zt640hn-web                          http://127.0.0.1:8640/
//   zt640hn-web --listen 0.0.0.0:8640    every address of this PC (Web Serial then needs HTTPS)
//   zt640hn-web --site build/web --listen 127.0.0.1:0
#include "base/install_root_qt.h"
#include "base/messages.h"
#include "packaging/web/site_server_qt.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

#include <cstdio>

namespace {

using zt::Caption;
using zt::Language;

constexpr quint16 kDefaultPort = 8640;

// Each Caption holds an English text and a Chinese one; text() picks one by language and fills %1,
// %2 and so on from its arguments.
constexpr Caption kDescription{"Serves the ZT-640HN programmer for a web browser.", "为网页浏览器提供 ZT-640HN 编程软件。"};
constexpr Caption kListenHelp{"Where to listen: ADDRESS:PORT (default 127.0.0.1:8640; port 0 picks one).",
                              "监听地址：地址:端口（默认 127.0.0.1:8640；端口 0 表示自动选择）。"};
constexpr Caption kSiteHelp{"The site's folder (default: the installation's).", "网站文件夹（默认：安装中的）。"};
constexpr Caption kLangHelp{"Language of the messages: en or zh.", "消息语言：en 或 zh。"};
constexpr Caption kServed{"The programmer is served on %1 (Ctrl+C stops it).", "编程软件已在 %1 上提供（按 Ctrl+C 停止）。"};
constexpr Caption kNeedsHttps{
    "Browsers open a serial port only for a page of 127.0.0.1 or one served over HTTPS: for other PCs, put an HTTPS "
    "server of your network in front of %1.",
    "浏览器只为 127.0.0.1 的页面或通过 HTTPS 提供的页面打开串口：供其他电脑使用时，请在 %1 前面设置本网络的 HTTPS 服务器。"};
constexpr Caption kBadListen{"--listen takes ADDRESS:PORT, such as 127.0.0.1:8640 or [::1]:8640.",
                             "--listen 的值应为 地址:端口，例如 127.0.0.1:8640 或 [::1]:8640。"};
constexpr Caption kCannotListen{"cannot listen on %1: %2", "无法在 %1 上监听：%2"};
constexpr Caption kNoSite{"no site in %1 (its index.html is missing)", "%1 中没有网站（缺少 index.html）"};

// The arguments replace %1, %2, … in order; the result is turned into a QString for Qt's parser
// and for say().
QString text(const Caption& caption, Language language, const std::vector<std::string>& args = {}) {
    return QString::fromStdString(zt::fillCaption(caption, language, args));
}

// The line is written in the local 8-bit encoding and flushed at once, because after the start-up
// lines the program stays in the event loop, and buffered output could otherwise wait.
void say(std::FILE* to, const QString& line) {
    std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
    std::fflush(to);
}

/// The installation's site: /usr/share/zt640hn/web beside /usr/lib/zt640hn/V310
/// where the program lies, else build/web beside build/root/V310.
QString installedSite() {
    // From /usr/lib/zt640hn/V310, "../../../share/zt640hn/web" cleans to /usr/share/zt640hn/web;
    // from build/root/V310, "../../web" cleans to build/web. The first of the two that holds an
    // index.html wins.
    const QDir programs(QCoreApplication::applicationDirPath());
    for (const char* relative : {"../../../share/zt640hn/web", "../../web"}) {
        const QString folder = QDir::cleanPath(programs.filePath(QLatin1String(relative)));
        if (QFileInfo::exists(folder + QStringLiteral("/index.html"))) return folder;
    }
    // With neither present, the installed path is still returned, so main's index.html check fails
    // and names that folder in its message.
    return QDir::cleanPath(programs.filePath(QStringLiteral("../../../share/zt640hn/web")));
}

/// "127.0.0.1:8640", "[::1]:8640", "0.0.0.0:0".
bool parseListen(const QString& given, QHostAddress& address, quint16& port) {
    // The last colon splits host from port, so the colons of an IPv6 host stay in the host:
    // "[::1]:8640" gives host "[::1]" and port "8640".
    const qsizetype colon = given.lastIndexOf(QLatin1Char(':'));
    // -1 (no colon) and 0 (an empty host, as in ":8640") are both refused.
    if (colon <= 0) return false;
    QString host = given.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint number = given.mid(colon + 1).toUInt(&ok);
    // setAddress parses literal addresses only, so a host name such as "localhost" is refused
    // here.
    if (!ok || number > 65535 || !address.setAddress(host)) return false;
    port = static_cast<quint16>(number);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zt640hn-web"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZT_PROJECT_VERSION));
    // The language before the options are read, so that --help speaks it.
    Language language = zt::localeLanguage();
    // Raw argv is scanned because the parser has not run yet. i + 1 < argc ignores a trailing
    // --lang with no value. Only "zh" gives Chinese, any other value gives English, and the last
    // --lang wins. The "--lang=zh" form is not matched by this scan.
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--lang"))
            language = QString::fromLocal8Bit(argv[i + 1]) == QLatin1String("zh") ? Language::Chinese : Language::English;

    QCommandLineParser options;
    options.setApplicationDescription(text(kDescription, language));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption listen(QStringLiteral("listen"), text(kListenHelp, language), QStringLiteral("ADDRESS:PORT"),
                                    QStringLiteral("127.0.0.1:%1").arg(kDefaultPort));
    const QCommandLineOption site(QStringLiteral("site"), text(kSiteHelp, language), QStringLiteral("DIR"));
    const QCommandLineOption lang(QStringLiteral("lang"), text(kLangHelp, language), QStringLiteral("en|zh"));
    options.addOptions({listen, site, lang});
    // process() prints and exits for --help, --version and unknown options, so the code below runs
    // only with usable options.
    options.process(app);

    QHostAddress address;
    quint16 port = 0;
    // The exit codes tell the failures apart: 2 for a bad --listen, 3 for a folder without
    // index.html, 1 when the socket cannot be bound.
    if (!parseListen(options.value(listen), address, port)) {
        say(stderr, QStringLiteral("zt640hn-web: ") + text(kBadListen, language));
        return 2;
    }
    // A --site folder is used as given; only the installed one is searched for.
    const QString folder = options.isSet(site) ? options.value(site) : installedSite();
    if (!QFileInfo(folder + QStringLiteral("/index.html")).isFile()) {
        say(stderr, QStringLiteral("zt640hn-web: ") + text(kNoSite, language, {folder.toStdString()}));
        return 3;
    }
    zt::web::SiteServerQt server(folder);
    QString why;
    if (!server.listen(address, port, why)) {
        say(stderr, QStringLiteral("zt640hn-web: ") +
                        text(kCannotListen, language, {options.value(listen).toStdString(), why.toStdString()}));
        return 1;
    }
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(address.toString())
                                                                             : address.toString();
    // server.port() rather than port, so that with port 0 the URL shows the port the system
    // assigned.
    const QString url = QStringLiteral("http://%1:%2/").arg(host).arg(server.port());
    say(stdout, text(kServed, language, {url.toStdString()}));
    if (!address.isLoopback()) say(stdout, text(kNeedsHttps, language, {url.toStdString()}));
    // Serving happens inside this event loop, which runs until the process is stopped.
    return app.exec();
}
