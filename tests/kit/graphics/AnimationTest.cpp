/*
 * Tests the animation model from the bottom up: timing curves, the mapping of local time to
 * progress, interpolation of values and keyframe lookup, then how a Layer applies, composes, ends,
 * replaces and reports its animations. Tests that depend on the current time use
 * LayerAnimationTest, which installs a VirtualClock at media time 1000 and restores the earlier
 * clock afterwards, so an animation added without a begin time starts at 1000. The closing tests
 * build a discrete, kept contents animation from (frame, time) pairs through overlaySchedule and
 * check which frame a layer shows at given times, including after the end.
 */
#include "kit/graphics/Animation.h"

#include "LayerTestSupport.h"
#include "PulseAnimation.h"

#include "kit/foundation/Clock.h"
#include "kit/graphics/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kit {
namespace {

// Unwraps a double animation value; when the value is missing it records a failure and returns
// NaN, so the caller's comparison fails as well instead of reading an empty optional.
double number(const std::optional<AnimationValue>& value)
{
    EXPECT_TRUE(value.has_value());
    return value ? std::get<double>(*value) : NAN;
}

// Runs each test on a virtual clock standing at media time 1000.
class LayerAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock in force before the test is kept so TearDown can put it back and later tests
        // do not inherit this virtual clock.
        previous = Clock::currentShared();
        // Starting at 1000 rather than 0 means a time such as 1000.5 in the tests reads as half a
        // second after an animation added at the start.
        clock = std::make_shared<VirtualClock>(1000);
        Clock::setCurrent(clock);
    }
    void TearDown() override { Clock::setCurrent(previous); }

    std::shared_ptr<Clock> previous;
    std::shared_ptr<VirtualClock> clock;
};

TEST(TimingFunction, CurvesKeepTheirEndsAndShapes)
{
    struct Case {
        const char* name;
        TimingFunction curve;
        double progress, expected;
    };
    const Case cases[] = {
        {"linear is the identity", TimingFunction::linear(), 0.3, 0.3},
        {"ends are exact", TimingFunction::easeInEaseOut(), 1, 1},
        {"start is exact", TimingFunction::easeIn(), 0, 0},
        {"ease in and out is symmetric", TimingFunction::easeInEaseOut(), 0.5, 0.5},
        {"ease in and out, a quarter in", TimingFunction::easeInEaseOut(), 0.25, 0.129162},
        {"ease in starts slowly", TimingFunction::easeIn(), 0.5, 0.315357},
        {"ease out starts quickly", TimingFunction::easeOut(), 0.5, 0.684643},
        {"the system default", TimingFunction::systemDefault(), 0.5, 0.802403},
    };
    // Each curve maps progress in 0..1 to eased progress; the tolerance of 1e-5 fits the six
    // decimals of the expected values.
    for (const auto& c : cases)
        EXPECT_NEAR(c.curve.evaluate(c.progress), c.expected, 1e-5) << c.name;

    // The default curve must never go backwards: sampled at every hundredth from 0.01 to 1, each
    // value is at least the one before, starting from 0.
    double previous = 0;
    for (int i = 1; i <= 100; ++i) {
        double value = TimingFunction::systemDefault().evaluate(i / 100.0);
        EXPECT_GE(value, previous) << "at " << i;
        previous = value;
    }
}

