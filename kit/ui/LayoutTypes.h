#pragma once

namespace kit {

enum class LayoutAxis { horizontal, vertical };

enum class LayoutAttribute {
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY,
    firstBaseline,
    lastBaseline,
    notAnAttribute,
};

enum class LayoutRelation { lessThanOrEqual, equal, greaterThanOrEqual };

struct LayoutPriority {
    static constexpr double required = 1000;
    static constexpr double defaultHigh = 750;
    static constexpr double defaultLow = 250;
    static constexpr double fittingSizeLevel = 50;
};

// The value of a size component that a view does not have (`intrinsicContentSize`).
inline constexpr double noIntrinsicMetric = -1;

const char* attributeName(LayoutAttribute attribute);

} // namespace kit
