#include "scripted_http_server.h"

#include <QTcpSocket>

ScriptedHttpServer::ScriptedHttpServer(QList<Response> script, QObject* parent)
    : QObject(parent), script_(std::move(script)) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &ScriptedHttpServer::onConnection);
}

void ScriptedHttpServer::onConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            buffer->remove(0, end + 4);
            heads << head;
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            targets << QString::fromLatin1(requestLine.value(1));
            const Response response =
                script_.isEmpty() ? Response{404, {}, false} : script_.takeFirst();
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
