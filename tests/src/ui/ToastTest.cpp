/*
 * Tests tarvel::showToast and tarvel::showMessageToast: the toast's layout, its slide in to rest
 * below the safe area, its timed slide out, dismissal by tapping interactive toasts, two toasts at
 * once, and a screen with no window. Toasts are found as window subviews other than the screen's
 * view. Inside a toast, the subviews are read by position: 0 is the icon image view, 1 the title
 * and 2 the subtitle, of the four subviews.
 */
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "src/ui/Toast.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

class ToastTest : public ::testing::Test {
protected:
    explicit ToastTest(DeviceProfile profile = DeviceProfile::phone()) : harness(std::move(profile)) {}

    Harness harness;
    std::shared_ptr<Window> window = harness.makeWindow();
    ViewController& screen = *window->rootViewController();

    // The toasts on the window, oldest first.
    std::vector<std::shared_ptr<View>> toasts()
    {
        std::vector<std::shared_ptr<View>> found;
        for (const auto& view : window->subviews()) {
            if (view != screen.view())
                found.push_back(view);
        }
        return found;
    }
    std::shared_ptr<View> onlyToast()
    {
        auto found = toasts();
        // EXPECT rather than ASSERT, so the helper still returns a pointer or null, which callers
        // check with ASSERT_TRUE.
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }
    Rect frameOf(View& view) { return harness.frameInWindow(view); }
    Rect frameIn(View& view, View& container)
    {
        // Laying the window out first makes the frames current before they are converted.
        window->layoutWindow();
        return view.convertRectTo(view.bounds(), &container);
    }
    // Gives null when the subview at that position is not a Label. The index must be below the
    // subview count.
    std::shared_ptr<Label> label(View& toast, size_t index) { return std::dynamic_pointer_cast<Label>(toast.subviews()[index]); }
};

TEST_F(ToastTest, TitleOnlyIsCentredVertically26FromTheLeftAnd57High)
{
    tarvel::showMessageToast(screen, "Email copied to clipboard");
    auto toast = onlyToast();
    ASSERT_TRUE(toast);
    ASSERT_EQ(toast->subviews().size(), 4u);
    // The icon slot is kept but hidden when no icon is given.
    EXPECT_TRUE(toast->subviews()[0]->isHidden()); // no icon
    auto title = label(*toast, 1);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Email copied to clipboard");
    EXPECT_EQ(title->font(), Font::boldSystemFont(14.5));
    EXPECT_EQ(title->textColor(), Color::black());

    harness.advance(0.5);
    Rect toastFrame = frameOf(*toast);
    Rect titleFrame = frameIn(*title, *toast);
    // 57 high with the title 26 from the left, so the width is the title width plus 26 on each
    // side (52).
    EXPECT_NEAR(toastFrame.height(), 57, 1e-9);
    EXPECT_NEAR(titleFrame.x(), 26, 1e-9);
    EXPECT_NEAR(titleFrame.midY(), 57 / 2.0, 0.5);
    EXPECT_NEAR(toastFrame.width(), titleFrame.width() + 52, 1e-6);
    EXPECT_NEAR(toastFrame.midX(), window->bounds().midX(), 0.5); // on the pixel grid
    // Half the height, which makes the toast a capsule.
    EXPECT_NEAR(toast->cornerRadius(), 57 / 2.0, 1e-9);
    EXPECT_EQ(toast->backgroundColor(), Color::white());
    EXPECT_EQ(toast->shadowOffset(), (Point{0, 5}));
    EXPECT_EQ(toast->shadowRadius(), 10);
    EXPECT_NEAR(toast->shadowOpacity(), 0.2, 1e-9);
}

TEST_F(ToastTest, AssetIconSits22FromTheLeftWithTheTitle16AfterIt)
{
    tarvel::showToast(screen, {.title = "Video saved to library", .iconName = "photosApp"});
    auto toast = onlyToast();
    ASSERT_TRUE(toast);
    auto icon = std::dynamic_pointer_cast<ImageView>(toast->subviews()[0]);
    ASSERT_TRUE(icon);
    EXPECT_FALSE(icon->isHidden());
    EXPECT_FALSE(icon->image().isEmpty());
    EXPECT_FALSE(icon->image().isSymbol());
    harness.advance(0.5);
    Rect iconFrame = frameIn(*icon, *toast);
    EXPECT_EQ(iconFrame.size, (Size{28, 28}));
    EXPECT_NEAR(iconFrame.x(), 22, 1e-9);
    // The title starts at 22 + 28 + 16 = 66.
    EXPECT_NEAR(frameIn(*label(*toast, 1), *toast).x(), 22 + 28 + 16, 1e-9);
}

TEST_F(ToastTest, MissingIconLeavesTheTitleInItsPlace)
{
    tarvel::showToast(screen, {.title = "Saved", .iconName = "noSuchAsset"});
    auto toast = onlyToast();
    ASSERT_TRUE(toast);
    auto icon = std::dynamic_pointer_cast<ImageView>(toast->subviews()[0]);
    // An unknown asset leaves the image empty, yet the title stays at 66 as if an icon were there.
    EXPECT_TRUE(icon->image().isEmpty());
    harness.advance(0.5);
    EXPECT_NEAR(frameIn(*label(*toast, 1), *toast).x(), 22 + 28 + 16, 1e-9);
}

