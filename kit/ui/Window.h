#pragma once

#include "kit/ui/DeviceProfile.h"
#include "kit/ui/LayoutEngine.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>

namespace kit {

class Timer;

// The root of a view tree on screen. It owns the layout engine of everything in it, runs the layout
// pass once per run-loop turn after anything was marked, ticks while layer animations run, and draws
// the whole tree into one picture at the device's scale.
class Window : public View {
public:
    Window();                              // the screen of the current device profile
    explicit Window(WindowScene& scene);   // a window of a scene
    ~Window() override;

    std::shared_ptr<Window> sharedWindow() { return std::static_pointer_cast<Window>(shared_from_this()); }

    const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;
    static Window* keyWindow();
    WindowScene* windowScene() const { return scene_; }
    double scale() const { return scale_; }

    // Lays out everything marked now, without waiting for the pass.
    void layoutWindow();
    // The whole window as an image at the device's scale, showing the presentation values of now.
    Image render() { return render(scale_); }
    // The same at another scale (a desktop window shown smaller or on a finer screen); the layout keeps
    // the device's scale.
    Image render(double scale);

    // Called after each layout pass and animation tick: the desktop shell repaints.
    void setDisplayHandler(std::function<void()> handler) { displayHandler_ = std::move(handler); }
    // Keeps ticking (on the run loop) while layer animations run in the window.
    void startAnimationTicks();
    bool isAnimating() const { return tickTimer_ != nullptr; }

    // The system's light or dark setting changed from `previous`: views that follow it redraw.
    void systemInterfaceStyleDidChange(InterfaceStyle previous);

    LayoutEngine& layoutEngine() { return engine_; }
    void scheduleLayoutPass();

    Responder* nextResponder() const override;
    std::string typeName() const override { return "Window"; }

private:
    friend class View;

    void runLayoutPass();
    void animationTick();
    void viewsWillLeave(View& subtree);
    void viewsDidEnter(View& subtree);
    void displayChanged();

    LayoutEngine engine_;
    std::shared_ptr<ViewController> rootViewController_;
    WindowScene* scene_ = nullptr;
    double scale_ = 1;
    bool passPosted_ = false;
    bool inPass_ = false;
    std::shared_ptr<Timer> tickTimer_;
    std::function<void()> displayHandler_;
};

} // namespace kit
