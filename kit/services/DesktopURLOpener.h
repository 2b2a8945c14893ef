#pragma once

#include "kit/services/URLOpener.h"

#include <functional>
#include <map>
#include <string>

namespace kit {

// Opens URLs with the desktop's handlers (xdg-open, through Qt's desktop services). A scheme can be opened
// when the desktop names a default handler for it (xdg-mime's x-scheme-handler/<scheme>); without
// xdg-mime, http, https and mailto can be when xdg-open exists. The URL reaches the handler as one
// argument, never through a shell.
class DesktopURLOpener final : public URLOpener {
public:
    using HandlerLookup = std::function<bool(const std::string& scheme)>;
    using Launcher = std::function<bool(const URL& url)>;

    DesktopURLOpener();
    // The seams tests replace: who says a scheme has a handler, and who starts it.
    DesktopURLOpener(HandlerLookup lookup, Launcher launcher);

    bool canOpenURL(const URL& url) override;
    void openURL(const URL& url, std::function<void(bool success)> completion = {}) override;

    static bool desktopHasHandler(const std::string& scheme);
    static bool launchDesktopHandler(const URL& url);

private:
    HandlerLookup lookup_;
    Launcher launcher_;
    std::map<std::string, bool> handledBySchemes_;
};

} // namespace kit
