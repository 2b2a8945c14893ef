#pragma once

#include "kit/graphics/Animation.h"

#include <memory>

namespace kit::testing {

// A button's endless pulse: grows to `top` for half of each `period`, shrinks back for the other half.
inline std::shared_ptr<AnimationGroup> makePulse(double top = 1.04, double period = 1.75)
{
    auto half = [&](double from, double to, double begin) {
        auto scale = BasicAnimation::make("transform.scale");
        scale->fromValue = from;
        scale->toValue = to;
        scale->duration = period / 2;
        scale->beginTime = begin;
        scale->timingFunction = TimingFunction::easeInEaseOut();
        return scale;
    };
    auto pulse = AnimationGroup::make();
    pulse->animations = {half(1.0, top, 0), half(top, 1.0, period / 2)};
    pulse->duration = period;
    pulse->repeatCount = infiniteRepeat;
    return pulse;
}

} // namespace kit::testing