TEST(AnimationTiming, ProgressFollowsRepeatsReversalSpeedOffsetAndFill)
{
    struct Case {
        const char* name;
        double repeatCount;
        bool autoreverses;
        double speed, timeOffset;
        FillMode fill;
        double localTime;
        std::optional<double> progress;
    };
    // Worked rows with duration 1: 3 repeats at 1.25 give 0.25; 2.5 repeats end at 2.5, so filling
    // forwards at 9 holds 0.5; reversing at 1.25 runs back to 0.75; speed 2 at 0.25 gives 0.5;
    // speed 0 freezes at the 0.3 offset; an offset of 0.75 at 0.5 wraps 1.25 to 0.25. The end time
    // itself counts as past the end, so it has no progress unless filled.
    const Case cases[] = {
        {"halfway", 0, false, 1, 0, FillMode::removed, 0.5, 0.5},
        {"before the start", 0, false, 1, 0, FillMode::removed, -0.1, std::nullopt},
        {"before the start, filled backwards", 0, false, 1, 0, FillMode::backwards, -0.1, 0},
        {"at the end", 0, false, 1, 0, FillMode::removed, 1, std::nullopt},
        {"after the end, filled forwards", 0, false, 1, 0, FillMode::forwards, 5, 1},
        {"second repeat", 3, false, 1, 0, FillMode::removed, 1.25, 0.25},
        {"fractional repeats end part way", 2.5, false, 1, 0, FillMode::forwards, 9, 0.5},
        {"reversing", 0, true, 1, 0, FillMode::removed, 1.25, 0.75},
        {"reversed back to the start", 0, true, 1, 0, FillMode::forwards, 2, 0},
        {"endless", infiniteRepeat, false, 1, 0, FillMode::removed, 1e6 + 0.5, 0.5},
        {"double speed", 0, false, 2, 0, FillMode::removed, 0.25, 0.5},
        {"paused at an offset", 0, false, 0, 0.3, FillMode::removed, 7, 0.3},
        {"offset wraps around", 0, false, 1, 0.75, FillMode::removed, 0.5, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = BasicAnimation::make("opacity");
        a->duration = 1;
        a->repeatCount = c.repeatCount;
        a->autoreverses = c.autoreverses;
        a->speed = c.speed;
        a->timeOffset = c.timeOffset;
        a->fillMode = c.fill;
        auto progress = a->progressAt(c.localTime);
        // Presence is asserted first so the value below is only read when both sides have one.
        ASSERT_EQ(progress.has_value(), c.progress.has_value());
        if (progress) {
            EXPECT_NEAR(*progress, *c.progress, 1e-12);
        }
    }
}

TEST(AnimationTiming, ActiveDurationCountsRepeatsAndReversals)
{
    auto a = BasicAnimation::make("opacity");
    EXPECT_DOUBLE_EQ(a->activeDuration(), 0.25); // duration 0 is the platform's default
    // Once set: 2 s per pass, 1.5 repeats, doubled for the reverse pass, gives 2 × 1.5 × 2 = 6 s.
    a->duration = 2;
    a->repeatCount = 1.5;
    a->autoreverses = true;
    EXPECT_DOUBLE_EQ(a->activeDuration(), 6);
    a->repeatCount = infiniteRepeat;
    EXPECT_TRUE(std::isinf(a->activeDuration()));
}

TEST(BasicAnimation, MissingEndsTakeTheModelValue)
{
    auto a = BasicAnimation::make("opacity");
    a->duration = 1;
    a->fromValue = 0.0;
    // valueAt takes the local time and the model value; with no toValue the end is the model's
    // 0.8, so halfway from 0 gives 0.4.
    EXPECT_DOUBLE_EQ(number(a->valueAt(0.5, 0.8)), 0.4);
    a->fromValue.reset();
    a->toValue = 0.0;
    // With no fromValue the start is the model's 0.8, and a quarter of the way to 0 is 0.8 − 0.2 =
    // 0.6.
    EXPECT_DOUBLE_EQ(number(a->valueAt(0.25, 0.8)), 0.6);
    a->timingFunction = TimingFunction::easeInEaseOut();
    a->fromValue = 0.0;
    a->toValue = 1.0;
    // The timing curve bends progress before mixing, so from 0 to 1 the value equals the
    // ease-in-ease-out curve at 0.25 from the table above.
    EXPECT_NEAR(number(a->valueAt(0.25, 1.0)), 0.129162, 1e-5);
}

TEST(Interpolation, ValuesMixComponentWise)
{
    // Each field mixes on its own: halfway between x 0 and 10 is 5, between width 10 and 30 is 20,
    // and so on.
    auto mixed = interpolate(Rect{0, 0, 10, 10}, Rect{10, 20, 30, 40}, 0.5);
    EXPECT_EQ(std::get<Rect>(mixed), (Rect{5, 10, 20, 25}));
    auto transform = std::get<AffineTransform>(
        interpolate(AffineTransform::identity(), AffineTransform::translation(10, 0).scaledBy(0.9, 0.9), 0.5));
    // The diagonal entries mix linearly, landing halfway between 1 and 0.9 at 0.95.
    EXPECT_NEAR(transform.a, 0.95, 1e-12);
    EXPECT_NEAR(transform.d, 0.95, 1e-12);
    EXPECT_NEAR(transform.tx, 5, 1e-12);
    auto colour = std::get<Color>(
        interpolate(Color::dynamic({0, 0, 0, 1}, {1, 1, 1, 1}), Color::dynamic({1, 0, 0, 1}, {0, 0, 1, 0}), 0.5));
    // Dynamic colours mix light with light and dark with dark: the dark ends {1,1,1,1} and
    // {0,0,1,0} meet at {0.5,0.5,1,0.5}.
    EXPECT_EQ(colour.light(), (Rgba{0.5, 0, 0, 1}));
    EXPECT_EQ(colour.dark(), (Rgba{0.5, 0.5, 1, 0.5}));
    Image a = testing::solidImage({1, 1}, {1, 0, 0, 1}), b = testing::solidImage({1, 1}, {0, 0, 1, 1});
    // Images do not blend: below one half the result carries the first image's data, from one half
    // on the second's.
    EXPECT_EQ(std::get<Image>(interpolate(a, b, 0.49)).data(), a.data());
    EXPECT_EQ(std::get<Image>(interpolate(a, b, 0.5)).data(), b.data());
}

TEST(KeyframeAnimation, LinearValuesFollowKeyTimes)
{
    auto a = KeyframeAnimation::make("position.x");
    a->duration = 10;
    a->values = {0.0, 100.0, 50.0};
    a->keyTimes = {0, 0.8, 1};
    // At 4 s progress is 0.4, halfway through the 0..0.8 span, so halfway from 0 to 100; at 9 s it
    // is halfway through 0.8..1, from 100 to 50, giving 75.
    EXPECT_DOUBLE_EQ(number(a->valueAt(4, 0.0)), 50);
    EXPECT_DOUBLE_EQ(number(a->valueAt(9, 0.0)), 75);
    a->keyTimes.clear(); // evenly spaced
    // With no key times the three values sit at 0, 0.5 and 1, so 2.5 s is halfway from 0 to 100
    // and 7.5 s halfway from 100 to 50.
    EXPECT_DOUBLE_EQ(number(a->valueAt(2.5, 0.0)), 50);
    EXPECT_DOUBLE_EQ(number(a->valueAt(7.5, 0.0)), 75);
}

TEST(KeyframeAnimation, DiscreteValuesHoldFromTheirKeyTimeToTheNext)
{
    struct Case {
        const char* name;
        std::vector<double> keyTimes;
        double localTime;
        double expected;
    };
    // Values 10, 20, 30 over 10 seconds.
    const Case cases[] = {
        {"as many key times as values, first", {0, 0.2, 0.7}, 1.999, 10},
        {"as many key times as values, switch", {0, 0.2, 0.7}, 2, 20},
        {"as many key times as values, last holds", {0, 0.2, 0.7}, 9.9, 30},
        {"one more key time, middle", {0, 0.2, 0.7, 1}, 6.9, 20},
        {"one more key time, last", {0, 0.2, 0.7, 1}, 7, 30},
        {"key times beyond the end", {0, 0.5, 2}, 9.9, 20},
        {"no key times: even thirds", {}, 3.2, 10},
        {"no key times: last third", {}, 6.7, 30},
        {"key times out of order: the last one passed counts", {0, 0.7, 0.2}, 5, 30},
    };
    // A value holds from its own key time until the next one. Key times past 1 are never reached,
    // so 2 leaves 20 in force at 9.9 s. Without key times the three values split the run into
    // equal thirds, so 3.2 s (0.32) is still the first and 6.7 s (0.67) the last. When key times
    // are out of order, the last one in the list that has been passed picks the value, so 0.2
    // beats 0.7 at 5 s.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = KeyframeAnimation::make("opacity");
        a->duration = 10;
        a->calculationMode = CalculationMode::discrete;
        a->values = {10.0, 20.0, 30.0};
        a->keyTimes = c.keyTimes;
        EXPECT_DOUBLE_EQ(number(a->valueAt(c.localTime, 0.0)), c.expected);
    }
}

