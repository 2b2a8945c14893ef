/*
 * Settles at launch whether to hand the request to a running instance or to become that instance
 * by listening on the socket. It tries up to three times, because whoever holds the path can
 * change between the send and the listen.
 */
#include "kit/desktop/InstanceClaim.h"

#include <QStandardPaths>

namespace kit::desktop {

namespace {

constexpr int claimAttempts = 3;

} // namespace

InstanceClaim claimInstance(const std::string& socketPath, const InstanceRequest& request)
{
    bool nobodyAnswered = false;
    // Example: on attempt 0 nobody answers and listen fails with addressInUse, so `nobodyAnswered`
    // is set. On attempt 1 it is still silent, so the file is removed and listen is tried again.
    // After three such failures the claim gives up.
    for (int attempt = 0; attempt < claimAttempts; ++attempt) {
        InstanceDelivery delivery = sendInstanceRequest(socketPath, request);
        if (delivery != InstanceDelivery::noInstance)
            return {nullptr, delivery, {}};
        // The first time, the path may belong to an instance that is just starting; asked again and
        // still silent, it is stale.
        if (nobodyAnswered)
            InstanceServer::removeStaleSocket(socketPath);
        auto server = InstanceServer::listen(socketPath, {});
        if (server.ok())
            return {std::move(server).value(), InstanceDelivery::noInstance, {}};
        // Any listen failure other than the path being held ends the claim at once, carrying Qt's
        // description.
        if (server.error().code != InstanceServer::addressInUse)
            return {nullptr, InstanceDelivery::noInstance, server.error().localizedDescription};
        nobodyAnswered = true;
    }
    return {nullptr, InstanceDelivery::noInstance, "Cannot take over " + socketPath};
}

std::string defaultInstanceSocketPath(const std::string& applicationName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return (folder + QStringLiteral("/") + QString::fromStdString(applicationName) + QStringLiteral(".instance"))
        .toStdString();
}

} // namespace kit::desktop
