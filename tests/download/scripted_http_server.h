#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

// HTTP server on 127.0.0.1 (ephemeral port) that answers each request with the next scripted
// response; a response marked silent is never answered, so the client's timeout shows.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        bool silent = false;
    };

    explicit ScriptedHttpServer(QList<Response> script, QObject* parent = nullptr);
    quint16 port() const { return server_.serverPort(); }
    // Request lines' targets ("/path?query") and raw request heads, in arrival order.
    QStringList targets;
    QList<QByteArray> heads;

private:
    void onConnection();

    QTcpServer server_;
    QList<Response> script_;
};
