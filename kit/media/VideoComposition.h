#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/media/TimeRange.h"

#include <memory>
#include <vector>

namespace kit {

class Layer;
class MutableCompositionTrack;

// How one track's picture is placed in the render: a transform from its natural picture (origin top
// left, y down) to render pixels, changing at given times.
class VideoCompositionLayerInstruction {
public:
    static std::shared_ptr<VideoCompositionLayerInstruction> make(const MutableCompositionTrack& track);
    static std::shared_ptr<VideoCompositionLayerInstruction> make(int trackID);

    int trackID() const { return trackID_; }
    // From `time` on (until a later setting) the track's picture is drawn with `transform`.
    void setTransform(const AffineTransform& transform, const MediaTime& time);
    // The transform in effect at `time`: the latest one set at or before it, else the identity.
    AffineTransform transformAt(const MediaTime& time) const;

private:
    explicit VideoCompositionLayerInstruction(int trackID) : trackID_(trackID) {}
    struct Setting {
        MediaTime time;
        AffineTransform transform;
    };
    int trackID_;
    std::vector<Setting> settings_;
};

struct VideoCompositionInstruction {
    static std::shared_ptr<VideoCompositionInstruction> make() { return std::make_shared<VideoCompositionInstruction>(); }

    TimeRange timeRange = TimeRange::invalidRange();
    std::vector<std::shared_ptr<VideoCompositionLayerInstruction>> layerInstructions;
};

// Puts the composed video into a layer tree: each output frame becomes the video layer's picture and
// the parent layer, with everything above the video layer, is drawn over it at that frame's time. The
// tree is laid out in the movie's geometry, origin at the bottom left, so the tool flips the parent
// layer's geometry (its sublayers' frames count y upwards; their contents stay upright).
class AnimationTool {
public:
    static std::shared_ptr<AnimationTool> postProcessingAsVideoLayer(std::shared_ptr<Layer> videoLayer,
                                                                    std::shared_ptr<Layer> parentLayer);

    const std::shared_ptr<Layer>& videoLayer() const { return videoLayer_; }
    const std::shared_ptr<Layer>& parentLayer() const { return parentLayer_; }

private:
    AnimationTool(std::shared_ptr<Layer> videoLayer, std::shared_ptr<Layer> parentLayer)
        : videoLayer_(std::move(videoLayer)), parentLayer_(std::move(parentLayer))
    {
    }
    std::shared_ptr<Layer> videoLayer_;
    std::shared_ptr<Layer> parentLayer_;
};

// How a composition's video is rendered: the picture size, the output frame rate (one frame per frame
// duration), the instructions that place each track and the animation tool that draws layers over it.
struct VideoComposition {
    static std::shared_ptr<VideoComposition> make() { return std::make_shared<VideoComposition>(); }

    Size renderSize;
    MediaTime frameDuration = MediaTime::invalidTime();
    std::vector<std::shared_ptr<VideoCompositionInstruction>> instructions;
    std::shared_ptr<AnimationTool> animationTool;
};

} // namespace kit
