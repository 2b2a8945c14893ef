/*
 * Connects kit's application and windows to Qt's. The RunLoopDriver, started by launch, calls
 * afterTurn, which gives each visible kit window a WindowFrame, drops frames whose window is gone,
 * keeps each frame's visibility in step with its window and fires the one-shot ready handler once
 * nothing is due and every scene is foreground active. frames_ owns the frames and each frame owns
 * its widget. shutDown does its work on the first call only: it stops work, cancels exports and
 * the colour dialog, closes the frames, steps the scenes down to the background, runs what they
 * post and tears down the loop; every call then flushes the settings.
 */
#include "kit/desktop/DesktopShell.h"

#include "kit/desktop/ColorDialogPresenter.h"
#include "kit/desktop/DesktopAppearance.h"
#include "kit/desktop/RunLoopDriver.h"
#include "kit/desktop/WindowFrame.h"
#include "kit/desktop/WindowInputTarget.h"
#include "kit/desktop/WindowWidget.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/StopRegistry.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/ImageData.h"
#include "kit/media/ExportSession.h"
#include "kit/ui/Scene.h"
#include "kit/ui/Window.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace kit::desktop {

namespace {

constexpr double iconScale = 4; // the 64-point art as 256 pixels

void setApplicationIcon()
{
    // Without this art in the catalogue, Qt's default window icon stays.
    Image icon = AssetCatalog::image("iconSmall", iconScale);
    if (!icon.isEmpty())
        QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(detail::qimage(icon))));
}

// A window takes the largest size its scene allows (800 by 1000 for Tarvel's, which allows only that) and
// keeps it: the shell does not resize kit windows, it only shows them smaller on a screen without room.
Size windowSize(Window& window)
{
    if (WindowScene* scene = window.windowScene()) {
        if (SceneSizeRestrictions* restrictions = scene->sizeRestrictions()) {
            Size maximum = restrictions->maximumSize;
            // A maximum with a side of zero counts as no limit, and the window keeps its current
            // size.
            if (maximum.width > 0 && maximum.height > 0)
                return maximum;
        }
    }
    return window.bounds().size;
}

bool isDueNow()
{
    double due = 0;
    // True only when the main loop has a next task and its due time has already come on the
    // clock's media time; with no task nothing is due.
    return RunLoop::main().nextDueTime(due) && due <= Clock::current().mediaTime();
}

} // namespace

DesktopShell::DesktopShell(ApplicationInfo info)
    : info_(std::move(info)), appearance_(std::make_unique<DesktopAppearance>()),
      driver_(std::make_unique<RunLoopDriver>([this] { afterTurn(); })),
      colorDialogs_(std::make_unique<ColorDialogPresenter>())
{
    setApplicationIcon();
    ColorPicker::setPresenter([this](const ColorPickerRequest& request, ColorPicker::Completion completion) {
        // Dialogs open over the first window's content, or with no parent while no window is
        // shown.
        colorDialogs_->present(frames_.empty() ? nullptr : &frames_.front()->content(), request, std::move(completion));
    });
}

DesktopShell::~DesktopShell() { shutDown(); }

void DesktopShell::launch(std::shared_ptr<ApplicationDelegate> delegate, const ConnectionOptions& options)
{
    driver_->start();
    // A quit from the application closes the windows instead of ending the process at once.
    Application::shared().setQuitHandler([this] { closeWindows(); });
    Application::shared().launch(std::move(delegate), options);
    // From here on afterTurn does its work; the windows made while launching are attached at once
    // rather than on the next turn.
    launched_ = true;
    attachWindows();
}

bool DesktopShell::handleInstanceRequest(const InstanceRequest& request)
{
    std::optional<ShortcutItem> item;
    if (request.shortcutType) {
        item = info_.shortcutItem(*request.shortcutType);
        // A type the application does not offer is refused before any window is raised.
        if (!item)
            return false;
    }
    // The first window is raised even for a later launch with no quick action.
    if (!frames_.empty())
        frames_.front()->content().raiseToFront();
    if (item)
        Application::shared().performShortcutItem(*item);
    return true;
}

std::vector<WindowWidget*> DesktopShell::widgets() const
{
    std::vector<WindowWidget*> open;
    for (const auto& frame : frames_)
        open.push_back(&frame->content());
    return open;
}

std::vector<WindowFrame*> DesktopShell::frames() const
{
    std::vector<WindowFrame*> open;
    for (const auto& frame : frames_)
        open.push_back(frame.get());
    return open;
}

