#pragma once

#include "kit/services/URLOpener.h"

#include <set>
#include <string>
#include <vector>

namespace kit {

// Opens nothing: it remembers what it was asked to open. It handles the schemes a typical desktop does
// (http, https, mailto) unless told otherwise; a test may change the list.
class RecordingURLOpener final : public URLOpener {
public:
    RecordingURLOpener();

    bool canOpenURL(const URL& url) override;
    void openURL(const URL& url, std::function<void(bool success)> completion = {}) override;

    // Lower-case scheme names.
    void setHandledSchemes(std::set<std::string> schemes) { handledSchemes_ = std::move(schemes); }
    const std::vector<URL>& openedURLs() const { return openedURLs_; }
    const std::vector<URL>& checkedURLs() const { return checkedURLs_; }

private:
    std::set<std::string> handledSchemes_;
    std::vector<URL> openedURLs_;
    std::vector<URL> checkedURLs_;
};

} // namespace kit
