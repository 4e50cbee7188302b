/*
 * Accepts TCP connections on a QTcpServer and answers exactly one HTTP request on each. For every
 * socket, serve() arms a deadline timer and collects bytes until the blank line that ends the
 * request head. It then parses the request line and hands the method and target to answer().
 * answer() maps the path into the canonical site folder and returns status, type and body, from
 * which serve() builds the whole reply, writes it and closes the connection. Each socket is
 * deleted after it disconnects, together with its timer, which is its child.
 */
#include "packaging/web/site_server_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

namespace zt::web {
namespace {

/// A request's head is a few hundred bytes; more is no browser's.
constexpr qsizetype kLargestHead = 16 * 1024;
/// A connection that sends no whole request in this time is closed.
constexpr int kRequestWaitMs = 10000;

// Reason phrases for the statuses answer() and serve() produce; any other status gets "Error".
QByteArray reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

} // namespace

// The first ending that matches, in table order, decides; the match is case-sensitive, so
// "INDEX.HTML" falls through to application/octet-stream.
QByteArray contentTypeOf(const QString& name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
    };
    for (const auto& [ending, type] : kTypes)
        if (name.endsWith(QLatin1String(ending))) return type;
    return "application/octet-stream";
}

// The folder is stored in canonical form (links resolved, no "." or ".."), so the prefix test in
// answer() compares canonical paths with canonical paths.
SiteServerQt::SiteServerQt(QString folder, QObject* parent)
    : QObject(parent), m_folder(QFileInfo(folder).canonicalFilePath()) {
    // One newConnection signal may stand for several pending sockets, so the loop drains them all.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) serve(socket);
    });
}

bool SiteServerQt::listen(const QHostAddress& address, quint16 port, QString& why) {
    if (m_server.listen(address, port)) return true;
    why = m_server.errorString();
    return false;
}

SiteServerQt::Answer SiteServerQt::answer(const QByteArray& method, const QByteArray& target) const {
    // Every method other than GET and HEAD gets 405 before the target is looked at.
    if (method != "GET" && method != "HEAD") return {405, "text/plain; charset=utf-8", "method not allowed\n"};
    // The path alone: "?lang=zh" is the same page.
    QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    if (!path.startsWith('/')) return {400, "text/plain; charset=utf-8", "bad request\n"};
    const QString decoded = QUrl::fromPercentEncoding(path);
    // The ".." test runs after percent-decoding, so "/%2e%2e/etc" is caught; a decoded NUL is
    // refused as well.
    if (decoded.contains(QChar(0)) || decoded.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {403, "text/plain; charset=utf-8", "forbidden\n"};
    QFileInfo file(m_folder + decoded);
    // A directory maps to its index.html, so "/" serves the folder's index.html.
    if (file.isDir()) file.setFile(QDir(file.filePath()).filePath(QStringLiteral("index.html")));
    // Nothing outside the folder, whatever links lead there.
    const QString real = file.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, which gives 404.
    if (real.isEmpty() || !file.isFile()) return {404, "text/plain; charset=utf-8", "not found\n"};
    if (!real.startsWith(m_folder + QLatin1Char('/'))) return {403, "text/plain; charset=utf-8", "forbidden\n"};
    QFile body(real);
    // A file that exists but cannot be read gets 403 rather than 404.
    if (!body.open(QIODevice::ReadOnly)) return {403, "text/plain; charset=utf-8", "forbidden\n"};
    // The type comes from the resolved name, so a link is typed by the file it points to.
    return {200, contentTypeOf(real), body.readAll()};
}

void SiteServerQt::serve(QTcpSocket* socket) {
    // The timer is a child of the socket, so deleteLater on disconnect removes both.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    // The timer is never stopped, so the deadline also limits how long the reply may take to send;
    // abort() drops whatever is still unsent.
    connect(deadline, &QTimer::timeout, socket, &QTcpSocket::abort);
    deadline->start(kRequestWaitMs);
    // Shared pointers let every call of the readyRead handler see the same buffer and flag.
    auto head = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head, answered] {
        // After the single answer, bytes that still arrive are read and discarded, so they neither
        // pile up nor get answered.
        if (*answered) {
            socket->readAll();
            return;
        }
        head->append(socket->readAll());
        const qsizetype end = head->indexOf("\r\n\r\n");
        // Without a blank line the handler waits for more data until the head grows past 16 KiB; a
        // 17 KiB head with no blank line gets 431.
        if (end < 0 && head->size() <= kLargestHead) return;
        Answer a;
        QByteArray method;
        if (end < 0) {
            a = {431, "text/plain; charset=utf-8", "request too large\n"};
        } else {
            // The request line is split on single spaces: "GET /a.js HTTP/1.1" gives three parts,
            // while a doubled space or a missing version gives 400. For 431 the method stays
            // empty, so that reply keeps its body.
            const QList<QByteArray> line = head->left(head->indexOf("\r\n")).split(' ');
            method = line.value(0);
            a = line.size() == 3 ? answer(method, line[1]) : Answer{400, "text/plain; charset=utf-8", "bad request\n"};
        }
        *answered = true;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reasonOf(a.status) + "\r\n";
        reply += "Content-Type: " + a.type + "\r\n";
        // Content-Length is the body's size for HEAD too, although the body is left out below.
        reply += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
        // Always asked again: the service worker keeps what runs offline.
        reply += "Cache-Control: no-cache\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
        if (method != "HEAD") reply += a.body;
        socket->write(reply);
        // disconnectFromHost() closes only after the reply has been written out, and its
        // disconnected signal then deletes the socket.
        socket->disconnectFromHost();
    });
}

} // namespace zt::web
