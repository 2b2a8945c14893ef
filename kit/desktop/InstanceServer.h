#pragma once

#include "kit/desktop/InstanceRequest.h"
#include "kit/foundation/Result.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QTimer;

namespace kit::desktop {

// The running instance's end of the per-user socket that later launches talk to. Each connection may send
// one request line; a line that is too long, malformed or not sent in time is refused and the connection
// dropped. At most `maximumWaitingConnections` wait for their line at once (a flood cannot use up the
// process's file descriptors), and a server that stopped listening listens again. Runs on the Qt main thread.
class InstanceServer {
public:
    // Says whether the request was carried out ("ok") or refused.
    using RequestHandler = std::function<bool(const InstanceRequest& request)>;

    // Fails with `addressInUse` when something already holds the path (a live instance or a stale file).
    static Result<std::unique_ptr<InstanceServer>> listen(const std::string& socketPath, RequestHandler handler);
    // Until a handler is set, every request is refused.
    void setRequestHandler(RequestHandler handler) { handler_ = std::move(handler); }
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Removes a socket file nobody listens on any more.
    static void removeStaleSocket(const std::string& socketPath);

    // Connections waiting for their request line at once; more are refused as they arrive.
    static constexpr int maximumWaitingConnections = 32;
    int waitingConnections() const { return waitingConnections_; }

    static constexpr int addressInUse = 1;
    static constexpr int listenFailed = 2;

private:
    InstanceServer(std::unique_ptr<QLocalServer> server, RequestHandler handler);
    void acceptConnections();
    void listenAgainIfStopped();

    std::unique_ptr<QLocalServer> server_;
    RequestHandler handler_;
    QString socketPath_;
    std::unique_ptr<QTimer> listeningCheck_;
    int waitingConnections_ = 0;
};

} // namespace kit::desktop
