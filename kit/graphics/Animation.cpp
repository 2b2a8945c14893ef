/*
 * Computes an animation's value at a point in its local time. Animation::progressAt maps time to a
 * 0...1 fraction through speed, repeats, time offset, autoreversing, fill mode and the timing
 * curve. BasicAnimation turns that fraction into a value between its from and to values, and
 * KeyframeAnimation into one between neighbouring keyframes. AnimationGroup instead passes a
 * rescaled time to its children, nested groups included. interpolate blends two values of the same
 * kind component by component.
 */
#include "kit/graphics/Animation.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double defaultDuration = 0.25;

// One coordinate of a cubic Bézier curve running from 0 to 1 with control coordinates p1 and p2,
// at parameter s.
double bezier(double p1, double p2, double s)
{
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

// The derivative of bezier with respect to s, which Newton's steps divide by.
double bezierSlope(double p1, double p2, double s)
{
    double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

double mix(double a, double b, double t) { return a + (b - a) * t; }

Rgba mix(const Rgba& a, const Rgba& b, double t)
{
    return {mix(a.red, b.red, t), mix(a.green, b.green, t), mix(a.blue, b.blue, t), mix(a.alpha, b.alpha, t)};
}

struct Interpolator {
    double t;
    double operator()(double a, double b) const { return mix(a, b, t); }
    Point operator()(Point a, Point b) const { return {mix(a.x, b.x, t), mix(a.y, b.y, t)}; }
    Size operator()(Size a, Size b) const { return {mix(a.width, b.width, t), mix(a.height, b.height, t)}; }
    Rect operator()(const Rect& a, const Rect& b) const { return {(*this)(a.origin, b.origin), (*this)(a.size, b.size)}; }
    AffineTransform operator()(const AffineTransform& a, const AffineTransform& b) const
    {
        return {mix(a.a, b.a, t), mix(a.b, b.b, t), mix(a.c, b.c, t), mix(a.d, b.d, t), mix(a.tx, b.tx, t),
                mix(a.ty, b.ty, t)};
    }
    Color operator()(const Color& a, const Color& b) const
    {
        return Color::dynamic(mix(a.light(), b.light(), t), mix(a.dark(), b.dark(), t));
    }
    // Images cannot be blended, so the result switches from a to b at the halfway point.
    Image operator()(const Image& a, const Image& b) const { return t < 0.5 ? a : b; }
};

bool fillsForwards(FillMode mode) { return mode == FillMode::forwards || mode == FillMode::both; }
bool fillsBackwards(FillMode mode) { return mode == FillMode::backwards || mode == FillMode::both; }

// The last key time reached at a progress, or none before the first. A plain scan: key times are few, and
// ones out of order still give a defined answer.
std::optional<size_t> lastKeyReached(const std::vector<double>& keyTimes, double progress)
{
    std::optional<size_t> reached;
    for (size_t i = 0; i < keyTimes.size(); ++i)
        if (keyTimes[i] <= progress)
            reached = i;
    return reached;
}

// The index of the value a discrete keyframe animation shows at a progress.
size_t discreteIndex(const KeyframeAnimation& animation, double progress)
{
    size_t count = animation.values.size();
    const auto& keyTimes = animation.keyTimes;
    // With as many key times as values, or one more, the last key time reached picks the value,
    // and the first value shows before the first key time.
    if (keyTimes.size() == count || keyTimes.size() == count + 1)
        return std::min(lastKeyReached(keyTimes, progress).value_or(0), count - 1);
    // Otherwise the values share the progress evenly. With 4 values and progress 0.6, floor(2.4)
    // picks index 2, and progress 1 gives 4, which is capped to 3.
    return std::min(size_t(std::max(0.0, std::floor(progress * double(count)))), count - 1);
}

AnimationValue linearValue(const KeyframeAnimation& animation, double progress)
{
    const auto& values = animation.values;
    const auto& keyTimes = animation.keyTimes;
    size_t count = values.size();
    if (keyTimes.size() != count) {
        // Without one key time per value, the values are evenly spaced. With 3 values and progress
        // 0.75, position is 1.5, so values[1] and values[2] are blended halfway. The caller
        // guarantees at least two values, and count − 2 keeps i + 1 in range at progress 1.
        double position = std::clamp(progress, 0.0, 1.0) * double(count - 1);
        size_t i = std::min(size_t(position), count - 2);
        return interpolate(values[i], values[i + 1], position - double(i));
    }
    auto reached = lastKeyReached(keyTimes, progress);
    // Before the first key time the first value holds, and after the last key time the last value
    // holds.
    if (!reached)
        return values.front();
    size_t i = *reached;
    if (i + 1 >= count)
        return values.back();
    double span = keyTimes[i + 1] - keyTimes[i];
    // A zero or negative span jumps straight to the later value. The cap at 1 bounds the fraction
    // when key times are out of order.
    return interpolate(values[i], values[i + 1], span > 0 ? std::min((progress - keyTimes[i]) / span, 1.0) : 1);
}

} // namespace

double TimingFunction::evaluate(double progress) const
{
    // Outside 0...1, and for control points on the diagonal (where x(s) equals y(s)), the curve
    // maps progress to itself.
    if (progress <= 0 || progress >= 1 || (x1 == y1 && x2 == y2))
        return progress;
    // Solve x(s) = progress by Newton's method, falling back to bisection where the slope is flat.
    double s = progress;
    // Up to eight Newton steps are taken from s = progress. Once x(s) is within 1e-7 of progress,
    // the curve's y at s is the answer.
    for (int i = 0; i < 8; ++i) {
        double error = bezier(x1, x2, s) - progress;
        if (std::abs(error) < 1e-7)
            return bezier(y1, y2, s);
        double slope = bezierSlope(x1, x2, s);
        if (std::abs(slope) < 1e-6)
            break;
        s -= error / slope;
    }
    // Bisection narrows low...high towards the s where x(s) equals progress. Sixty halvings exceed
    // double precision on 0...1.
    double low = 0, high = 1;
    s = progress;
    for (int i = 0; i < 60; ++i) {
        double x = bezier(x1, x2, s);
        if (std::abs(x - progress) < 1e-9)
            break;
        (x < progress ? low : high) = s;
        s = (low + high) / 2;
    }
    return bezier(y1, y2, s);
}

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double fraction)
{
    if (from.index() != to.index())
        return fraction < 0.5 ? from : to;
    return std::visit(
        [&](const auto& a) -> AnimationValue {
            using T = std::decay_t<decltype(a)>;
            return Interpolator{fraction}(a, std::get<T>(to));
        },
        from);
}

