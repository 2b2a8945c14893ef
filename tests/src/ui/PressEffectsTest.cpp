/*
 * Tests tarvel::addShrinkEffect and tarvel::addPressEffect on a titled button placed on a harness
 * window. The shrink checks cover the presented scale and opacity while pressed, the spring-back
 * after release, drag-out and cancel, and the soft haptic given on release. The grey press checks
 * cover the background colours. Subclasses rebuild the harness as an older system (major version
 * 16) or a vision device, where release gives no haptic. ownActions counts the button's own
 * touch-up-inside action, which shows the effects neither block nor repeat it.
 */
#include "kit/foundation/Clock.h"
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/FeedbackGenerator.h"
#include "kit/ui/ViewController.h"
#include "src/ui/PressEffects.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

class PressEffectsTest : public ::testing::Test {
protected:
    // Defaults to a phone. Subclasses pass their own profile here, so the harness and the window
    // built from it match that device.
    explicit PressEffectsTest(DeviceProfile profile = DeviceProfile::phone()) : harness(std::move(profile)) {}

    Harness harness;
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
    int ownActions = 0;

    std::shared_ptr<Button> addButton()
    {
        auto button = std::make_shared<Button>();
        button->setFrame({100, 300, 190, 64});
        button->setTitle("Continue");
        root.addSubview(button);
        button->addAction([this](Control&) { ++ownActions; }, ControlEvent::touchUpInside);
        return button;
    }

    double now() { return Clock::current().mediaTime(); }
    // Reads the presentation layer at the current clock time, giving mid-animation values rather
    // than the model value.
    double shownScale(const View& view) { return view.layer().presentationTransform(now()).a; }
    double shownAlpha(const View& view) { return view.layer().presentationOpacity(now()); }
    // Counts only haptics equal to this exact soft impact event, so other feedback is ignored.
    size_t softTaps() const
    {
        return std::count(harness.haptics().begin(), harness.haptics().end(),
                          HapticEvent{HapticEvent::Kind::impact, "soft", 1});
    }
};

TEST_F(PressEffectsTest, ShrinkPressShrinksFadesTapsAndSpringsBack)
{
    auto button = addButton();
    tarvel::addShrinkEffect(*button);
    EXPECT_FALSE(button->adjustsImageWhenHighlighted());

    harness.touchDown(*button);
    harness.advance(0.1);
    // Near 0.975 (halfway to 0.95) at 0.1 s; fully 0.95 and 0.8 opaque by 0.25 s. Pressing alone
    // gives no haptic.
    EXPECT_NEAR(shownScale(*button), 0.975, 0.01);
    harness.advance(0.15);
    EXPECT_NEAR(shownScale(*button), 0.95, 1e-9);
    EXPECT_NEAR(shownAlpha(*button), 0.8, 1e-9);
    EXPECT_EQ(softTaps(), 0u);

    harness.touchUp();
    // The haptic and the button's own action both happen on release, without advancing the clock.
    EXPECT_EQ(softTaps(), 1u);
    EXPECT_EQ(ownActions, 1);
    harness.advance(0.25);
    EXPECT_TRUE(button->layer().presentationTransform(now()).isIdentity());
    EXPECT_NEAR(shownAlpha(*button), 1, 1e-9);
}

TEST_F(PressEffectsTest, DraggingOutSpringsBackWithoutATapAndLiftingDoesNothingMore)
{
    auto button = addButton();
    tarvel::addShrinkEffect(*button);
    harness.touchDown(*button);
    harness.advance(0.3);
    // 200 points below the button's bottom edge, well outside it, so the touch leaves the control.
    Point far = {button->frame().midX(), button->frame().maxY() + 200};
    harness.touchMove(far);
    harness.advance(0.3);
    EXPECT_TRUE(button->layer().presentationTransform(now()).isIdentity());
    EXPECT_NEAR(shownAlpha(*button), 1, 1e-9);
    harness.touchUp(far);
    harness.advance(0.3);
    EXPECT_EQ(softTaps(), 0u);
    EXPECT_EQ(ownActions, 0);
    // The model transform is back to identity too, not only the presentation.
    EXPECT_TRUE(button->transform().isIdentity());
}

TEST_F(PressEffectsTest, CancelledTouchSpringsBack)
{
    auto button = addButton();
    tarvel::addShrinkEffect(*button);
    harness.touchDown(*button);
    harness.advance(0.3);
    harness.touchCancel();
    harness.advance(0.3);
    EXPECT_TRUE(button->transform().isIdentity());
    EXPECT_EQ(button->alpha(), 1);
    EXPECT_EQ(softTaps(), 0u);
}

TEST_F(PressEffectsTest, GreyPressHoldsGray4AndRestsOnGray6WhateverItWasBefore)
{
    auto button = addButton();
    button->setBackgroundColor(Color::systemBlue());
    tarvel::addPressEffect(*button);
    harness.touchDown(*button);
    harness.advance(0.25);
    EXPECT_EQ(button->backgroundColor(), Color::systemGray4());
    harness.touchUp();
    harness.advance(0.25);
    EXPECT_EQ(button->backgroundColor(), Color::systemGray6());
    EXPECT_EQ(softTaps(), 1u);
}

TEST_F(PressEffectsTest, GreyButtonTakesTouchesWhileItsColourAnimates)
{
    auto button = addButton();
    tarvel::addPressEffect(*button);
    harness.touchDown(*button);
    harness.touchUp();
    // Both actions arrive, so the 0.2 s colour animation leaves the button accepting touches.
    harness.tap(*button); // inside the 0.2 s of the first press's animations
    EXPECT_EQ(ownActions, 2);
}

class OlderSystemPressTest : public PressEffectsTest {
protected:
    static DeviceProfile olderPhone()
    {
        auto profile = DeviceProfile::phone();
        profile.systemMajorVersion = 16;
        return profile;
    }
    OlderSystemPressTest() : PressEffectsTest(olderPhone()) {}
};

TEST_F(OlderSystemPressTest, ReleaseGivesNoTapButStillSpringsBack)
{
    auto button = addButton();
    tarvel::addShrinkEffect(*button);
    harness.touchDown(*button);
    harness.advance(0.3);
    harness.touchUp();
    harness.advance(0.3);
    EXPECT_EQ(softTaps(), 0u);
    EXPECT_TRUE(button->transform().isIdentity());
}

class VisionPressTest : public PressEffectsTest {
protected:
    static DeviceProfile vision()
    {
        auto profile = DeviceProfile::pad();
        profile.idiom = UserInterfaceIdiom::vision;
        return profile;
    }
    VisionPressTest() : PressEffectsTest(vision()) {}
};

TEST_F(VisionPressTest, ReleaseGivesNoTap)
{
    auto button = addButton();
    tarvel::addShrinkEffect(*button);
    harness.tap(*button);
    EXPECT_EQ(softTaps(), 0u);
    // The button's own action still runs on vision; only the haptic is withheld.
    EXPECT_EQ(ownActions, 1);
}

} // namespace
