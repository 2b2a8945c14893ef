/*
 * Tests for the navigation controller and its bar: pushes and pops, back-button titles, the bar's
 * height and large title feeding the top screen's safe area, bar button items, title views and
 * which appearance the bar uses. Each fixture test builds one phone-sized window whose navigation
 * controller starts with a logging root screen. Screens record their appearance calls into a
 * shared log, so tests can check the exact order of will/did calls across a transition.
 * Non-animated changes are checked at once or after `runPending`, while animated ones need the
 * clock advanced past their duration.
 */
#include "kit/foundation/Clock.h"
#include "kit/testing/Harness.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/StackView.h"
#include "kit/ui/ImageView.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Records each of its four appearance calls as "<name> <call>" in a log it does not own, and uses
// its name as its title so the bar and the delegate can be matched to it.
class StackScreen : public ViewController {
public:
    StackScreen(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) { setTitle(name_); }
    void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }

private:
    std::string name_;
    // Held by reference, so the log must outlive the screen; the fixture declares `log` before
    // `root`, which destroys the screen first.
    std::vector<std::string>& log_;
};

// Delegate that records, for every screen the controller is about to show, its title with "
// animated" appended when the change is animated.
class ShowLog : public NavigationControllerDelegate, public std::enable_shared_from_this<ShowLog> {
public:
    std::vector<std::string> shown;
    void navigationControllerWillShow(NavigationController&, ViewController& controller, bool animated) override
    {
        shown.push_back(controller.title() + (animated ? " animated" : ""));
    }
};

class NavigationTest : public ::testing::Test {
protected:
    // Fixture members are built in declaration order, and each one uses those above it: the window
    // comes from the harness and shows the navigation controller, and the bar reference needs the
    // controller to exist.
    Harness harness{DeviceProfile::phone()};
    std::vector<std::string> log;
    std::shared_ptr<StackScreen> root = std::make_shared<StackScreen>("Edit your scorecard", log);
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(root);
    std::shared_ptr<Window> window = harness.makeWindow(navigation);
    NavigationBar& bar = navigation->navigationBar();
};

TEST_F(NavigationTest, APushShowsTheBackButtonWithThePreviousScreensBackTitle)
{
    root->navigationItem().setBackButtonTitle("Back");
    auto delegate = std::make_shared<ShowLog>();
    navigation->setDelegate(delegate);
    auto next = std::make_shared<StackScreen>("Animate scorecard", log);
    // Clears the log of the root's own first appearance, so only the push's calls remain.
    log.clear();
    navigation->pushViewController(next, false);
    harness.runPending();

    ASSERT_NE(bar.backButton(), nullptr);
    EXPECT_EQ(bar.backButton()->currentTitle(), "Back");
    EXPECT_EQ(bar.titleLabel()->text(), "Animate scorecard");
    EXPECT_EQ(navigation->topViewController(), next.get());
    EXPECT_EQ(next->navigationController(), navigation.get());
    // A non-animated push still keeps the UIKit-style order: both will-calls come before both
    // did-calls, with the outgoing screen first in each pair.
    EXPECT_EQ(log, (std::vector<std::string>{"Edit your scorecard willDisappear", "Animate scorecard willAppear",
                                             "Edit your scorecard didDisappear", "Animate scorecard didAppear"}));
    EXPECT_EQ(delegate->shown, (std::vector<std::string>{"Animate scorecard"}));
    // After the push the covered root's view is taken out of the window, not just hidden.
    EXPECT_EQ(root->view()->window(), nullptr);

    harness.tap(*bar.backButton());
    // The back button pops with animation, so the clock must pass the transition's full length
    // before the stack and the views settle.
    harness.advance(NavigationController::transitionDuration + 0.05);
    EXPECT_EQ(navigation->topViewController(), root.get());
    EXPECT_EQ(bar.backButton(), nullptr);
    EXPECT_EQ(next->view()->window(), nullptr);
    EXPECT_EQ(next->parent(), nullptr);
    // Only the back-button pop is reported as animated; the push above passed `false`.
    EXPECT_EQ(delegate->shown.back(), "Edit your scorecard animated");
}

// The back button takes its title from the screen below the top one: its explicit back title if
// set, otherwise its title, otherwise "Back". Changes to either screen's item show up on the bar
// at once, with no extra run of the loop.
TEST_F(NavigationTest, TheBackTitleFallsBackToThePreviousTitleThenToBack)
{
    auto second = std::make_shared<StackScreen>("Media", log);
    navigation->pushViewController(second, false);
    EXPECT_EQ(bar.backButton()->currentTitle(), "Edit your scorecard");
    // An empty title counts as no title, so the next push falls through to "Back".
    second->setTitle("");
    auto third = std::make_shared<StackScreen>("Result", log);
    navigation->pushViewController(third, false);
    EXPECT_EQ(bar.backButton()->currentTitle(), "Back");
    second->navigationItem().setBackButtonTitle("Marks");
    EXPECT_EQ(bar.backButton()->currentTitle(), "Marks");
    // Hiding is set on the top screen's item and removes the button outright instead of leaving a
    // hidden one.
    third->navigationItem().setHidesBackButton(true);
    EXPECT_EQ(bar.backButton(), nullptr);
}

