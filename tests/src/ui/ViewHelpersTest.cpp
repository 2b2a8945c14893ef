/*
 * Tests for the view snapshot helper, view layer property accessors and the blur effect view. Each
 * test builds views under the root view of a window made by a harness with the phone device
 * profile, where snapshots come out at scale 3. The fixture fields are set up in declaration
 * order, and that order is needed because the window comes from the harness and the root view from
 * the window.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/ViewController.h"
#include "src/ui/BlurEffectView.h"
#include "src/ui/ViewSnapshot.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

class ViewHelpersTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
};

TEST_F(ViewHelpersTest, SnapshotIsTheViewsBoundsAtTheScreenScaleAndNothingOutsideThem)
{
    auto view = std::make_shared<View>(Rect(20, 40, 100, 50));
    auto inside = std::make_shared<View>(Rect(0, 0, 50, 50));
    inside->setBackgroundColor(Color::red());
    // Starts at x 100, exactly where the 100-point-wide view ends, so none of its black may appear
    // in the snapshot.
    auto outside = std::make_shared<View>(Rect(100, 0, 40, 50));
    outside->setBackgroundColor(Color::black());
    view->addSubview(inside);
    view->addSubview(outside);
    root.addSubview(view);

    Image image = tarvel::snapshotImage(*view);
    EXPECT_EQ(image.size(), (Size{100, 50}));
    EXPECT_EQ(image.scale(), 3);
    EXPECT_EQ(image.pixelWidth(), 300);
    EXPECT_EQ(image.pixelHeight(), 150);
    // Pixel 75 at scale 3 is point 25, which lies inside the red subview spanning points 0 to 50.
    EXPECT_EQ(image.pixel(75, 75), (Rgba{1, 0, 0, 1}));
    // Pixel 225 is point 75, inside the view's bounds but past the red subview.
    EXPECT_EQ(image.pixel(225, 75).alpha, 0); // transparent where the view draws nothing
}

TEST_F(ViewHelpersTest, SnapshotOfAViewWithoutSizeIsTheEmptyImage)
{
    auto view = std::make_shared<View>(Rect(10, 10, 0, 0));
    root.addSubview(view);
    EXPECT_TRUE(tarvel::snapshotImage(*view).isEmpty());
    auto flat = std::make_shared<View>(Rect(10, 10, 100, 0));
    // A zero height alone gives the empty image, even for a view that was never added to the
    // window.
    EXPECT_TRUE(tarvel::snapshotImage(*flat).isEmpty());
}

TEST_F(ViewHelpersTest, LayerPropertiesReadBackWhatWasWritten)
{
    View view;
    view.setShadowOffset({3, 4});
    EXPECT_EQ(view.layer().shadowOffset(), (Size{3, 4}));
    // The layer reports the offset as a Size and the view reports it as a Point.
    EXPECT_EQ(view.shadowOffset(), (Point{3, 4}));
    view.setShadowColor(Color::white());
    EXPECT_EQ(view.shadowColor(), Color::white());
    view.setBorderColor(Color::white());
    // Clearing with nullopt leaves the layer's border color as clear.
    view.setBorderColor(std::nullopt);
    EXPECT_EQ(view.layer().borderColor(), Color::clear());
}

TEST_F(ViewHelpersTest, BlurTakesItsSuperviewsBoundsAndShowsOnePercent)
{
    auto first = std::make_shared<View>(Rect(0, 0, 200, 300));
    auto second = std::make_shared<View>(Rect(10, 10, 120, 80));
    root.addSubview(first);
    root.addSubview(second);
    auto blur = std::make_shared<tarvel::BlurEffectView>();

    first->addSubview(blur);
    EXPECT_EQ(blur->frame(), Rect(0, 0, 200, 300));
    EXPECT_EQ(blur->backgroundColor(), Color::clear());
    EXPECT_NEAR(blur->effectStrength(), 0.01, 1e-9);
    // The animator is active but not running, so advancing the harness leaves the strength at
    // 0.01.
    EXPECT_EQ(blur->animator()->state(), PropertyAnimator::State::active);
    EXPECT_FALSE(blur->animator()->isRunning());
    harness.advance(2);
    EXPECT_NEAR(blur->effectStrength(), 0.01, 1e-9); // paused for as long as it lives

    second->addSubview(blur);
    // After reparenting, the blur takes the new superview's bounds at origin 0,0, not that
    // superview's frame at 10,10.
    EXPECT_EQ(blur->frame(), Rect(0, 0, 120, 80));
    EXPECT_NEAR(blur->effectStrength(), 0.01, 1e-9);
    ASSERT_TRUE(blur->effect());
    EXPECT_EQ(blur->effect()->style, BlurEffect::Style::systemUltraThinMaterialLight);

    blur->removeFromSuperview();
    EXPECT_NEAR(blur->effectStrength(), 0.01, 1e-9); // without a superview nothing changes
}

} // namespace
