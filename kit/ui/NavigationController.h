#pragma once

#include "kit/ui/NavigationBar.h"
#include "kit/ui/TargetAction.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <vector>

namespace kit {

class NavigationController;
class ScrollView;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShow(NavigationController&, ViewController&, bool /*animated*/) {}
    virtual void navigationControllerDidShow(NavigationController&, ViewController&, bool /*animated*/) {}
};

// A stack of screens under a navigation bar. The top screen's view fills the controller's view, under
// the bar, with its safe area starting below the bar; pushing slides the new screen in from the right,
// popping slides it back out. Only the top screen hears appearance calls.
class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller, bool animated);
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    // The top screen, or what it presents.
    ViewController* visibleViewController() const;

    NavigationBar& navigationBar();
    // The scroll view of the top screen the bar follows: the screen's view, or the first of its subviews,
    // that scrolls; none when neither does.
    ScrollView* contentScrollView() const;
    // Told by a scroll view whose offset moved, so the bar can follow its content.
    void contentScrollViewDidScroll(const ScrollView& scrollView);
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);

    // Held weakly.
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& delegate) { delegate_ = delegate; }
    template <class T>
    void setDelegate(T* delegate) { delegate_ = detail::weakDelegate<NavigationControllerDelegate>(delegate); }

    NavigationController* asNavigationController() override { return this; }
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    static constexpr double transitionDuration = 0.35;

private:
    enum class Direction { forward, back };

    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    Direction direction, bool animated, std::vector<std::shared_ptr<ViewController>> leaving);
    void finishTransition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                          bool animated, const std::vector<std::shared_ptr<ViewController>>& leaving);
    void updateBar();
    void updateScrollEdge();
    bool showsLargeTitle(const ViewController& controller) const;
    void install(const std::shared_ptr<ViewController>& controller);

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    bool barHidden_ = false;
    bool transitioning_ = false;
};

} // namespace kit
