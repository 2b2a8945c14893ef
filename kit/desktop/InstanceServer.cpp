#include "kit/desktop/InstanceServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace kit::desktop {

namespace {

// A client that connects and says nothing is dropped after this long.
constexpr int requestTimeoutMs = 2000;

void answer(QLocalSocket* socket, bool accepted)
{
    socket->write(accepted ? "ok\n" : "refused\n");
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace

Result<std::unique_ptr<InstanceServer>> InstanceServer::listen(const std::string& socketPath, RequestHandler handler)
{
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(QString::fromStdString(socketPath))) {
        bool inUse = server->serverError() == QAbstractSocket::AddressInUseError;
        return Error{"InstanceServer", inUse ? addressInUse : listenFailed,
                     "Cannot listen on " + socketPath + ": " + server->errorString().toStdString()};
    }
    return std::unique_ptr<InstanceServer>(new InstanceServer(std::move(server), std::move(handler)));
}

InstanceServer::InstanceServer(std::unique_ptr<QLocalServer> server, RequestHandler handler)
    : server_(std::move(server)), handler_(std::move(handler))
{
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { acceptConnections(); });
}

InstanceServer::~InstanceServer() { server_->close(); }

void InstanceServer::removeStaleSocket(const std::string& socketPath)
{
    QLocalServer::removeServer(QString::fromStdString(socketPath));
}

void InstanceServer::acceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(requestTimeoutMs, socket, [socket] { socket->abort(); });
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
            if (socket->state() != QLocalSocket::ConnectedState)
                return;
            buffer->append(socket->read(qint64(maximumInstanceRequestLength) - buffer->size()));
            qsizetype newline = buffer->indexOf('\n');
            if (newline < 0) {
                if (buffer->size() >= qsizetype(maximumInstanceRequestLength))
                    answer(socket, false);
                return;
            }
            auto request = decodeInstanceRequest(std::string_view(buffer->constData(), size_t(newline)));
            answer(socket, request && handler_ && handler_(*request));
        });
    }
}

} // namespace kit::desktop
