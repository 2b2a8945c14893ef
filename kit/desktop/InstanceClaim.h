#pragma once

#include "kit/desktop/InstanceClient.h"
#include "kit/desktop/InstanceServer.h"

#include <memory>
#include <string>

namespace kit::desktop {

// How a launch settled which process is the user's one instance.
struct InstanceClaim {
    // Set when this process is the instance now.
    std::unique_ptr<InstanceServer> server;
    // Otherwise: `delivered`, `refused` or `noAnswer` when another instance runs; `noInstance` when none
    // does but the socket could not be set up (the launch goes on alone; `problem` says why).
    InstanceDelivery delivery = InstanceDelivery::noInstance;
    std::string problem;
};

// Hands `request` to the instance listening on `socketPath`, or, when there is none, becomes it. A socket
// file that nobody answers on is left from an instance that ended without cleaning up, and is replaced.
InstanceClaim claimInstance(const std::string& socketPath, const InstanceRequest& request);

// The per-user socket in the runtime folder, named after the application.
std::string defaultInstanceSocketPath(const std::string& applicationName);

} // namespace kit::desktop