double Animation::effectiveDuration() const { return duration > 0 ? duration : defaultDuration; }

double Animation::activeDuration() const
{
    // A repeat count of 0 or less plays once, and autoreversing doubles each repeat. For example,
    // duration 0, repeatCount 2 and autoreverses give 2 × 0.25 × 2 = 1 s.
    double repeats = repeatCount > 0 ? repeatCount : 1;
    return repeats * effectiveDuration() * (autoreverses ? 2 : 1);
}

double Animation::endTime() const
{
    // A speed of 0 or below never reaches the end in local time.
    if (speed <= 0)
        return std::numeric_limits<double>::infinity();
    return activeDuration() / speed;
}

std::optional<double> Animation::progressAt(double localTime) const
{
    double active = activeDuration();
    double pass = effectiveDuration();
    double cycle = pass * (autoreverses ? 2 : 1);
    // Speed scales time, so at speed 2 a local time of 0.5 s is 1 s into the animation.
    double t = localTime * speed;
    double withinCycle;
    if (t < 0) {
        if (!fillsBackwards(fillMode))
            return std::nullopt;
        // Before the start, backwards filling holds the start of the first cycle.
        withinCycle = 0;
    } else if (t >= active) {
        if (!fillsForwards(fillMode))
            return std::nullopt;
        // Held at the end of the last (possibly partial) cycle.
        double lastCycle = std::max(0.0, std::ceil(active / cycle) - 1);
        withinCycle = active - lastCycle * cycle;
    } else {
        if (timeOffset != 0) {
            // The offset starts the animation part way through and wraps around, as the platform's does.
            t += timeOffset;
            // The double fmod keeps t within 0...active even for a negative offset. With t 0.1,
            // offset −0.3 and active 1, t becomes 0.8. With endless repeats, t is left unwrapped.
            if (std::isfinite(active))
                t = std::fmod(std::fmod(t, active) + active, active);
        }
        withinCycle = t - std::floor(t / cycle) * cycle;
    }
    // In the second half of an autoreversing cycle, time runs backwards. With a pass of 0.25, a
    // withinCycle of 0.4 becomes 0.1.
    if (autoreverses && withinCycle > pass)
        withinCycle = cycle - withinCycle;
    return timingFunction.evaluate(std::clamp(withinCycle / pass, 0.0, 1.0));
}