TEST(KeyframeAnimation, WithoutValuesItHasNoEffect)
{
    auto a = KeyframeAnimation::make("contents");
    a->keyTimes = {0, 0.5};
    a->calculationMode = CalculationMode::discrete;
    a->beginTime = animationBeginTimeAtZero;
    a->duration = 10;
    // With no values the animation yields nothing, even with key times and a duration set.
    EXPECT_FALSE(a->valueAt(5, Image()).has_value());
    auto layer = Layer::make();
    Image own = testing::solidImage({1, 1}, {1, 0, 0, 1});
    layer->setContents(own);
    layer->addAnimation(a, "");
    // The layer then falls back to its own contents rather than showing an empty image.
    EXPECT_EQ(layer->presentationContents(5).data(), own.data());
}

TEST_F(LayerAnimationTest, ABeginTimeOfZeroStartsWhenAddedAndTheLayerShowsItHalfway)
{
    auto layer = Layer::make();
    auto fade = BasicAnimation::make("opacity");
    fade->fromValue = 0.0;
    fade->toValue = 1.0;
    fade->duration = 0.2;
    layer->addAnimation(fade, "fade");
    // Added at 1000 with no begin time, 0.1 s later is halfway through 0.2 s, so opacity reads
    // 0.5.
    clock->advanceBy(0.1);

    EXPECT_DOUBLE_EQ(layer->animationForKey("fade")->beginTime, 1000);
    EXPECT_NEAR(layer->presentationOpacity(clock->mediaTime()), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(layer->opacity(), 1); // the model value stays
    fade->toValue = 0.0; // the layer holds its own copy
    EXPECT_NEAR(layer->presentationOpacity(clock->mediaTime()), 0.5, 1e-9);
}

TEST_F(LayerAnimationTest, AnEndedAnimationIsRemovedAndReportsItsEndOnce)
{
    auto layer = Layer::make();
    layer->setOpacity(0.3);
    std::vector<bool> stops;
    auto fade = BasicAnimation::make("opacity");
    fade->fromValue = 1.0;
    fade->duration = 1;
    fade->didStop = [&](bool finished) { stops.push_back(finished); };
    layer->addAnimation(fade, "fade");

    // updateAnimations returns true while some animation is running or still to begin; here the
    // fade runs from 1 to the model's 0.3, so halfway is 0.65.
    EXPECT_TRUE(layer->updateAnimations(1000.5));
    EXPECT_TRUE(stops.empty());
    EXPECT_NEAR(layer->presentationOpacity(1000.5), 0.65, 1e-9);
    // Past the end it has no effect even before the update removes it.
    EXPECT_DOUBLE_EQ(layer->presentationOpacity(1001), 0.3);
    // The update at the end removes the fade and reports a finished stop; the later update finds
    // nothing and reports nothing more.
    EXPECT_FALSE(layer->updateAnimations(1001));
    EXPECT_FALSE(layer->updateAnimations(1002));
    EXPECT_EQ(stops, std::vector<bool>{true});
    EXPECT_EQ(layer->animationForKey("fade"), nullptr);
    EXPECT_FALSE(layer->hasAnimations());
}

TEST_F(LayerAnimationTest, AKeptAnimationFilledForwardsHoldsItsLastValue)
{
    auto layer = Layer::make();
    int stops = 0;
    auto move = BasicAnimation::make("position");
    move->toValue = Point{100, 0};
    move->duration = 1;
    move->fillMode = FillMode::forwards;
    move->removedOnCompletion = false;
    // A finished stop adds 1 and a cut adds 100, so a total of 1 means a single finished report
    // and no cut.
    move->didStop = [&](bool finished) { stops += finished ? 1 : 100; };
    layer->addAnimation(move, "move");

    // A kept animation counts as ended for updateAnimations, which returns false though the
    // animation stays under its key.
    EXPECT_FALSE(layer->updateAnimations(1003));
    EXPECT_FALSE(layer->updateAnimations(1004));
    EXPECT_EQ(stops, 1);
    EXPECT_NE(layer->animationForKey("move"), nullptr);
    // Filled forwards, the kept animation holds toValue at any later time; once removed, the model
    // position (0, 0) returns.
    EXPECT_EQ(layer->presentationPosition(1010), (Point{100, 0}));
    layer->removeAnimationForKey("move"); // already stopped: no second report
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(layer->presentationPosition(1010), (Point{0, 0}));
}

TEST_F(LayerAnimationTest, AnEndlessPulseRunsUntilRemovedByItsKey)
{
    auto layer = Layer::make();
    auto pulse = testing::makePulse();
    std::vector<bool> stops;
    pulse->didStop = [&](bool finished) { stops.push_back(finished); };
    layer->addAnimation(pulse, "scale");

    // Reads the horizontal scale of the presentation transform at a time measured from 1000.
    auto scaleAt = [&](double elapsed) { return layer->presentationTransform(1000 + elapsed).a; };
    EXPECT_NEAR(scaleAt(0), 1, 1e-9);
    // The checks imply a 1.75 s cycle rising for 0.875 s to 1.04; 40 whole cycles plus 0.875 +
    // 0.4375 s lands halfway down, again at 1.02.
    EXPECT_NEAR(scaleAt(0.4375), 1.02, 1e-9);
    EXPECT_NEAR(scaleAt(0.875), 1.04, 1e-9);
    EXPECT_NEAR(scaleAt(1.75 * 40 + 0.875 + 0.4375), 1.02, 1e-9);
    // The pulse scales both axes alike.
    EXPECT_DOUBLE_EQ(layer->presentationTransform(1010).d, layer->presentationTransform(1010).a);
    // An hour on, it is still running, so the update keeps it and no stop is reported.
    EXPECT_TRUE(layer->updateAnimations(1000 + 3600));
    EXPECT_TRUE(stops.empty());

    layer->removeAnimationForKey("scale");
    // Removing an endless animation by key reports a stop that did not finish.
    EXPECT_EQ(stops, std::vector<bool>{false});
    EXPECT_TRUE(layer->presentationTransform(1010).isIdentity());
    EXPECT_FALSE(layer->updateAnimations(1000 + 3601));
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(LayerAnimationTest, AGroupClipsItsChildrenToItsDuration)
{
    auto layer = Layer::make();
    auto slow = BasicAnimation::make("opacity");
    slow->fromValue = 0.0;
    slow->toValue = 1.0;
    slow->duration = 2;
    auto late = BasicAnimation::make("cornerRadius");
    late->toValue = 10.0;
    late->beginTime = 1.5;
    late->duration = 1;
    auto group = AnimationGroup::make();
    group->animations = {slow, late};
    group->duration = 1;
    group->beginTime = animationBeginTimeAtZero;
    layer->addAnimation(group, "group");

    // Children run on the group's time: slow is at 0.9 of its 2 s, so 0.45.
    EXPECT_NEAR(layer->presentationOpacity(0.9), 0.45, 1e-9);
    EXPECT_DOUBLE_EQ(layer->presentationOpacity(1.5), 1); // the group has ended
    // late would begin at 1.5 within a group that lasts 1 s, so it never shows and the model
    // radius 0 stays.
    EXPECT_DOUBLE_EQ(std::get<double>(*layer->presentationValue("cornerRadius", 0.99)), 0);
}

TEST_F(LayerAnimationTest, LaterAnimationsOfAPropertyWinAndPartsComposeWithTheWhole)
{
    auto layer = Layer::make();
    layer->setPosition({5, 5});
    auto first = BasicAnimation::make("position");
    first->fromValue = Point{0, 0};
    first->toValue = Point{100, 100};
    first->duration = 1;
    auto second = BasicAnimation::make("position");
    second->fromValue = Point{0, 0};
    second->toValue = Point{0, 10};
    second->duration = 1;
    auto horizontal = BasicAnimation::make("position.x");
    horizontal->toValue = 25.0;
    horizontal->duration = 1;
    layer->addAnimation(first, "first");
    layer->addAnimation(second, "second");
    layer->addAnimation(horizontal, "");

    // x comes from the last animation of position.x (from the model's 5 towards 25); y from "second".
    EXPECT_EQ(layer->presentationPosition(1000.5), (Point{15, 5}));
    // y comes from second, halfway from 0 to 10.
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("position.y", 1000.5)), 5);
    // Animations added with an empty key are not listed.
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(LayerAnimationTest, AddingUnderAKeyInUseReplacesTheRunningAnimation)
{
    auto layer = Layer::make();
    std::vector<std::string> stops;
    auto make = [&](const std::string& name, double to) {
        auto a = BasicAnimation::make("opacity");
        a->toValue = to;
        a->duration = 1;
        a->didStop = [&stops, name](bool finished) { stops.push_back(name + (finished ? " finished" : " cut")); };
        return a;
    };
    layer->addAnimation(make("a", 0), "fade");
    layer->addAnimation(make("b", 0.5), "fade");
    // Adding under a key in use cuts the earlier animation at once, reported as not finished.
    EXPECT_EQ(stops, std::vector<std::string>{"a cut"});
    // b runs from the model opacity 1 to 0.5, so halfway is 0.75.
    EXPECT_NEAR(layer->presentationOpacity(1000.5), 0.75, 1e-9);
    layer->removeAllAnimations();
    // removeAllAnimations cuts what is left, here b.
    EXPECT_EQ(stops, (std::vector<std::string>{"a cut", "b cut"}));
}

TEST_F(LayerAnimationTest, ABeginTimeInTheFutureWaitsUnlessFilledBackwards)
{
    auto layer = Layer::make();
    layer->setCornerRadius(4);
    auto grow = BasicAnimation::make("cornerRadius");
    grow->fromValue = 10.0;
    grow->toValue = 20.0;
    grow->beginTime = 1002;
    grow->duration = 1;
    layer->addAnimation(grow, "grow");
    // Before its beginTime, without a backwards fill, the animation has no effect, so the model's
    // 4 shows, yet updateAnimations still counts it as pending.
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("cornerRadius", 1001)), 4);
    EXPECT_TRUE(layer->updateAnimations(1001)); // still to come
    // The layer keeps its own copy, so the changed fill only counts once grow is added again under
    // the same key, replacing the earlier copy.
    grow->fillMode = FillMode::backwards;
    layer->addAnimation(grow, "grow");
    // Filled backwards, 1001 shows fromValue 10; at 1002.5 it is halfway to 20.
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("cornerRadius", 1001)), 10);
    EXPECT_DOUBLE_EQ(number(layer->presentationValue("cornerRadius", 1002.5)), 15);
}

