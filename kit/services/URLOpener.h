#pragma once

#include "kit/foundation/URL.h"

#include <functional>
#include <memory>

namespace kit {

// Hands URLs to the applications that handle them. A URL whose scheme nothing handles cannot be opened.
// The shared opener is a `RecordingURLOpener` until the desktop shell installs the desktop's own, so that
// tests never start a browser. Main thread only.
class URLOpener {
public:
    virtual ~URLOpener() = default;

    virtual bool canOpenURL(const URL& url) = 0;
    // Tells `completion` (when given) on the main queue whether the URL was handed over.
    virtual void openURL(const URL& url, std::function<void(bool success)> completion = {}) = 0;

    static URLOpener& shared();
    static void setShared(std::shared_ptr<URLOpener> opener);
};

} // namespace kit
