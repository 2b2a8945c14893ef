/*
 * Tests for modal presentation: sheets, full-screen and over-full-screen styles, dismissal of
 * nested presentations, pull-to-close, and the form sheet an automatic presentation becomes on a
 * desktop profile. Screens log their appearance calls into a shared list, so each test can check
 * which screens were told they were leaving or returning. Animated changes are given `settle`
 * seconds on the harness clock before the results are read. Completions are counted to show that
 * each runs only once, and only when its presentation or dismissal actually happens.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/testing/Harness.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Presentation.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Logs its four appearance calls under its name and paints its view gray when the view loads.
class Card : public ViewController {
public:
    Card(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { view()->setBackgroundColor(Color::systemGray6()); }
    void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Says, at each appearance call, whether the call marks its presentation's start or end.
class TransitionCard : public ViewController {
public:
    explicit TransitionCard(std::vector<std::string>& log) : log_(log) {}
    void viewWillAppear(bool) override { mark("willAppear"); }
    void viewDidAppear(bool) override { mark("didAppear"); }
    void viewWillDisappear(bool) override { mark("willDisappear"); }
    void viewDidDisappear(bool) override { mark("didDisappear"); }

private:
    void mark(const std::string& call)
    {
        // `isBeingPresented` is checked before `isBeingDismissed`. A call made during neither gets
        // no suffix, which marks calls caused by another screen coming or going over it.
        log_.push_back(call + (isBeingPresented() ? " presenting" : isBeingDismissed() ? " dismissing" : ""));
    }
    std::vector<std::string>& log_;
};

// Seconds to advance after an animated change. This is enough for the transitions here to finish.
constexpr double settle = 0.5;

class PresentationTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::vector<std::string> log;
    // The fixture window shows `home`, so every test presents from that screen.
    std::shared_ptr<Card> home = std::make_shared<Card>("home", log);
    std::shared_ptr<Window> window = harness.makeWindow(home);
};

TEST_F(PresentationTest, ASheetIsPresentedAndDismissedWithCompletionsThatRunOnce)
{
    auto sheet = std::make_shared<Card>("sheet", log);
    log.clear();
    int presented = 0, dismissed = 0;
    // The presentation links both sides at once, but the completion waits for the animation.
    home->present(sheet, true, [&] { ++presented; });
    EXPECT_EQ(home->presentedViewController(), sheet);
    EXPECT_EQ(sheet->presentingViewController(), home.get());
    EXPECT_EQ(presented, 0);
    harness.advance(settle);
    EXPECT_EQ(presented, 1);
    // The default sheet starts 57 points down and runs to the 844-point bottom of the window at
    // full width.
    EXPECT_EQ(harness.frameInWindow(*sheet->view()), (Rect{0, 47 + 10, 390, 844 - 57}));
    // A sheet does not send appearance calls to the screen under it.
    EXPECT_EQ(log, (std::vector<std::string>{"sheet willAppear", "sheet didAppear"})); // the sheet leaves home shown

    sheet->dismiss(true, [&] { ++dismissed; });
    // A second dismissal while the first is still running is ignored, and its completion never
    // runs.
    sheet->dismiss(true, [&] { ++dismissed; }); // already on its way out
    EXPECT_NE(sheet->view()->window(), nullptr);
    harness.advance(settle);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(sheet->view()->window(), nullptr);
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->presentingViewController(), nullptr);
    EXPECT_EQ(log.back(), "sheet didDisappear");
    EXPECT_EQ(presented, 1);
}

TEST_F(PresentationTest, FullScreenCoversThePresenterOverFullScreenLeavesItShowing)
{
    auto cover = std::make_shared<Card>("cover", log);
    cover->modalPresentationStyle = ModalPresentationStyle::fullScreen;
    log.clear();
    // A full-screen presentation tells the presenter it is disappearing. Its calls interleave with
    // the cover's, and the cover's come first in each pair.
    home->present(cover, false);
    EXPECT_EQ(harness.frameInWindow(*cover->view()), window->bounds());
    EXPECT_EQ(log, (std::vector<std::string>{"cover willAppear", "home willDisappear", "cover didAppear",
                                             "home didDisappear"}));
    // Dismissing from the presenter closes what it presented, and `home` gets its didAppear back.
    home->dismiss(false);
    EXPECT_EQ(log.back(), "home didAppear");

    auto over = std::make_shared<Card>("over", log);
    over->modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    log.clear();
    home->present(over, false);
    EXPECT_EQ(harness.frameInWindow(*over->view()), window->bounds());
    // Over-full-screen leaves the presenter in the window and sends it no calls.
    EXPECT_NE(home->view()->window(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"over willAppear", "over didAppear"}));
}

TEST_F(PresentationTest, DismissingAPresenterTakesEverythingAboveItAndAQueuedDismissalWaitsItsDelay)
{
    auto first = std::make_shared<Card>("first", log);
    auto second = std::make_shared<Card>("second", log);
    second->modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    home->present(first, false);
    first->present(second, false);
    EXPECT_EQ(first->presentedViewController(), second);
    int done = 0;
    // Dismissing `home`, which is presenting, takes both stacked screens down with one animation
    // and one completion.
    home->dismiss(true, [&] { ++done; });
    harness.advance(settle);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(first->view()->window(), nullptr);
    EXPECT_EQ(second->view()->window(), nullptr);
    EXPECT_EQ(home->presentedViewController(), nullptr);

    auto sheet = std::make_shared<Card>("sheet", log);
    sheet->modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    home->present(sheet, false);
    std::weak_ptr<Card> weak = sheet;
    // The weak capture keeps the queued block from keeping the sheet alive. If the sheet is gone
    // by then, the block does nothing.
    MainQueue::asyncAfter(0.1, [weak] {
        if (auto self = weak.lock())
            self->dismiss(true);
    });
    // At 0.09 s the 0.1 s delay has not passed, so the sheet is still up. By 0.14 + `settle` s the
    // dismissal has started and finished.
    harness.advance(0.09);
    EXPECT_EQ(home->presentedViewController(), sheet);
    harness.advance(0.05 + settle);
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, ANavigationControllerInASheetClosesFromItsCloseItem)
{
    auto settings = std::make_shared<Card>("settings", log);
    settings->setTitle("Settings");
    auto navigation = std::make_shared<NavigationController>(settings);
    std::weak_ptr<Card> weakSettings = settings;
    // The close item dismisses the settings screen. That screen sits inside the presented
    // navigation controller, so the whole controller goes down.
    settings->navigationItem().setRightBarButtonItems({BarButtonItem::withSystemItem(
        BarButtonItem::SystemItem::close, [weakSettings](BarButtonItem&) {
            if (auto self = weakSettings.lock())
                self->dismiss(true);
        })});
    home->present(navigation, true);
    harness.advance(settle);
    EXPECT_TRUE(detail::isPresentedAsSheet(*settings));
    EXPECT_EQ(harness.topViewController(), navigation.get());
    NavigationBar& bar = navigation->navigationBar();
    // Inside a sheet the bar starts at the sheet's top (y 57) and is 56 points tall.
    EXPECT_EQ(harness.frameInWindow(bar), (Rect{0, 57, 390, 56})); // no status area inside a sheet
    auto tagged = std::make_shared<View>(Rect(10, 100, 20, 20));
    tagged->setTag(97);
    settings->view()->addSubview(tagged);
    // A tag search from the navigation controller's view reaches views added inside its child
    // screen.
    EXPECT_EQ(navigation->view()->viewWithTag(97), tagged);

    View* close = bar.viewForItem(*settings->navigationItem().rightBarButtonItem());
    ASSERT_NE(close, nullptr);
    harness.tap(*close);
    harness.advance(settle);
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->view()->window(), nullptr);
}

TEST_F(PresentationTest, ASheetPulledDownFarEnoughClosesUnlessItIsModal)
{
    auto sheet = std::make_shared<Card>("sheet", log);
    // While modal, a pull from near the sheet's top does not close it.
    sheet->isModalInPresentation = true;
    home->present(sheet, false);
    harness.drag({{195, 80}, {195, 600}});
    harness.advance(settle);
    EXPECT_EQ(home->presentedViewController(), sheet);

    sheet->isModalInPresentation = false;
    // The sheet's top is at y 57, so a drag starting at 80 is near its top and pulls it, while one
    // starting at 300 does not.
    harness.drag({{195, 300}, {195, 700}}); // starts too far down the sheet to pull it
    harness.advance(settle);
    EXPECT_EQ(home->presentedViewController(), sheet);
    harness.drag({{195, 80}, {195, 600}});
    harness.advance(settle);
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, AControllerAlreadyPresentingPresentsNothingMore)
{
    auto first = std::make_shared<Card>("first", log);
    auto second = std::make_shared<Card>("second", log);
    home->present(first, false);
    bool ran = false;
    // A second present from a screen already presenting is dropped: nothing changes and its
    // completion does not run.
    home->present(second, false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(home->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);
}

TEST_F(PresentationTest, AppearanceCallsTellThePresentationsEndsFromAScreenOverItComingAndGoing)
{
    std::vector<std::string> marks;
    auto card = std::make_shared<TransitionCard>(marks);
    card->modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    auto cover = std::make_shared<Card>("cover", log);
    cover->modalPresentationStyle = ModalPresentationStyle::fullScreen;
    // The same sequence runs animated and then at once, and must give the same marks both times.
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        marks.clear();
        home->present(card, animated);
        harness.advance(settle);
        card->present(cover, animated);
        harness.advance(settle);
        cover->dismiss(animated);
        harness.advance(settle);
        card->dismiss(animated);
        harness.advance(settle);
        // Only the card's own presentation and dismissal carry the suffix. The full-screen cover
        // coming and going makes it disappear and reappear with plain calls.
        EXPECT_EQ(marks, (std::vector<std::string>{"willAppear presenting", "didAppear presenting", "willDisappear",
                                                   "didDisappear", "willAppear", "didAppear",
                                                   "willDisappear dismissing", "didDisappear dismissing"}));
        EXPECT_FALSE(card->isBeingPresented());
        EXPECT_FALSE(card->isBeingDismissed());
    }
}

// A screen that closes itself at its own end (a progress card) closes whatever was put over it too, and
// nothing is left over the screen beneath.
TEST_F(PresentationTest, AScreenThatClosesItsPresentationTakesWhatWasPutOverIt)
{
    auto card = std::make_shared<Card>("card", log);
    card->modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    auto cover = std::make_shared<Card>("cover", log);
    home->present(card, false);
    card->present(cover, false);
    int closed = 0;
    // Called on the presented card, this closes the card's own presentation, including the cover
    // stacked on it, with one completion.
    card->dismissPresentation(true, [&] { ++closed; });
    harness.advance(settle);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(card->view()->window(), nullptr);
    EXPECT_EQ(cover->view()->window(), nullptr);
    EXPECT_EQ(cover->presentingViewController(), nullptr);

    // With nothing to close, the completion still runs, and it runs right away without advancing
    // the clock.
    home->dismissPresentation(true, [&] { ++closed; }); // no presentation: only the completion
    EXPECT_EQ(closed, 2);
}

TEST_F(PresentationTest, AControllerOnItsWayOutPresentsNothing)
{
    auto card = std::make_shared<Card>("card", log);
    auto late = std::make_shared<Card>("late", log);
    home->present(card, false);
    // The card is mid-dismissal, so the new presentation is dropped and the late screen's view is
    // never loaded.
    card->dismiss(true);
    card->present(late, false);
    harness.advance(settle);
    EXPECT_EQ(late->presentingViewController(), nullptr);
    EXPECT_FALSE(late->isViewLoaded());
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST(PresentationDesktopTest, AnAutomaticPresentationIsACentredFormOnTheDesktop)
{
    Harness harness{DeviceProfile::desktop()};
    auto home = std::make_shared<ViewController>();
    auto window = harness.makeWindow(home);
    auto form = std::make_shared<ViewController>();
    home->present(form, false);
    EXPECT_EQ(detail::resolvedPresentation(*form), ResolvedPresentation::formSheet);
    // On the desktop profile the form is 600 by 800, centred in the 800 by 1000 window: (800 -
    // 600) / 2 = 100 and (1000 - 800) / 2 = 100.
    EXPECT_EQ(harness.frameInWindow(*form->view()), (Rect{100, 100, 600, 800}));
}

// A screen that sizes its contents once, when its view loads, as grids of tiles do.
class SizedAtLoad : public ViewController {
public:
    // Stores the view's size at load time, so the test can see whether the view was already sized
    // for where it is shown.
    void viewDidLoad() override { sizeAtLoad = view()->bounds().size; }
    Size sizeAtLoad;
};

TEST(PresentationDesktopTest, APresentedScreenLoadsItsViewAtTheSizeItIsShownAt)
{
    struct Case {
        const char* name;
        ModalPresentationStyle style;
        bool inNavigation;
        Size shown;
    };
    const Case cases[] = {
        {"form", ModalPresentationStyle::automatic, false, {600, 800}},
        {"form, inside a navigation controller", ModalPresentationStyle::automatic, true, {600, 800}},
        {"full screen", ModalPresentationStyle::fullScreen, false, {800, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh harness and window so no presentation carries over into the next.
        Harness harness{DeviceProfile::desktop()};
        auto home = std::make_shared<ViewController>();
        auto window = harness.makeWindow(home);
        auto screen = std::make_shared<SizedAtLoad>();
        std::shared_ptr<ViewController> presented = screen;
        if (c.inNavigation)
            presented = std::make_shared<NavigationController>(screen);
        presented->modalPresentationStyle = c.style;
        home->present(presented, false);
        EXPECT_EQ(screen->sizeAtLoad, c.shown);
    }
}

} // namespace
