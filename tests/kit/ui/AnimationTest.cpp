/*
 * Checks how view and layer animations appear in the drawn window picture and the presentation
 * values, all on the harness's virtual clock. The model value changes as soon as an animation is
 * set up, while the layer's presentation follows the clock, and completions run on a later turn
 * with finished true or false. The cases cover delays, replacing a running animation, layout
 * inside an animation, endless repeating groups, cross dissolves, property animators driven by
 * hand, discrete keyframes, hit testing while animating, and views leaving the window.
 */
#include "kit/foundation/Clock.h"
#include "kit/graphics/GraphicsContext.h"
#include "kit/testing/Harness.h"
#include "kit/ui/PropertyAnimator.h"
#include "kit/ui/ViewController.h"
#include "tests/kit/graphics/PulseAnimation.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

class AnimationTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();

    double now() { return Clock::current().mediaTime(); }
    // The alpha the window's picture shows at a point of an opaque black view over nothing.
    double drawnAlpha(Point p) { return window->render().pixel(int(p.x * 3), int(p.y * 3)).alpha; }
};

TEST_F(AnimationTest, AlphaReadsHalfwayInTheDrawnPictureAndCompletionRunsOnceAtTheEnd)
{
    auto box = std::make_shared<View>(Rect(0, 0, 100, 100));
    box->setBackgroundColor(Color::black());
    box->setAlpha(0);
    root.addSubview(box);
    int completions = 0;
    bool finishedFlag = false;
    View::animate(
        0.2, [&] { box->setAlpha(1); },
        [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        });
    EXPECT_DOUBLE_EQ(box->alpha(), 1); // the model changes at once
    EXPECT_NEAR(drawnAlpha({50, 50}), 0, 0.01);

    // Halfway through the 0.2 second linear fade from 0 to 1, the picture shows alpha near 0.5.
    harness.advance(0.1);
    EXPECT_NEAR(drawnAlpha({50, 50}), 0.5, 0.01);
    EXPECT_EQ(completions, 0);

    // At 0.19 seconds the animation has not yet ended; the further 0.05 takes it to 0.24, past the
    // 0.2 second end, so the completion runs once with finished true.
    harness.advance(0.09);
    EXPECT_EQ(completions, 0);
    harness.advance(0.05);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
    EXPECT_NEAR(drawnAlpha({50, 50}), 1, 0.01);
    harness.advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(window->isAnimating());
}

TEST_F(AnimationTest, LayoutInsideAnAnimationAnimatesTheFramesItChanges)
{
    auto toast = std::make_shared<View>();
    toast->setTranslatesAutoresizingMaskIntoConstraints(false);
    window->addSubview(toast);
    // The toast starts 100 points above the window's top; animating the constant to 56 moves its
    // 56 point tall frame down.
    auto top = toast->topAnchor().constraintEqualTo(window->topAnchor(), -100);
    LayoutConstraint::activate({top, toast->leadingAnchor().constraintEqualTo(window->leadingAnchor()),
                                toast->widthAnchor().constraintEqualToConstant(200),
                                toast->heightAnchor().constraintEqualToConstant(56)});
    window->layoutIfNeeded();
    View::animate(0.4, 0, curveLinear, [&] {
        top->setConstant(56);
        window->layoutIfNeeded();
    });
    EXPECT_EQ(toast->frame().y(), 56);
    harness.advance(0.2);
    Point shown = toast->layer().presentationPosition(now());
    // The layer's position is its centre: it runs from -100 + 28 = -72 to 56 + 28 = 84, so halfway
    // through the 0.4 second linear move it reads -22 + 28 = 6.
    EXPECT_NEAR(shown.y, (-100 + 56) / 2.0 + 28, 1e-6);
    harness.advance(0.3);
    EXPECT_NEAR(toast->layer().presentationPosition(now()).y, 56 + 28, 1e-9);
}

TEST_F(AnimationTest, ChangesWithoutAnimationOrOffScreenHappenAtOnce)
{
    auto box = std::make_shared<View>(Rect(0, 0, 10, 10));
    root.addSubview(box);
    // performWithoutAnimation inside the animation block keeps the change from being animated, so
    // the layer gets no animation.
    View::animate(1, [&] { View::performWithoutAnimation([&] { box->setAlpha(0.2); }); });
    EXPECT_FALSE(box->layer().hasAnimations());

    auto offscreen = std::make_shared<View>(Rect(0, 0, 10, 10));
    int completions = 0;
    // The view has no window, so no animation is added; counting 100 for a false result shows the
    // completion ran exactly once and with finished true.
    View::animate(
        1, [&] { offscreen->setAlpha(0.3); }, [&](bool finished) { completions += finished ? 1 : 100; });
    EXPECT_FALSE(offscreen->layer().hasAnimations());
    harness.runPending();
    EXPECT_EQ(completions, 1); // nothing to animate: it completes on the next turn
}