TEST_F(LayerAnimationTest, TransformPartsChangeOnlyTheirPart)
{
    auto layer = Layer::make();
    layer->setTransform(AffineTransform::scale(2, 2));
    auto turn = BasicAnimation::make("transform.rotation.z");
    turn->fromValue = 0.0;
    turn->toValue = std::numbers::pi;
    turn->duration = 1;
    layer->addAnimation(turn, "turn");
    // Only the rotation changes while the model scale of 2 stays: a quarter turn at half time
    // gives a = d = 0, b = 2, c = −2.
    AffineTransform half = layer->presentationTransform(1000.5);
    EXPECT_NEAR(half.a, 0, 1e-9);
    EXPECT_NEAR(half.b, 2, 1e-9);
    EXPECT_NEAR(half.c, -2, 1e-9);
    EXPECT_NEAR(half.d, 0, 1e-9);
    // Reading the scale part gives the model's 2 back.
    EXPECT_NEAR(number(layer->presentationValue("transform.scale", 1000.5)), 2, 1e-9);
}

// The movie overlay: a contents animation built from hole-end times, drawn at media times.
struct OverlaySchedule {
    // Ten 1×1 images, each a different shade of red, so frames can be told apart by their data.
    std::vector<Image> frames;
    std::shared_ptr<KeyframeAnimation> animation;
};

