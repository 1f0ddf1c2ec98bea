#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QStringList>
#include <QTcpServer>
#include <functional>
#include <memory>

// HTTP server on 127.0.0.1 (ephemeral port) that answers each request with the next scripted
// response, or with what a handler makes of the request target; a response marked silent is
// never answered, so the client's timeout shows. With a TLS configuration it speaks HTTPS.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        bool silent = false;
    };
    using Handler = std::function<Response(const QString& target)>;

    explicit ScriptedHttpServer(QList<Response> script, QObject* parent = nullptr);
    explicit ScriptedHttpServer(Handler handler, QObject* parent = nullptr);
    ScriptedHttpServer(QList<Response> script, const QSslConfiguration& tls,
                       QObject* parent = nullptr);
    quint16 port() const { return server_->serverPort(); }
    // Request lines' targets ("/path?query") and raw request heads, in arrival order.
    QStringList targets;
    QList<QByteArray> heads;

private:
    void listen();
    void onConnection();
    Response next(const QString& target);

    std::unique_ptr<QTcpServer> server_;
    QList<Response> script_;
    Handler handler_;
};
