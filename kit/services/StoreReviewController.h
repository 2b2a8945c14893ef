#pragma once

#include <string>
#include <vector>

namespace kit {

class WindowScene;

// Asking for a rating in the application store. The desktop has no store to ask, so no prompt appears;
// each request is recorded (which scene asked, and when) and tests read the record.
class StoreReviewController {
public:
    struct Request {
        std::string scenePersistentIdentifier;
        double referenceDateTime = 0;
        friend bool operator==(const Request&, const Request&) = default;
    };

    static void requestReview(WindowScene& scene);

    static const std::vector<Request>& requests();
    static void clearRequests();
};

} // namespace kit
