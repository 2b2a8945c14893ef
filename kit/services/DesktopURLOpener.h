#pragma once

#include "kit/services/URLOpener.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kit {

// Opens URLs with the desktop's handlers: xdg-open, started directly with the URL as its one argument, never
// through a shell. A scheme can be opened when the desktop names a default handler for it (xdg-mime's
// x-scheme-handler/<scheme>); without xdg-mime, http, https and mailto can be when xdg-open exists.
// xdg-open rather than Qt's desktop services, so that what opens is what `canOpenURL` asked about: Qt would
// fall back on guessing browsers, and has no services at all on its display-less platforms. The desktop's
// answer for a scheme is asked once: `canOpenURL` waits for it, `openURL` asks off the main thread. What
// it starts gets the environment the user gave this program, not the web engine's switches.
class DesktopURLOpener final : public URLOpener {
public:
    using HandlerLookup = std::function<bool(const std::string& scheme)>;
    using Launcher = std::function<bool(const URL& url)>;

    DesktopURLOpener();
    // The seams tests replace: who says a scheme has a handler (called on any thread), and who starts it
    // (on the main thread).
    DesktopURLOpener(HandlerLookup lookup, Launcher launcher);

    bool canOpenURL(const URL& url) override;
    void openURL(const URL& url, std::function<void(bool success)> completion = {}) override;

    static bool desktopHasHandler(const std::string& scheme);
    static bool launchDesktopHandler(const URL& url);

private:
    HandlerLookup lookup_;
    Launcher launcher_;
    // Shared with the answers on their way back, which an opener gone by then no longer wants.
    std::shared_ptr<std::map<std::string, bool>> handledBySchemes_;
};

} // namespace kit