std::shared_ptr<BasicAnimation> BasicAnimation::make(std::string keyPath)
{
    auto animation = std::make_shared<BasicAnimation>();
    animation->keyPath = std::move(keyPath);
    return animation;
}

std::optional<AnimationValue> BasicAnimation::valueAt(double localTime, const AnimationValue& modelValue) const
{
    auto progress = progressAt(localTime);
    if (!progress)
        return std::nullopt;
    // A missing from or to value falls back to the layer's model value, so an animation with only
    // toValue starts from the current value.
    return interpolate(fromValue.value_or(modelValue), toValue.value_or(modelValue), *progress);
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::make(std::string keyPath)
{
    auto animation = std::make_shared<KeyframeAnimation>();
    animation->keyPath = std::move(keyPath);
    return animation;
}

std::optional<AnimationValue> KeyframeAnimation::valueAt(double localTime, const AnimationValue&) const
{
    if (values.empty())
        return std::nullopt;
    auto progress = progressAt(localTime);
    if (!progress)
        return std::nullopt;
    // A single value holds throughout, since linear blending needs two.
    if (values.size() == 1)
        return values.front();
    if (calculationMode == CalculationMode::discrete)
        return values[discreteIndex(*this, *progress)];
    return linearValue(*this, *progress);
}

std::shared_ptr<AnimationGroup> AnimationGroup::make() { return std::make_shared<AnimationGroup>(); }

std::shared_ptr<Animation> AnimationGroup::copy() const
{
    // The copied vector still shares its children with the original, so each child is replaced by
    // its own copy.
    auto group = std::make_shared<AnimationGroup>(*this);
    for (auto& child : group->animations)
        if (child)
            child = child->copy();
    return group;
}

std::optional<double> AnimationGroup::childTime(double localTime) const
{
    auto progress = progressAt(localTime);
    if (!progress)
        return std::nullopt;
    // The group's progress, after its own timing curve and reversing, is scaled by one pass, so
    // children see times within 0...duration.
    return *progress * effectiveDuration();
}

std::optional<AnimationValue> AnimationGroup::valueAt(double localTime, const AnimationValue& modelValue) const
{
    if (keyPath.empty())
        return std::nullopt;
    return valueFor(keyPath, localTime, modelValue);
}

std::optional<AnimationValue> AnimationGroup::valueFor(const std::string& path, double localTime,
                                                       const AnimationValue& modelValue) const
{
    auto time = childTime(localTime);
    if (!time)
        return std::nullopt;
    std::optional<AnimationValue> result;
    for (const auto& child : animations) {
        if (!child)
            continue;
        std::optional<AnimationValue> value;
        // A child beginning at 0.1 s sees a local time of 0.2 s when the group's child time is 0.3
        // s.
        double childLocal = *time - child->beginTime;
        // Nested groups are searched for the same path whatever their own keyPath is. A later
        // child with a value overrides an earlier one.
        if (auto group = std::dynamic_pointer_cast<const AnimationGroup>(child))
            value = group->valueFor(path, childLocal, modelValue);
        else if (child->keyPath == path)
            value = child->valueAt(childLocal, modelValue);
        if (value)
            result = std::move(value);
    }
    return result;
}

} // namespace kit