TEST_F(NavigationTest, AnAnimatedPushSlidesInAndFinishesItsAppearanceAfterwards)
{
    auto next = std::make_shared<StackScreen>("Next", log);
    log.clear();
    // An animated push makes the will-calls straight away but holds the did-calls until the slide
    // ends. Until then the root stays in the window so both screens can be drawn.
    navigation->pushViewController(next, true);
    EXPECT_EQ(log, (std::vector<std::string>{"Edit your scorecard willDisappear", "Next willAppear"}));
    EXPECT_NE(root->view()->window(), nullptr);
    harness.advance(0.1);
    // Reads the layer's on-screen transform at the current media time, not its model value, which
    // has already reached its end.
    AffineTransform moving = next->view()->layer().presentationTransform(harness.clock().mediaTime());
    EXPECT_GT(moving.tx, 10); // still on its way in from the right
    // 0.1 + 0.3 seconds is past the transition, so the appearance has finished and the new screen
    // fills the window.
    harness.advance(0.3);
    EXPECT_EQ(log.back(), "Next didAppear");
    EXPECT_EQ(root->view()->window(), nullptr);
    EXPECT_EQ(next->view()->frame(), window->bounds());
}

// The card is pinned 32 points below the root's safe-area top. Its window y therefore shows where
// the bar makes the safe area start.
TEST_F(NavigationTest, TheTopScreensSafeAreaStartsBelowTheBarAndItsLargeTitle)
{
    auto card = std::make_shared<View>();
    card->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->view()->addSubview(card);
    LayoutConstraint::activate({
        card->topAnchor().constraintEqualTo(root->view()->safeAreaLayoutGuide().topAnchor(), 32),
        card->leadingAnchor().constraintEqualTo(root->view()->leadingAnchor()),
        card->widthAnchor().constraintEqualToConstant(100),
        card->heightAnchor().constraintEqualToConstant(20),
    });
    // The bar covers the window's top 47 + 44 = 91 points, so the card lands at 91 + 32 = 123.
    EXPECT_EQ(harness.frameInWindow(*card).y(), 47 + 44 + 32);
    EXPECT_EQ(harness.frameInWindow(bar), (Rect{0, 0, 390, 47 + 44}));

    // Large titles need both the bar's preference and the item's `always` mode. Once shown, the
    // card moves down by another 52 points, to 175.
    root->navigationItem().setLargeTitleDisplayMode(NavigationItem::LargeTitleDisplayMode::always);
    bar.setPrefersLargeTitles(true);
    harness.runPending();
    EXPECT_TRUE(bar.showsLargeTitle());
    EXPECT_FALSE(bar.largeTitleLabel()->isHidden());
    EXPECT_EQ(harness.frameInWindow(*card).y(), 47 + 44 + 52 + 32);

    auto next = std::make_shared<StackScreen>("Next", log);
    next->navigationItem().setLargeTitleDisplayMode(NavigationItem::LargeTitleDisplayMode::never);
    // A pushed screen whose item says `never` turns the large title off even though the bar still
    // prefers it.
    navigation->pushViewController(next, false);
    EXPECT_FALSE(bar.showsLargeTitle());
}

TEST_F(NavigationTest, BarButtonItemsSendTheirActionsAndSystemItemsLookTheirPart)
{
    int gear = 0, cancel = 0;
    // The action gets the item that fired it. Here the lambda only counts taps, by reference into
    // the test's locals.
    auto gearItem = BarButtonItem::withImage(symbolImage("gear"), BarButtonItem::Style::plain,
                                             [&](BarButtonItem&) { ++gear; });
    gearItem->tintColor = Color::white();
    root->navigationItem().setRightBarButtonItem(gearItem);
    root->navigationItem().setLeftBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonItem::SystemItem::cancel, [&](BarButtonItem&) { ++cancel; }));
    harness.runPending();

    // `viewForItem` gives the view the bar built for an item, which the test taps and measures
    // directly.
    View* gearButton = bar.viewForItem(*gearItem);
    ASSERT_NE(gearButton, nullptr);
    // Right items sit at the trailing end of the 390-wide bar and left items at the leading end.
    EXPECT_GT(harness.frameInWindow(*gearButton).x(), 300);
    EXPECT_EQ(gearButton->tintColor(), Color::white());
    harness.tap(*gearButton);
    // The system cancel item is found by its visible text "Cancel", which the item supplies
    // without any title being passed.
    auto cancelButton = harness.findViewWithText("Cancel");
    ASSERT_NE(cancelButton, nullptr);
    EXPECT_LT(harness.frameInWindow(*cancelButton).x(), 100);
    harness.tap(*cancelButton);
    EXPECT_EQ(gear, 1);
    EXPECT_EQ(cancel, 1);

    auto close = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::close, {});
    // Replacing the right items swaps out the gear. The close system item becomes a `Button` of
    // type `close` rather than a titled button.
    root->navigationItem().setRightBarButtonItems({close});
    auto* closeButton = dynamic_cast<Button*>(bar.viewForItem(*close));
    ASSERT_NE(closeButton, nullptr);
    EXPECT_EQ(closeButton->buttonType(), Button::Type::close);
}