WindowWidget* DesktopShell::widgetFor(const Window& window) const
{
    WindowFrame* frame = frameFor(window);
    return frame ? &frame->content() : nullptr;
}

WindowFrame* DesktopShell::frameFor(const Window& window) const
{
    for (const auto& frame : frames_) {
        if (frame->content().showsWindow(window))
            return frame.get();
    }
    return nullptr;
}

// After the menu's action has returned: the last window closing ends Qt's event loop.
void DesktopShell::closeWindows()
{
    QTimer::singleShot(0, [this] {
        for (const auto& frame : frames_)
            frame->close();
    });
}

void DesktopShell::afterTurn()
{
    if (!launched_ || shutDown_)
        return;
    attachWindows();
    checkReady();
}

void DesktopShell::attachWindows()
{
    // Frames whose widget has lost its window go first, so frameFor below matches only live ones.
    std::erase_if(frames_, [](const auto& frame) { return frame->content().window() == nullptr; });
    for (Window* window : Application::shared().windows()) {
        WindowFrame* frame = frameFor(*window);
        // A hidden window gets no frame until it is first shown.
        if (!frame && !window->isHidden()) {
            frames_.push_back(makeFrame(*window));
            frames_.back()->show();
        } else if (frame && !frame->wasClosed() && frame->isVisible() == window->isHidden()) {
            frame->setVisible(!window->isHidden());
        }
    }
}

std::unique_ptr<WindowFrame> DesktopShell::makeFrame(Window& window)
{
    Size size = windowSize(window);
    // The kit window is set once to the frame's size, since the shell does not resize it
    // afterwards.
    if (window.bounds().size != size)
        window.setFrame({{0, 0}, size});
    auto shared = window.sharedWindow();
    auto widget = std::make_unique<WindowWidget>(shared, std::make_unique<WindowInputTarget>(shared), size);
    auto frame = std::make_unique<WindowFrame>(std::move(widget), Application::shared().mainMenu());
    frame->setWindowTitle(QString::fromStdString(info_.displayName));
    frame->fitToScreen();
    return frame;
}

void DesktopShell::checkReady()
{
    // Ready needs a handler, at least one frame, no task already due and every connected scene
    // foreground active; otherwise a later turn checks again.
    if (!readyHandler_ || frames_.empty() || isDueNow())
        return;
    const auto& scenes = Application::shared().connectedScenes();
    bool active = !scenes.empty() && std::all_of(scenes.begin(), scenes.end(), [](const auto& scene) {
        return scene->activationState() == SceneActivationState::foregroundActive;
    });
    if (!active)
        return;
    // The handler is moved into a deferred call and cleared, so it fires only once, on Qt's next
    // turn rather than inside this one.
    QTimer::singleShot(0, [handler = std::move(readyHandler_)] { handler(); });
    readyHandler_ = {};
}

bool DesktopShell::shutDown()
{
    if (!shutDown_) {
        shutDown_ = true;
        StopRegistry::stopAll();
        // Before anything they use goes; their completions reach the screens below like any other work.
        ExportSession::cancelAllExportsAndWait();
        ColorPicker::setPresenter({});
        colorDialogs_->cancel();
        // The frames close before the scenes change state.
        frames_.clear();
        for (const auto& scene : Application::shared().connectedScenes()) {
            auto delegate = scene->delegate();
            // Each scene steps down one state at a time, active to inactive to background, telling
            // its delegate at each step; a scene already in the background is left as it is.
            if (scene->activationState() == SceneActivationState::foregroundActive) {
                scene->setActivationState(SceneActivationState::foregroundInactive);
                if (delegate)
                    delegate->sceneWillResignActive(*scene);
            }
            if (scene->activationState() == SceneActivationState::foregroundInactive) {
                scene->setActivationState(SceneActivationState::background);
                if (delegate)
                    delegate->sceneDidEnterBackground(*scene);
            }
        }
        // What the scene's last calls post for now still runs; later work is dropped with the loop.
        RunLoop::main().runDueTasks();
        Application::shared().reset();
        // A second pass runs what resetting the application posted, before the loop itself is
        // reset.
        RunLoop::main().runDueTasks();
        driver_->stop();
        RunLoop::main().reset();
        appearance_.reset();
    }
    // The flush runs on every call, even after shutdown, so the destructor's call writes the
    // settings again and the result is that of the latest write.
    return UserDefaults::standard().flush();
}

} // namespace kit::desktop
