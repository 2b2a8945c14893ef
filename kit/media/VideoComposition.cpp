/*
 * Keeps each layer instruction's transform settings sorted by time, so setTransform inserts in
 * place and transformAt scans up to the given time; the animation tool is built with its parent
 * layer's geometry flipped.
 */
#include "kit/media/VideoComposition.h"

#include "kit/foundation/Assert.h"
#include "kit/graphics/Layer.h"
#include "kit/media/MutableComposition.h"

#include <algorithm>

namespace kit {

std::shared_ptr<VideoCompositionLayerInstruction> VideoCompositionLayerInstruction::make(
    const MutableCompositionTrack& track)
{
    return make(track.trackID());
}

std::shared_ptr<VideoCompositionLayerInstruction> VideoCompositionLayerInstruction::make(int trackID)
{
    return std::shared_ptr<VideoCompositionLayerInstruction>(new VideoCompositionLayerInstruction(trackID));
}

void VideoCompositionLayerInstruction::setTransform(const AffineTransform& transform, const MediaTime& time)
{
    // The first setting at or after time: one at exactly that time is replaced, otherwise the new
    // setting goes before it, keeping the order.
    auto later = std::find_if(settings_.begin(), settings_.end(), [&](const Setting& s) { return s.time >= time; });
    if (later != settings_.end() && later->time == time)
        later->transform = transform;
    else
        settings_.insert(later, {time, transform});
}

AffineTransform VideoCompositionLayerInstruction::transformAt(const MediaTime& time) const
{
    AffineTransform current;
    for (const Setting& setting : settings_) {
        // Example: settings at 0 and 2; at time 1 the first applies, at 2 the second, and before 0
        // the default-constructed transform.
        if (setting.time > time)
            break;
        current = setting.transform;
    }
    return current;
}

std::shared_ptr<AnimationTool> AnimationTool::postProcessingAsVideoLayer(std::shared_ptr<Layer> videoLayer,
                                                                        std::shared_ptr<Layer> parentLayer)
{
    KIT_ASSERT(videoLayer && parentLayer, "the animation tool needs a video layer and a parent layer");
    parentLayer->setGeometryFlipped(true);
    return std::shared_ptr<AnimationTool>(new AnimationTool(std::move(videoLayer), std::move(parentLayer)));
}

} // namespace kit
