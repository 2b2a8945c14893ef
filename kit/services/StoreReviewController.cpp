/*
 * Appends each review request to a process-wide list that tests read and clear. A request records
 * the asking scene's persistent identifier and the clock's reference date-time, and the list grows
 * until `clearRequests`.
 */
#include "kit/services/StoreReviewController.h"

#include "kit/foundation/Clock.h"
#include "kit/ui/Scene.h"

namespace kit {

namespace {

std::vector<StoreReviewController::Request>& record()
{
    static std::vector<StoreReviewController::Request> requests;
    return requests;
}

} // namespace

void StoreReviewController::requestReview(WindowScene& scene)
{
    record().push_back({scene.session().persistentIdentifier, Clock::current().referenceDateTime()});
}

const std::vector<StoreReviewController::Request>& StoreReviewController::requests() { return record(); }

void StoreReviewController::clearRequests() { record().clear(); }

} // namespace kit