// Key times start at 0 and then take each pair's time as a fraction of duration, while values take
// each pair's frame plus a repeat of the last one. So frame k shows from pair k−1's time (0 for
// the first) until its own, and a pair's time is where the next frame takes over.
OverlaySchedule overlaySchedule(const std::vector<std::pair<int, double>>& sortedStarts, double duration)
{
    OverlaySchedule schedule;
    for (int i = 0; i < 10; ++i)
        schedule.frames.push_back(testing::solidImage({1, 1}, {i / 10.0, 0, 0, 1}));
    auto a = KeyframeAnimation::make("contents");
    a->keyTimes.push_back(0);
    for (const auto& [frame, start] : sortedStarts) {
        a->keyTimes.push_back(start / duration);
        a->values.push_back(schedule.frames[size_t(frame)]);
    }
    // 1 is appended only when the last key time falls short of the end, giving one more key time
    // than values; the repeated last value then covers the final span, as 1100 to 1200 s in the
    // longer test. A last time past 1, like 999/100, adds nothing and leaves the repeat unreached.
    if (a->keyTimes.back() < 1)
        a->keyTimes.push_back(1);
    a->values.push_back(a->values.back());
    // With beginTime fixed at zero and the duration equal to the video's, times can be given in
    // video seconds with no clock.
    a->beginTime = animationBeginTimeAtZero;
    a->duration = duration;
    a->fillMode = FillMode::forwards;
    // Kept and filled forwards, the last frame stays after the end.
    a->removedOnCompletion = false;
    a->calculationMode = CalculationMode::discrete;
    schedule.animation = a;
    return schedule;
}

