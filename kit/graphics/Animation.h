#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kit {

using AnimationValue = std::variant<double, Point, Size, Rect, AffineTransform, Color, Image>;

enum class FillMode { removed, forwards, backwards, both };
enum class CalculationMode { linear, discrete };

// Cubic-bezier timing curves of the platform.
struct TimingFunction {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1; // linear
    static TimingFunction linear() { return {}; }
    static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    static TimingFunction systemDefault() { return {0.25, 0.1, 0.25, 1}; }
    double evaluate(double progress) const;
};

// A begin time that means time zero itself rather than "when the animation is added", for layer trees
// drawn at media times (the movie export).
inline constexpr double animationBeginTimeAtZero = 1e-100;
inline constexpr double infiniteRepeat = std::numeric_limits<double>::infinity();

// A key path names one of a layer's animatable properties (Layer::animatableProperties) or a part of one:
// "position.x", "position.y", "bounds.size", "bounds.origin", "transform.scale", "transform.scale.x",
// "transform.scale.y", "transform.rotation.z", "transform.translation.x", "transform.translation.y".
class Animation {
public:
    virtual ~Animation() = default;
    virtual std::shared_ptr<Animation> copy() const = 0;

    std::string keyPath;
    double beginTime = 0; // 0: when added to a layer
    double duration = 0;  // 0 means the platform's 0.25 s
    double repeatCount = 0;
    bool autoreverses = false;
    double speed = 1;
    double timeOffset = 0;
    FillMode fillMode = FillMode::removed;
    bool removedOnCompletion = true;
    TimingFunction timingFunction = TimingFunction::linear();
    // Runs once on the main thread when the animation ends or is removed (finished = ran to its end).
    std::function<void(bool finished)> didStop;

    // The value of `keyPath` at a local time (seconds since the animation's begin), or none when the
    // animation has no effect at that time. `modelValue` is the layer's own value for relative animations.
    virtual std::optional<AnimationValue> valueAt(double localTime, const AnimationValue& modelValue) const = 0;
    // Total active time, with repeats; infinite for endless repeats.
    double activeDuration() const;

    // The duration of one pass: `duration`, or 0.25 s when it is 0.
    double effectiveDuration() const;
    // How far through the current pass the animation is at a local time (0...1, after speed, time offset,
    // repeats, autoreversing, fill mode and timing function), or none when it has no effect then.
    std::optional<double> progressAt(double localTime) const;
    // The local time at which the active period ends; infinite for endless repeats or a speed of 0.
    double endTime() const;
};

// The value a fraction of the way from one value to another: component-wise for numbers, points, sizes,
// rects, transforms and colours (light and dark separately); images switch halfway.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double fraction);

class BasicAnimation final : public Animation {
public:
    static std::shared_ptr<BasicAnimation> make(std::string keyPath);
    std::shared_ptr<Animation> copy() const override { return std::make_shared<BasicAnimation>(*this); }
    std::optional<AnimationValue> fromValue;
    std::optional<AnimationValue> toValue;
    std::optional<AnimationValue> valueAt(double localTime, const AnimationValue& modelValue) const override;
};

class KeyframeAnimation final : public Animation {
public:
    static std::shared_ptr<KeyframeAnimation> make(std::string keyPath);
    std::shared_ptr<Animation> copy() const override { return std::make_shared<KeyframeAnimation>(*this); }
    std::vector<AnimationValue> values;
    // Fractions of the duration, ascending; empty: evenly spaced. Discrete values hold from their key time to
    // the next: keyTimes may have as many entries as values (the last value holds to the end) or one more.
    std::vector<double> keyTimes;
    CalculationMode calculationMode = CalculationMode::linear;
    std::optional<AnimationValue> valueAt(double localTime, const AnimationValue& modelValue) const override;
};

class AnimationGroup final : public Animation {
public:
    static std::shared_ptr<AnimationGroup> make();
    std::shared_ptr<Animation> copy() const override;
    std::vector<std::shared_ptr<Animation>> animations; // their begin times are relative to the group's
    // The group's own keyPath, when set, names the path valueAt answers for.
    std::optional<AnimationValue> valueAt(double localTime, const AnimationValue& modelValue) const override;
    // The time the children see at a local time of the group (within 0...the group's duration), or none when
    // the group has no effect then. A child's local time is this minus its begin time.
    std::optional<double> childTime(double localTime) const;
    // The value of `path` at the group's local time: the children animating it are applied in order, the last
    // one with an effect then wins.
    std::optional<AnimationValue> valueFor(const std::string& path, double localTime,
                                           const AnimationValue& modelValue) const;
};

} // namespace kit
