#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/media/TimeRange.h"

#include <memory>
#include <string>

namespace kit {
class Layer;
}

namespace kit::exporting {

// Everything the pipeline needs, read from the composition and the video composition before it starts.
struct ExportPlan {
    std::string outputPath;

    struct Source {
        std::string path;
        int streamIndex = -1;
        std::string codecName;
        TimeRange range;                   // of the source's media
        MediaTime mediaStart;              // where the source track's media begins
        MediaTime start = MediaTime::zero(); // where range.start falls in the composition
    };
    Source video;
    Size naturalSize;
    AffineTransform transform; // natural picture to render pixels
    int renderWidth = 0;
    int renderHeight = 0;
    MediaTime frameDuration;
    MediaTime duration; // of the composition: the output's frames cover it

    bool hasAudio = false;
    Source audio;

    std::shared_ptr<Layer> parentLayer; // none: no layers drawn over the video
    std::shared_ptr<Layer> videoLayer;

    std::string x264Preset;
    double crf = 18;
    int threads = 0;
};

} // namespace kit::exporting