TEST(OverlayAnimation, FramesSwitchExactlyAtTheHoleEndTimes)
{
    // Three holes over 100 s, ended at 20, 45 and 62 s; the last frame's start is 999 s.
    auto schedule = overlaySchedule({{0, 20}, {1, 45}, {2, 62}, {3, 999}}, 100);
    auto overlay = Layer::make();
    int stops = 0;
    schedule.animation->didStop = [&](bool) { ++stops; };
    overlay->addAnimation(schedule.animation, "");

    // Each switch happens exactly at a hole's end: 19.999 still shows frame 0 and 20 frame 1; from
    // 62 on, frame 3 holds past 100.
    const std::pair<double, int> expected[] = {{0, 0},    {19.999, 0}, {20, 1},  {44.999, 1}, {45, 2},
                                               {61.9, 2}, {62, 3},     {99.9, 3}, {100, 3},   {150, 3}};
    for (const auto& [time, frame] : expected)
        EXPECT_EQ(overlay->presentationContents(time).data(), schedule.frames[size_t(frame)].data()) << "at " << time;
    // The ended animation stays, so frame 3 still shows at 200, and its stop is reported once.
    EXPECT_FALSE(overlay->updateAnimations(150));
    EXPECT_EQ(overlay->presentationContents(200).data(), schedule.frames[3].data());
    EXPECT_EQ(stops, 1);
}

