#pragma once
// Serves the folder of the programmer in a browser over HTTP, as any static
// server would: GET and HEAD of its files, nothing made at request time,
// nothing outside the folder. One request a connection, closed after its
// answer: a page and its dozen files need no more.
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace zt::web {

class SiteServerQt : public QObject {
    Q_OBJECT
public:
    /// Serves `folder` (its index.html at "/").
    explicit SiteServerQt(QString folder, QObject* parent = nullptr);

    /// Listens on `address` and `port` (0: one the system picks); false with
    /// the system's reason in `why`.
    bool listen(const QHostAddress& address, quint16 port, QString& why);
    quint16 port() const { return m_server.serverPort(); }

    /// The answer to one request: status, content type and body (for HEAD
    /// the body's length only counts).
    struct Answer {
        int status = 200;
        QByteArray type;
        QByteArray body;
    };
    /// What a request for `target` (the path of the request line) gets.
    Answer answer(const QByteArray& method, const QByteArray& target) const;

private:
    void serve(QTcpSocket* socket);

    QString m_folder;
    QTcpServer m_server;
};

/// The content type of a file of the site by its name.
QByteArray contentTypeOf(const QString& name);

} // namespace zt::web
