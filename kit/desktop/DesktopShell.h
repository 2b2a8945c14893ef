#pragma once

#include "kit/desktop/ApplicationInfo.h"
#include "kit/desktop/InstanceRequest.h"
#include "kit/ui/Application.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit {
class NotificationToken;
}

namespace kit::desktop {

class ColorDialogPresenter;
class DesktopAppearance;
class RunLoopDriver;
class WindowFrame;
class WindowWidget;

// The application on the desktop, inside a running Qt application object: it launches the kit application,
// drives kit's run loop, gives every visible kit window a real window with the application's menu bar
// (whose "Quit" closes the windows, which ends the program), follows the desktop's appearance,
// answers colour requests with the desktop's colour dialog and performs what later launches ask for. The
// quit signals (SIGINT, SIGTERM, SIGHUP) run the quit's stops and end the process. The first failed write
// of the defaults in a run is told in an alert over the topmost screen. Main thread only.
class DesktopShell {
public:
    explicit DesktopShell(ApplicationInfo info);
    ~DesktopShell();
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    // Finishes launching with the delegate and connects the scene; the windows it shows open at once, and
    // the scene becomes active on the next turn of the run loop.
    void launch(std::shared_ptr<ApplicationDelegate> delegate, const ConnectionOptions& options = {});
    // Runs once, after the first turn in which the scene is active, its windows are open and nothing is
    // due at once (the shell's `--screenshot` waits for this).
    void setReadyHandler(std::function<void()> handler) { readyHandler_ = std::move(handler); }

    // A later launch's request: a known quick action is performed, and the window comes to the front.
    bool handleInstanceRequest(const InstanceRequest& request);

    // The content of each real window, and the real windows themselves.
    std::vector<WindowWidget*> widgets() const;
    std::vector<WindowFrame*> frames() const;
    ColorDialogPresenter& colorDialogs() { return *colorDialogs_; }
    WindowWidget* widgetFor(const Window& window) const;

    // The quit's stops run (exports, copies and photo work end, the defaults writer writes), the scene
    // resigns, enters the background and disconnects, the windows close, pending work is dropped and the
    // defaults store is written once more. Returns whether the store is on disk. Runs once; the destructor runs it when nobody did.
    bool shutDown();

private:
    void afterTurn();
    void attachWindows();
    WindowFrame* frameFor(const Window& window) const;
    void checkReady();
    std::unique_ptr<WindowFrame> makeFrame(Window& window);
    void closeWindows();
    void tellWriteFailure(const std::string& reason);

    ApplicationInfo info_;
    std::unique_ptr<DesktopAppearance> appearance_;
    std::unique_ptr<RunLoopDriver> driver_;
    std::unique_ptr<ColorDialogPresenter> colorDialogs_;
    std::vector<std::unique_ptr<WindowFrame>> frames_;
    std::function<void()> readyHandler_;
    std::shared_ptr<NotificationToken> writeFailureObservation_;
    bool toldWriteFailure_ = false;
    bool launched_ = false;
    bool shutDown_ = false;
};

} // namespace kit::desktop
