/*
 * Records every `canOpenURL` query and every `openURL` whose lower-cased scheme is in the handled
 * set; nothing is opened, and answers come from set membership alone.
 */
#include "kit/services/RecordingURLOpener.h"

#include "kit/foundation/RunLoop.h"
#include "kit/services/URLScheme.h"

namespace kit {

RecordingURLOpener::RecordingURLOpener() : handledSchemes_{"http", "https", "mailto"} {}

bool RecordingURLOpener::canOpenURL(const URL& url)
{
    checkedURLs_.push_back(url);
    return handledSchemes_.count(normalizedScheme(url)) > 0;
}

void RecordingURLOpener::openURL(const URL& url, std::function<void(bool success)> completion)
{
    // An unhandled URL is not recorded as opened, yet `completion` still runs later on the main
    // queue with `false`.
    bool handled = handledSchemes_.count(normalizedScheme(url)) > 0;
    if (handled)
        openedURLs_.push_back(url);
    if (completion)
        MainQueue::async([completion = std::move(completion), handled] { completion(handled); });
}

} // namespace kit
