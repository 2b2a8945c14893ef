#include "kit/desktop/InstanceServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace kit::desktop {

namespace {

// A client that connects and says nothing is dropped after this long.
constexpr int requestTimeoutMs = 2000;
// Qt stops listening for good (and removes the socket file) when it cannot accept a connection, as when
// the process has no file descriptor left; this often the server looks and listens again.
constexpr int listeningCheckMs = 500;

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
    socketPath_ = server_->fullServerName();
    listeningCheck_ = std::make_unique<QTimer>();
    QObject::connect(listeningCheck_.get(), &QTimer::timeout, listeningCheck_.get(), [this] { listenAgainIfStopped(); });
    listeningCheck_->start(listeningCheckMs);
}

void InstanceServer::listenAgainIfStopped()
{
    if (server_->isListening())
        return;
    // Fails while descriptors are still short, or when another instance took the path meanwhile;
    // the next check tries again.
    server_->listen(socketPath_);
}

InstanceServer::~InstanceServer()
{
    server_->close();
    server_.reset(); // its connections go with it, while the count they keep still exists
}

void InstanceServer::removeStaleSocket(const std::string& socketPath)
{
    QLocalServer::removeServer(QString::fromStdString(socketPath));
}

void InstanceServer::acceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (waitingConnections_ >= maximumWaitingConnections) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            answer(socket, false);
            continue;
        }
        ++waitingConnections_;
        QObject::connect(socket, &QObject::destroyed, server_.get(), [this] { --waitingConnections_; });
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
