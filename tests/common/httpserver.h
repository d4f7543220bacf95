/*
 * Answers each request on the event loop of the thread that owns the server, so a test has to keep
 * that loop running while it waits. Data gathers per socket until a request head is whole; the
 * head is then recorded, announced by signal and matched against the credentials table first and
 * the routes second. One connection carries one answer and is then closed. Tests set up routes and
 * credentials beforehand, and read the records afterwards.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed responses by path,
// and a record of every request target it received.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0; // how long the server waits before it answers
    };

    explicit HttpServer(QObject *parent = nullptr) : QObject(parent)
    {
        // Port 0 lets the system pick a free port, so parallel runs don't collide. A failed listen
        // shows only through isListening().
        connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &path = QStringLiteral("/")) const
    {
        // The path is filled in last, so a percent escape in it, such as %20, isn't taken for a
        // place marker.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // As a view reports it: fully percent-encoded.
    QString address(const QString &path = QStringLiteral("/")) const
    {
        return url(path).toString(QUrl::FullyEncoded);
    }

    // Paths are matched without their query, so register "/a" to answer "/a?x=1". A second call
    // for the same path replaces the first.
    void route(const QByteArray &path, const Response &response) { m_routes[path] = response; }
    void page(const QByteArray &path, const QByteArray &html)
    {
        route(path, Response{200, "text/html; charset=utf-8", html, {}});
    }
    // Requests for path that lack "Authorization: Basic <user:password in
    // base64>" get a 401 asking for Basic credentials in realm, with
    // deniedBody (a page that says "denied" unless given).
    void requireBasicAuth(const QByteArray &path, const QByteArray &userAndPassword,
                          const QByteArray &realm, const QByteArray &deniedBody = {})
    {
        m_auth[path] = {"Basic " + userAndPassword.toBase64(), realm,
                        deniedBody.isEmpty() ? QByteArray("<html><head><title>401 Denied</title>"
                                                          "</head><body>denied</body></html>")
                                             : deniedBody};
    }

    // Request targets (path and query, as sent) in arrival order.
    QList<QByteArray> requests;
    // Full request heads, for tests that look at headers.
    QList<QByteArray> heads;

signals:
    // Emitted before the response is chosen, so a directly connected slot can still change the
    // route for this very request.
    void requested(const QByteArray &target);

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // A head may arrive in several pieces; until its closing blank line is there, the bytes
        // wait for the next readyRead.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Copied out first, because removing the entry ends the life of what buffer refers to.
        const QByteArray head = buffer.left(end);
        m_buffers.remove(socket);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QByteArray target = requestLine.value(1);
        requests << target;
        heads << head;
        emit requested(target);
        QByteArray path = target;
        if (const qsizetype q = path.indexOf('?'); q >= 0)
            path.truncate(q);
        Response response;
        // For "a:b" the header must read exactly "Basic YTpi"; with it, the request goes on to the
        // routes below.
        if (m_auth.contains(path) && !hasHeader(head, "authorization", m_auth[path].expected)) {
            const Auth &auth = m_auth[path];
            response = Response{401,
                                "text/html; charset=utf-8",
                                auth.deniedBody,
                                {{"WWW-Authenticate", "Basic realm=\"" + auth.realm + "\""}}};
        } else if (m_routes.contains(path)) {
            response = m_routes.value(path);
        } else if (path == "/favicon.ico") {
            // Browsers ask for this icon unprompted; the request is recorded all the same.
            response = Response{404, "text/plain", "", {}};
        } else {
            // An unregistered path gets status 200 and a page titled with the path.
            response.body =
                "<html><head><title>" + path + "</title></head><body>" + path + "</body></html>";
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        // Without no-store, a repeated load could come from the client's cache and never be
        // recorded.
        out += "Cache-Control: no-store\r\nConnection: close\r\n";
        for (const auto &header : response.headers)
            out += header.first + ": " + header.second + "\r\n";
        out += "\r\n" + response.body;
        // Captures by value, since it may run after serve() has returned.
        const auto answer = [socket, out] {
            socket->write(out);
            socket->disconnectFromHost();
        };
        // With the socket as context, a client that leaves early cancels the delayed answer.
        if (response.delayMs > 0)
            QTimer::singleShot(response.delayMs, socket, answer);
        else
            answer();
    }

    // The name must be given in lower case; the value is compared case and all.
    static bool hasHeader(const QByteArray &head, const QByteArray &name, const QByteArray &value)
    {
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name &&
                line.mid(colon + 1).trimmed() == value)
                return true;
        }
        return false;
    }

    QTcpServer m_server;
    QHash<QByteArray, Response> m_routes;
    struct Auth
    {
        QByteArray expected; // the Authorization header's value
        QByteArray realm;
        QByteArray deniedBody;
    };
    QHash<QByteArray, Auth> m_auth;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