TEST_F(ToastTest, SubtitleStacksUnderTheTitleAndTheToastGrows)
{
    tarvel::showToast(screen, {.title = "Video saved to library", .subtitle = "Open Photos to see it"});
    auto toast = onlyToast();
    ASSERT_TRUE(toast);
    harness.advance(0.5);
    auto title = label(*toast, 1);
    auto subtitle = label(*toast, 2);
    EXPECT_EQ(subtitle->font(), Font::systemFont(12, FontWeight::semibold));
    Rect titleFrame = frameIn(*title, *toast);
    Rect subtitleFrame = frameIn(*subtitle, *toast);
    double height = frameOf(*toast).height();
    // The title sits 12 from the top and the subtitle 2 below it. The height is the subtitle's
    // bottom plus 12, but never less than 57.
    EXPECT_NEAR(titleFrame.y(), 12, 1e-9);
    EXPECT_NEAR(subtitleFrame.y(), titleFrame.maxY() + 2, 1e-9);
    EXPECT_NEAR(height, std::max(57.0, subtitleFrame.maxY() + 12), 1e-9);
    EXPECT_NEAR(subtitleFrame.midX(), titleFrame.midX(), 1e-9);
}

TEST_F(ToastTest, RestsAtTheLargerOfTheSafeAreaTopAnd56ThenLeavesAfterItsDuration)
{
    tarvel::showMessageToast(screen, "Your message was sent.");
    auto toast = onlyToast();
    ASSERT_TRUE(toast);
    // Before any time passes, the toast is above the window's top edge.
    EXPECT_LT(toast->layer().presentationPosition(harness.clock().mediaTime()).y, 0); // starts out of sight
    harness.advance(0.4);
    // It rests at max(47, 56) = 56.
    EXPECT_NEAR(frameOf(*toast).y(), 56, 1e-9); // the phone's inset is 47
    harness.advance(2.5);
    EXPECT_NEAR(frameOf(*toast).y(), 56, 1e-9);
    harness.advance(0.2); // 3.1 s: sliding out
    EXPECT_NEAR(frameOf(*toast).y(), -56, 1e-9);
    EXPECT_TRUE(toast->superview());
    harness.advance(0.3); // 3.4 s
    // By 3.4 s the toast has been removed from the window.
    EXPECT_FALSE(toast->superview());
}

TEST_F(ToastTest, TapOnAnInteractiveToastSlidesItOutAtOnce)
{
    tarvel::showMessageToast(screen, "Email copied to clipboard");
    auto toast = onlyToast();
    harness.advance(0.5);
    harness.tap(*toast);
    harness.advance(0.4);
    EXPECT_FALSE(toast->superview());
    harness.advance(3); // the timed slide-out of the removed toast changes nothing
    EXPECT_TRUE(toasts().empty());
}

TEST_F(ToastTest, TapOnAPassiveToastDoesNothing)
{
    tarvel::showToast(screen, {.title = "Image saved to library", .interactive = false});
    auto toast = onlyToast();
    harness.advance(0.5);
    harness.tap(*toast);
    harness.advance(0.5);
    EXPECT_TRUE(toast->superview());
    harness.advance(2.5);
    EXPECT_FALSE(toast->superview());
}

TEST_F(ToastTest, TwoToastsShareThePlaceAndATapTakesOnlyTheTappedOne)
{
    tarvel::showMessageToast(screen, "First");
    harness.advance(1);
    tarvel::showMessageToast(screen, "Second toast");
    harness.advance(0.5);
    auto both = toasts();
    ASSERT_EQ(both.size(), 2u);
    // The second toast rests at the same height as the first rather than stacking below it.
    EXPECT_NEAR(frameOf(*both[0]).y(), frameOf(*both[1]).y(), 1e-9);
    harness.tap(*both[1]);
    harness.advance(0.4);
    EXPECT_TRUE(both[0]->superview());
    EXPECT_FALSE(both[1]->superview());
    // The first toast leaves on its own schedule, unaffected by the tap on the second.
    harness.advance(1.6); // 3.5 s after the first
    EXPECT_FALSE(both[0]->superview());
}

TEST(ToastWithoutWindowTest, NothingIsShownOrScheduled)
{
    Harness harness;
    auto screen = std::make_shared<ViewController>();
    screen->loadViewIfNeeded();
    tarvel::showMessageToast(*screen, "Nobody sees this");
    double due = 0;
    // false means nothing is scheduled on the main run loop, so no timer was set for the toast.
    EXPECT_FALSE(RunLoop::main().nextDueTime(due)) << "something was scheduled for " << due;
    EXPECT_TRUE(screen->view()->subviews().empty());
    EXPECT_FALSE(harness.findViewWithText("Nobody sees this", screen->view().get()));

    // A window that comes later does not get the toast either.
    auto window = harness.makeWindow(screen);
    harness.advance(4);
    EXPECT_FALSE(harness.findViewWithText("Nobody sees this"));
    // Only the screen's view is on the window.
    EXPECT_EQ(window->subviews().size(), 1u);
}

class TallSafeAreaToastTest : public ToastTest {
protected:
    static DeviceProfile withTopInset(double inset)
    {
        auto profile = DeviceProfile::phone();
        profile.safeAreaInsets.top = inset;
        return profile;
    }
    // 59 exceeds 56, so the safe-area top decides where the toast rests.
    TallSafeAreaToastTest() : ToastTest(withTopInset(59)) {}
};

TEST_F(TallSafeAreaToastTest, RestsAtTheSafeAreaTop)
{
    tarvel::showMessageToast(screen, "Your message was saved.");
    auto toast = onlyToast();
    harness.advance(0.4);
    EXPECT_NEAR(frameOf(*toast).y(), 59, 1e-9);
}

} // namespace