TEST_F(NavigationTest, TitleViewsAreCentredAndAppearancesColourTheTitles)
{
    auto icon = std::make_shared<ImageView>();
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto stack = std::make_shared<StackView>(std::vector<std::shared_ptr<View>>{icon});
    LayoutConstraint::activate({icon->widthAnchor().constraintEqualToConstant(32),
                                icon->heightAnchor().constraintEqualToConstant(32)});
    root->navigationItem().setTitleView(stack);
    harness.runPending();
    // The 32 by 32 stack view is centred in the bar: x = (390 - 32) / 2 = 179, and y = 47 + (44 -
    // 32) / 2 = 53.
    EXPECT_EQ(harness.frameInWindow(*stack), (Rect{179, 47 + 6, 32, 32}));
    EXPECT_TRUE(bar.titleLabel()->isHidden());
    // A title view sized only by its content's constraints must fit the bar without a conflict
    // being logged.
    EXPECT_FALSE(harness.consoleContains("Unable to simultaneously satisfy constraints"));

    // With no scroll-edge appearance set, the top of the stack shows a transparent background.
    EXPECT_EQ(bar.effectiveAppearance().background, NavigationBarAppearance::Background::transparent);
    NavigationBarAppearance edge;
    edge.backgroundColor = Color::clear();
    edge.titleTextAttributes.foregroundColor = Color::systemRed();
    edge.largeTitleTextAttributes.foregroundColor = Color::systemGreen();
    // This appearance sets only a clear background colour and title colours. Its resolved
    // background is still `material`, and its title colours go straight to both labels.
    bar.setScrollEdgeAppearance(edge);
    EXPECT_EQ(bar.titleLabel()->textColor(), Color::systemRed());
    EXPECT_EQ(bar.largeTitleLabel()->textColor(), Color::systemGreen());
    EXPECT_EQ(bar.effectiveAppearance().background, NavigationBarAppearance::Background::material);
}

} // namespace

// A screen whose view holds a list taller than itself, as a grid of tiles or a table does.
class ListScreen : public ViewController {
public:
    // Builds a scroll view the size of the screen's view with 3000 points of content. The content
    // is taller than the view, so it can scroll under the bar.
    void viewDidLoad() override
    {
        list = std::make_shared<ScrollView>(view()->bounds());
        list->setContentSize({view()->bounds().width(), 3000});
        view()->addSubview(list);
    }
    // Public so the test can scroll it and compare it with what the navigation controller finds.
    std::shared_ptr<ScrollView> list;
};

// The bar shows its scroll-edge appearance while the top screen's scroll view rests at its top,
// and its standard one once content has scrolled under it.
TEST(NavigationBarScrollEdgeTest, TheBarTakesItsStandardLookOnlyWhileContentScrollsUnderIt)
{
    Harness harness{DeviceProfile::phone()};
    auto list = std::make_shared<ListScreen>();
    auto navigation = std::make_shared<NavigationController>(list);
    auto window = harness.makeWindow(navigation);
    NavigationBar& bar = navigation->navigationBar();
    NavigationBarAppearance standard;
    standard.backgroundColor = Color::systemRed();
    NavigationBarAppearance edge;
    edge.configureWithTransparentBackground();
    bar.setStandardAppearance(standard);
    bar.setScrollEdgeAppearance(edge);
    // Half a second lets the first layout and appearance settle, so the controller has found the
    // list as its content scroll view.
    harness.advance(0.5);
    ASSERT_EQ(navigation->contentScrollView(), list->list.get());

    ScrollView& scroll = *list->list;
    // Offsets are measured from the scroll view's own minimum, which may sit above zero when
    // insets apply.
    Point top = scroll.minimumContentOffset();
    EXPECT_EQ(bar.effectiveAppearance(), edge);
    scroll.setContentOffset({top.x, top.y + 40});
    EXPECT_EQ(bar.effectiveAppearance(), standard);
    // An offset 0.25 points from the top is below the half-point threshold, so it counts as the
    // top and the bar returns to the edge look.
    scroll.setContentOffset({top.x, top.y + 0.25}); // within half a point of the top rests there
    EXPECT_EQ(bar.effectiveAppearance(), edge);

    // A screen with nothing to scroll shows the edge look, whatever the screen below left behind.
    scroll.setContentOffset({top.x, top.y + 400});
    // A plain view controller has no scroll view, so the bar uses the edge look although the list
    // below was left 400 points down. Popping back finds the list again and restores the standard
    // look.
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    EXPECT_EQ(navigation->contentScrollView(), nullptr);
    EXPECT_EQ(bar.effectiveAppearance(), edge);
    navigation->popViewController(false);
    EXPECT_EQ(bar.effectiveAppearance(), standard);
}
