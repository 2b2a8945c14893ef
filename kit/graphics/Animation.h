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

// Key paths understood by layers: "opacity", "position", "position.x", "position.y", "bounds",
// "bounds.size", "transform", "transform.scale", "transform.scale.x", "transform.scale.y",
// "transform.rotation.z", "transform.translation.x", "transform.translation.y", "backgroundColor",
// "cornerRadius", "borderWidth", "borderColor", "shadowOpacity", "contents", "strokeEnd", "strokeStart".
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
};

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
    std::vector<double> keyTimes; // fractions 0...1; empty: evenly spaced
    CalculationMode calculationMode = CalculationMode::linear;
    std::optional<AnimationValue> valueAt(double localTime, const AnimationValue& modelValue) const override;
};

class AnimationGroup final : public Animation {
public:
    static std::shared_ptr<AnimationGroup> make();
    std::shared_ptr<Animation> copy() const override;
    std::vector<std::shared_ptr<Animation>> animations; // their begin times are relative to the group's
    std::optional<AnimationValue> valueAt(double localTime, const AnimationValue& modelValue) const override;
    // The values of every child animating `path` at the group's local time, in order.
    std::optional<AnimationValue> valueFor(const std::string& path, double localTime,
                                           const AnimationValue& modelValue) const;
};

} // namespace kit
