#pragma once

namespace kit {

enum CornerMask : unsigned {
    minXMinYCorner = 1, // top left
    maxXMinYCorner = 2, // top right
    minXMaxYCorner = 4, // bottom left
    maxXMaxYCorner = 8, // bottom right
    allCorners = 15,
};

// `continuous` eases from the straight edge into the corner, as the platform's smooth corners do.
enum class CornerCurve { circular, continuous };

} // namespace kit