TEST(OverlayAnimation, AVideoLongerThanTheLastStartShowsTheRepeatedValueToTheEnd)
{
    // 1200 s: the ninth hole ends at 1100 s, after the last frame's 999 s start sorts before it.
    std::vector<std::pair<int, double>> starts;
    for (int hole = 0; hole < 8; ++hole)
        starts.push_back({hole, 100.0 * (hole + 1)});
    starts.push_back({9, 999});
    starts.push_back({8, 1100});
    auto schedule = overlaySchedule(starts, 1200);
    // The last time, 1100 of 1200 s, falls short of the end, so 1 was appended.
    ASSERT_EQ(schedule.animation->keyTimes.size(), schedule.animation->values.size() + 1);
    auto overlay = Layer::make();
    overlay->addAnimation(schedule.animation, "");

    // Frame 9 comes from the pair at 999 and shows from 800 until 999; frame 8, the pair at 1100,
    // shows from 999 and, repeated, on to the end and beyond.
    const std::pair<double, int> expected[] = {{50, 0}, {850, 9}, {900, 9}, {998, 9},
                                               {999, 8}, {1100, 8},  {1199, 8}, {1300, 8}};
    for (const auto& [time, frame] : expected)
        EXPECT_EQ(overlay->presentationContents(time).data(), schedule.frames[size_t(frame)].data()) << "at " << time;
}

} // namespace
} // namespace kit