TEST_F(AnimationTest, DelayHoldsTheStartValueAndANewAnimationStartsFromWhatIsShown)
{
    auto box = std::make_shared<View>(Rect(0, 0, 10, 10));
    root.addSubview(box);
    bool firstFinished = true;
    // Fades from 1 to 0 over 0.2 seconds after a 0.1 second delay, with the start value held while
    // it waits.
    View::animate(0.2, 0.1, curveLinear, [&] { box->setAlpha(0); }, [&](bool finished) { firstFinished = finished; });
    harness.advance(0.05);
    EXPECT_NEAR(box->layer().presentationOpacity(now()), 1, 1e-9);
    harness.advance(0.15);
    // 0.2 seconds in, the fade is 0.1 seconds into its 0.2 seconds, so opacity is halfway at 0.5.
    EXPECT_NEAR(box->layer().presentationOpacity(now()), 0.5, 1e-6);

    // The new animation starts from the shown 0.5 rather than the old model value 0, so 0.1
    // seconds into its 0.2 seconds it reads 0.75.
    View::animate(0.2, 0, curveLinear, [&] { box->setAlpha(1); });
    EXPECT_NEAR(box->layer().presentationOpacity(now()), 0.5, 1e-6);
    harness.advance(0.1);
    EXPECT_NEAR(box->layer().presentationOpacity(now()), 0.75, 1e-6);
    harness.advance(0.2);
    EXPECT_FALSE(firstFinished); // replaced before it ended
}

TEST_F(AnimationTest, EndlessRepeatingGroupRunsUntilRemovedByItsKey)
{
    auto button = std::make_shared<View>(Rect(100, 100, 100, 40));
    root.addSubview(button);
    auto pulse = kit::testing::makePulse();
    button->layer().addAnimation(pulse, "scale");

    // Lands well past many cycles of the pulse, showing that the repeating group is still attached
    // and running that late.
    harness.advance(35 * 1.75 + 0.875); // the top of a pulse
    EXPECT_TRUE(window->isAnimating());
    EXPECT_NE(button->layer().animationForKey("scale"), nullptr);
    EXPECT_NEAR(button->layer().presentationTransform(now()).a, 1.04, 1e-3);
    harness.advance(0.875);
    EXPECT_NEAR(button->layer().presentationTransform(now()).a, 1.0, 1e-3);

    // Removing by the key used when adding ends the group; with nothing else running, the window
    // stops animating and the transform goes back to identity.
    button->layer().removeAnimationForKey("scale");
    harness.advance(0.4);
    EXPECT_EQ(button->layer().animationForKey("scale"), nullptr);
    EXPECT_EQ(button->layer().presentationTransform(now()), AffineTransform::identity());
    EXPECT_FALSE(window->isAnimating());
}

TEST_F(AnimationTest, CrossDissolveShowsBothPicturesHalfway)
{
    auto panel = std::make_shared<View>(Rect(0, 0, 100, 100));
    panel->setBackgroundColor(Color::black());
    root.addSubview(panel);
    int completions = 0;
    View::transition(
        *panel, 0.2, transitionCrossDissolve, [&] { panel->setBackgroundColor(Color::white()); },
        [&](bool) { ++completions; });
    harness.advance(0.1);
    // Pixel (150, 150) is point (50, 50) at scale 3; halfway from black to white its red channel
    // is about 0.5.
    Rgba halfway = window->render().pixel(150, 150);
    EXPECT_NEAR(halfway.red, 0.5, 0.05);
    harness.advance(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(window->render().pixel(150, 150).red, 1, 0.01);
    // No extra layers are left on the panel once the cross dissolve has finished.
    EXPECT_TRUE(panel->layer().sublayers().empty());
}

TEST_F(AnimationTest, PropertyAnimatorScrubsPausesAndRunsToTheEnd)
{
    auto box = std::make_shared<View>(Rect(0, 0, 10, 10));
    root.addSubview(box);
    box->setAlpha(0);
    std::vector<PropertyAnimator::Position> ends;
    auto animator = PropertyAnimator::make(1, AnimationCurve::linear, [&] { box->setAlpha(1); });
    animator->addCompletion([&](PropertyAnimator::Position p) { ends.push_back(p); });
    // Setting the fraction pauses the animator at 0.25 of the fade, and the shown opacity stays
    // there however far the clock moves.
    animator->setFractionComplete(0.25);
    EXPECT_NEAR(box->layer().presentationOpacity(now()), 0.25, 1e-9);
    harness.advance(5);
    EXPECT_NEAR(box->layer().presentationOpacity(now()), 0.25, 1e-9);

    animator->startAnimation();
    // Started from 0.25 it keeps the same rate, so 0.5 seconds later it reads 0.75 and it ends
    // after 0.75 seconds; the next 0.5 takes it past the end.
    harness.advance(0.5);
    EXPECT_NEAR(box->layer().presentationOpacity(now()), 0.75, 0.02);
    harness.advance(0.5);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], PropertyAnimator::Position::end);
    EXPECT_EQ(animator->state(), PropertyAnimator::State::inactive);
    EXPECT_DOUBLE_EQ(box->layer().presentationOpacity(now()), 1);
}

