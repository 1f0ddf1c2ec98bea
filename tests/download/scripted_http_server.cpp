/*
 * Serves a test HTTP or HTTPS endpoint on loopback. Each constructor builds a plain or TLS server
 * and calls listen, which binds an ephemeral port and routes every accepted connection to
 * onConnection. A connection buffers bytes until a full request head arrives. It records the head
 * and target in the public lists, then asks next for a response: the handler supplies it, or else
 * the script is consumed in order. The reply carries Content-Length and Connection: close, and the
 * socket is then closed; a silent response leaves the socket open with no reply.
 */
#include "scripted_http_server.h"

#include <QSslServer>
#include <QTcpSocket>

ScriptedHttpServer::ScriptedHttpServer(QList<Response> script, QObject* parent)
    : QObject(parent), server_(std::make_unique<QTcpServer>()), script_(std::move(script)) {
    listen();
}

ScriptedHttpServer::ScriptedHttpServer(Handler handler, QObject* parent)
    : QObject(parent), server_(std::make_unique<QTcpServer>()), handler_(std::move(handler)) {
    listen();
}

ScriptedHttpServer::ScriptedHttpServer(QList<Response> script, const QSslConfiguration& tls,
                                       QObject* parent)
    : QObject(parent), script_(std::move(script)) {
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    server_ = std::move(server);
    listen();
}

void ScriptedHttpServer::listen() {
    server_->listen(QHostAddress::LocalHost, 0);
    // A TLS server hands a connection over only once its handshake is done.
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this,
            &ScriptedHttpServer::onConnection);
}

ScriptedHttpServer::Response ScriptedHttpServer::next(const QString& target) {
    if (handler_)
        return handler_(target);
    // Once the script is used up, every further request gets a 404 with an empty body instead of
    // failing.
    return script_.isEmpty() ? Response{404, {}, false} : script_.takeFirst();
}

void ScriptedHttpServer::onConnection() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // Parenting the socket to the server object means each accepted socket is destroyed with
        // it.
        socket->setParent(this);
        // Shared pointer so each connection's lambda keeps its own buffer alive across readyRead
        // calls.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            // Drops the head and its four-byte blank line; any request body bytes stay in the
            // buffer and are never read as a body.
            buffer->remove(0, end + 4);
            heads << head;
            // For "GET /a?b HTTP/1.1" the second field is "/a?b"; value(1) yields an empty target
            // rather than going out of range on a malformed line.
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            targets << QString::fromLatin1(requestLine.value(1));
            const Response response = next(targets.last());
            if (response.silent)
                return;
            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            out += "Connection: close\r\n\r\n";
            out += response.body;
            socket->write(out);
            socket->disconnectFromHost();
        });
    }
}
