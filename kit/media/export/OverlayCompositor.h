#pragma once

#include "kit/graphics/Animation.h"
#include "kit/media/export/BandWorkers.h"
#include "kit/media/pixels/Bt709.h"

#include <memory>
#include <optional>
#include <vector>

struct AVFrame;

namespace kit {
class Layer;
}

namespace kit::exporting {

// Draws the parent layer's sublayers that lie above the video layer onto each output frame (what lies
// beneath is covered by the opaque video picture). They are drawn in the movie's geometry (origin bottom
// left) into a small picture covering only where they are, and converted to Y'CbCr once; frames reuse it
// for as long as their presentation does not change, so a discrete "contents" animation costs one
// drawing per switch. The picture is laid over the frame's rows it covers only, in bands on `bands`' threads
// when given.
class OverlayCompositor {
public:
    OverlayCompositor(std::shared_ptr<Layer> parentLayer, std::shared_ptr<Layer> videoLayer, int renderWidth,
                      int renderHeight, BandWorkers* bands = nullptr);

    void composite(double time, AVFrame* output);
    // Draws the overlay as it is at `time` now, so that the frame of that time only lays it over: the
    // export draws the first one while the decoder is still busy with its first picture.
    void prepare(double time);

    // How often the overlay was drawn anew; for tests.
    int drawCount() const { return drawCount_; }

private:
    using Presentation = std::vector<std::optional<AnimationValue>>;
    std::vector<const Layer*> layersAboveVideo() const;
    Presentation presentationAt(double time, const std::vector<const Layer*>& layers) const;
    bool samePresentation(const Presentation& a, const Presentation& b) const;
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    PixelRect regionAt(double time, const std::vector<const Layer*>& layers) const;
    void redraw(double time, PixelRect region);
    void drawIfChanged(double time);

    std::shared_ptr<Layer> parentLayer_;
    std::shared_ptr<Layer> videoLayer_;
    int renderWidth_;
    int renderHeight_;
    BandWorkers* bands_;
    std::vector<const Layer*> topLayers_; // drawn, each with its sublayers
    std::vector<const Layer*> layers_;    // and all of those
    bool drawn_ = false;
    bool animated_ = false;
    Presentation presentation_;
    pixels::Yuv420Patch patch_;
    int drawCount_ = 0;
};

} // namespace kit::exporting
