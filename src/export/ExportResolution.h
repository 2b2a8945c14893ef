#pragma once

#include "kit/graphics/Geometry.h"

#include <array>
#include <string>

namespace tarvel {

// The resolutions the sheet offers, by index: the row's title and the portrait render it stands for.
struct ExportResolution {
    const char* title;
    kit::Size renderSize;
};

inline constexpr std::array<ExportResolution, 4> exportResolutions{{
    {"Highest - 4K", {2160, 3840}},
    {"High - 1080p", {1080, 1920}},
    {"Medium - 720p", {720, 1280}},
    {"Low - 540p", {540, 960}},
}};

// The render of an index; an index the sheet does not offer renders at 1080p.
inline kit::Size renderSizeForResolution(int index)
{
    if (index < 0 || index >= static_cast<int>(exportResolutions.size()))
        return exportResolutions[1].renderSize;
    return exportResolutions[static_cast<size_t>(index)].renderSize;
}

} // namespace tarvel
