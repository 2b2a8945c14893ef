/*
 * Keeps the process-wide opener: it is created as a `RecordingURLOpener` on first use, and
 * `setShared` replaces it, asserting on null.
 */
#include "kit/services/URLOpener.h"

#include "kit/foundation/Assert.h"
#include "kit/services/RecordingURLOpener.h"

namespace kit {

namespace {

std::shared_ptr<URLOpener>& sharedOpener()
{
    static std::shared_ptr<URLOpener> opener = std::make_shared<RecordingURLOpener>();
    return opener;
}

} // namespace

URLOpener& URLOpener::shared() { return *sharedOpener(); }

void URLOpener::setShared(std::shared_ptr<URLOpener> opener)
{
    KIT_ASSERT(opener != nullptr, "an opener is required");
    sharedOpener() = std::move(opener);
}

} // namespace kit
