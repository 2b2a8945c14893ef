#pragma once

#include "kit/desktop/InstanceRequest.h"

#include <string>

namespace kit::desktop {

enum class InstanceDelivery {
    delivered,  // the running instance carried the request out
    refused,    // it answered, but refused
    noInstance, // nobody listens on the socket
    noAnswer,   // someone listens but did not answer in time
};

// Sends one request to the instance listening on `socketPath` and waits for its answer. Blocking; usable
// from any thread.
InstanceDelivery sendInstanceRequest(const std::string& socketPath, const InstanceRequest& request,
                                     int timeoutMs = 3000);

} // namespace kit::desktop
