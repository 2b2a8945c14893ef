/*
 * Checks view controller behaviour on the phone and pad profiles: the order of lifecycle
 * callbacks, navigation item changes, the responder chain and trait propagation.
 * RecordingController appends its name and each callback to a log the test owns, so one vector
 * shows the interleaving of parent, child and replacement controllers. Lifecycle steps are driven
 * by setting a window's root controller, making it key and visible, and replacing the root, with
 * runPending letting queued work finish.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Holds a reference to the caller's log, so the vector must outlive the controller.
class RecordingController : public ViewController {
public:
    RecordingController(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void loadView() override
    {
        log_.push_back(name_ + " loadView");
        // Calls the base version so a view is still created after logging.
        ViewController::loadView();
    }
    void viewDidLoad() override { log_.push_back(name_ + " viewDidLoad"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + " viewWillAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " viewDidAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " viewWillDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " viewDidDisappear"); }
    void viewWillLayoutSubviews() override { log_.push_back(name_ + " viewWillLayoutSubviews"); }
    void viewDidLayoutSubviews() override { log_.push_back(name_ + " viewDidLayoutSubviews"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Setting the root loads its view at once, before the window is shown. The child is attached in
// three steps: addChild, adding its view, and didMoveToParent.
TEST(ViewControllerTest, LifecycleRunsInThePlatformsOrder)
{
    Harness harness(DeviceProfile::phone());
    std::vector<std::string> log;
    auto first = std::make_shared<RecordingController>("first", log);
    auto child = std::make_shared<RecordingController>("child", log);
    EXPECT_FALSE(first->isViewLoaded());

    auto window = std::make_shared<Window>();
    window->setRootViewController(first);
    EXPECT_EQ(log, (std::vector<std::string>{"first loadView", "first viewDidLoad"}));
    first->addChild(child);
    first->view()->addSubview(child->view());
    child->didMoveToParent(first.get());
    log.clear();

    // Showing the window gives will-appear for parent then child, then each controller's layout
    // pair, then did-appear for both.
    window->makeKeyAndVisible();
    EXPECT_EQ(log, (std::vector<std::string>{"first viewWillAppear", "child viewWillAppear",
                                             "first viewWillLayoutSubviews", "first viewDidLayoutSubviews",
                                             "child viewWillLayoutSubviews", "child viewDidLayoutSubviews",
                                             "first viewDidAppear", "child viewDidAppear"}));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(Window::keyWindow(), window.get());

    log.clear();
    auto second = std::make_shared<RecordingController>("second", log);
    // Replacing the root sends the old controllers both disappear callbacks before the new one
    // loads; the new one's appear callbacks come before its layout pair, and its view is sized to
    // the window's bounds.
    window->setRootViewController(second);
    harness.runPending();
    EXPECT_EQ(log, (std::vector<std::string>{"first viewWillDisappear", "child viewWillDisappear",
                                             "first viewDidDisappear", "child viewDidDisappear",
                                             "second loadView", "second viewDidLoad", "second viewWillAppear",
                                             "second viewDidAppear", "second viewWillLayoutSubviews",
                                             "second viewDidLayoutSubviews"}));
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->view()->window(), nullptr);
    EXPECT_EQ(second->view()->frame(), window->bounds());
}

// The change handler is installed after setTitle, so only the four later setters count. A disabled
// bar item ignores sendAction, so the tap count stays 1.
TEST(ViewControllerTest, TitleNavigationItemAndResponderChain)
{
    Harness harness(DeviceProfile::phone());
    auto controller = std::make_shared<ViewController>();
    controller->setTitle("Edit your scorecard");
    auto& item = controller->navigationItem();
    EXPECT_EQ(item.title(), "Edit your scorecard");
    int changes = 0;
    item.setChangeHandler([&] { ++changes; });
    int taps = 0;
    item.setRightBarButtonItem(BarButtonItem::withTitle("Done", BarButtonItem::Style::done,
                                                        [&](BarButtonItem&) { ++taps; }));
    item.setBackButtonTitle("Back");
    item.setLargeTitleDisplayMode(NavigationItem::LargeTitleDisplayMode::always);
    item.setTitleView(std::make_shared<Label>("tarvel"));
    EXPECT_EQ(changes, 4);
    item.rightBarButtonItem()->sendAction();
    EXPECT_EQ(taps, 1);
    item.rightBarButtonItem()->isEnabled = false;
    item.rightBarButtonItem()->sendAction();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(item.backButtonTitle(), std::optional<std::string>("Back"));

    auto window = harness.makeWindow(controller);
    auto button = std::make_shared<View>();
    controller->view()->addSubview(button);
    // The chain runs from a subview to the controller's view, then the controller, then the
    // window.
    EXPECT_EQ(button->nextResponder(), controller->view().get());
    EXPECT_EQ(controller->view()->nextResponder(), controller.get());
    EXPECT_EQ(controller->nextResponder(), window.get());
    EXPECT_EQ(controller->navigationController(), nullptr);
}

// The dark override is set before the controller is shown and is found in its trait collection,
// while idiom, display scale 2 and the 1024 by 1366 window frame come from the pad profile.
TEST(ViewControllerTest, OverrideInterfaceStyleReachesTheViewAndItsTraits)
{
    Harness harness(DeviceProfile::pad());
    auto controller = std::make_shared<ViewController>();
    controller->setOverrideUserInterfaceStyle(InterfaceStyle::dark);
    auto window = harness.makeWindow(controller);
    auto traits = controller->traitCollection();
    EXPECT_EQ(traits.userInterfaceStyle, InterfaceStyle::dark);
    EXPECT_EQ(traits.userInterfaceIdiom, UserInterfaceIdiom::pad);
    EXPECT_EQ(traits.displayScale, 2);
    EXPECT_EQ(window->frame(), Rect(0, 0, 1024, 1366));
}

} // namespace