TEST_F(AnimationTest, DiscreteContentsKeyframesShowTheFrameOfTheirKeyTime)
{
    auto overlay = std::make_shared<View>(Rect(0, 0, 20, 10));
    root.addSubview(overlay);
    auto frameOf = [](Color color) {
        GraphicsContext context({20, 10}, 1);
        context.fillRect({0, 0, 20, 10}, color);
        return context.image();
    };
    // Three solid 20 by 10 frames; the discrete keyframes swap the layer's contents between them
    // without blending.
    Image red = frameOf(Color::red()), green = frameOf(Color::rgba(0, 1, 0)), blue = frameOf(Color::rgba(0, 0, 1));
    auto schedule = KeyframeAnimation::make("contents");
    schedule->values = {red, green, blue, blue};
    // With a 4 second duration these key times show red from 0 to 1 s, green from 1 to 3 s and
    // blue from 3 s on.
    schedule->keyTimes = {0, 0.25, 0.75, 1};
    schedule->calculationMode = CalculationMode::discrete;
    schedule->duration = 4;
    // Forwards fill together with removedOnCompletion false keep the last frame shown after the
    // end, though the model contents stay empty.
    schedule->fillMode = FillMode::forwards;
    schedule->removedOnCompletion = false;
    overlay->layer().addAnimation(schedule, "");
    auto shownAt = [&](double seconds) {
        harness.advance(seconds);
        // Pixel (30, 15) is point (10, 5) at scale 3, the middle of the overlay.
        return window->render().pixel(30, 15);
    };
    EXPECT_EQ(shownAt(0.5).red, 1);
    EXPECT_EQ(shownAt(1).green, 1);   // 1.5 s
    EXPECT_EQ(shownAt(1.6).blue, 1);  // 3.1 s
    EXPECT_EQ(shownAt(10).blue, 1);   // held after the end
    EXPECT_TRUE(overlay->layer().contents().isEmpty()); // the model never changed
    EXPECT_FALSE(window->isAnimating());
}

TEST_F(AnimationTest, AnimatedViewsLetTouchesPassUnlessAllowed)
{
    auto button = std::make_shared<View>(Rect(0, 0, 100, 100));
    root.addSubview(button);
    // With no options the scaled view ignores touches until the animation ends, so hit testing
    // passes through it.
    View::animate(0.2, 0, animationOptionsNone, [&] { button->setTransform(AffineTransform::scale(0.95, 0.95)); });
    EXPECT_TRUE(button->isInteractionBlockedByAnimation());
    EXPECT_NE(window->hitTest({50, 50}, nullptr), button.get());
    harness.advance(0.3);
    EXPECT_EQ(window->hitTest({50, 50}, nullptr), button.get());
    // allowUserInteraction keeps the view hittable while it animates.
    View::animate(0.2, 0, allowUserInteraction, [&] { button->setBackgroundColor(Color::systemGray4()); });
    EXPECT_FALSE(button->isInteractionBlockedByAnimation());
    EXPECT_EQ(window->hitTest({50, 50}, nullptr), button.get());
}

TEST_F(AnimationTest, PropertyAnimatorStoppedWithoutFinishingLeavesValuesWhereTheyStand)
{
    auto box = std::make_shared<View>(Rect(0, 0, 10, 10));
    root.addSubview(box);
    bool completed = false;
    auto animator = PropertyAnimator::make(1, AnimationCurve::linear, [&] {
        box->setAlpha(0);
        // Moves the centre from (5, 5) to (105, 5), so at fraction 0.4 the x coordinate is 5 + 0.4
        // × 100 = 45.
        box->setCenter({105, 5});
    });
    animator->addCompletion([&](PropertyAnimator::Position) { completed = true; });
    animator->setFractionComplete(0.4);
    // Stopping without finishing writes the values at 0.4 into the model (alpha 1 - 0.4 = 0.6),
    // removes the animations and never runs the completion.
    animator->stopAnimation(true);
    EXPECT_EQ(animator->state(), PropertyAnimator::State::inactive);
    EXPECT_FALSE(box->layer().hasAnimations());
    EXPECT_NEAR(box->alpha(), 0.6, 1e-9);
    EXPECT_NEAR(box->center().x, 45, 1e-9);
    harness.advance(2);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(window->isAnimating());
}

TEST_F(AnimationTest, LeavingTheWindowEndsRunningAnimations)
{
    auto box = std::make_shared<View>(Rect(0, 0, 10, 10));
    root.addSubview(box);
    std::optional<bool> result;
    View::animate(1, [&] { box->setAlpha(0); }, [&](bool finished) { result = finished; });
    harness.advance(0.5);
    // Leaving the window ends the animation; its completion runs with false on the next turn,
    // which runPending provides.
    box->removeFromSuperview();
    harness.runPending();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
}

} // namespace
