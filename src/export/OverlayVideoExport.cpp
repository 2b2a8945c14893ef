/*
 * Builds and runs the overlay movie export. The picked video's first video track, and its first
 * audio track when there is one, is copied whole into a composition. A video composition scales
 * and centres that track into the render size, and a layer tree puts the keyframed scorecard
 * overlay above the video frames. Failures come back as Results carrying the video-editing error
 * domain and the enum's codes. The session is made first and started separately, and its
 * completion turns the final status into the movie's URL or an error.
 */
#include "src/export/OverlayVideoExport.h"

#include "kit/graphics/Animation.h"
#include "kit/graphics/Layer.h"
#include "kit/media/Asset.h"
#include "kit/media/ExportSession.h"
#include "kit/media/MutableComposition.h"
#include "kit/media/VideoComposition.h"

#include <cmath>
#include <limits>

namespace tarvel {

using namespace kit;

namespace {

const char* textOf(VideoEditingError code)
{
    // An unknown code, or any value outside the enum, falls through to the generic text below.
    switch (code) {
    case VideoEditingError::failedToLoadVideoTrack:
        return "Failed to load video track";
    case VideoEditingError::failedToCreateCompositionTrack:
        return "Failed to create composition track";
    case VideoEditingError::couldNotCreateExportSession:
        return "Could not create AVAssetExportSession";
    case VideoEditingError::unknown:
        break;
    }
    return "Unknown error occurred";
}

Result<std::shared_ptr<MutableComposition>> composeTracks(const ExportSource& source)
{
    auto composition = MutableComposition::make();
    auto video = composition->addMutableTrack(MediaType::video);
    if (!video)
        return videoEditingError(VideoEditingError::failedToCreateCompositionTrack);
    // The asset's full duration, placed at composition time zero, is used for both the video and
    // the audio insert.
    TimeRange whole = TimeRange::make(MediaTime::zero(), source.asset->duration());
    if (auto inserted = video->insertTimeRange(whole, source.videoTrack, MediaTime::zero()); !inserted)
        return inserted.error();
    // Only the first audio track is copied, and any further tracks are left out.
    auto audioTracks = source.asset->tracksWithMediaType(MediaType::audio);
    if (!audioTracks.empty()) {
        // A composition that refuses the sound gives a silent movie, and nothing is reported.
        if (auto audio = composition->addMutableTrack(MediaType::audio)) {
            if (auto inserted = audio->insertTimeRange(whole, audioTracks.front(), MediaTime::zero()); !inserted)
                return inserted.error();
        }
    }
    return composition;
}

std::shared_ptr<Layer> overlayLayer(const OverlayExportRequest& request, const OverlayGeometry& geometry,
                                    double durationSeconds)
{
    auto overlay = Layer::make();
    overlay->setFrame(geometry.overlayFrame);
    overlay->setContentsGravity(ContentsGravity::resizeAspect);
    // Sorted here, so the request may carry its frames in any order.
    OverlayKeyframes keyframes = overlayKeyframes(sortedSchedule(request.schedule), durationSeconds);
    if (keyframes.values.empty())
        return overlay;
    auto animation = KeyframeAnimation::make("contents");
    for (const auto& image : keyframes.values)
        animation->values.push_back(image);
    animation->keyTimes = keyframes.keyTimes;
    animation->beginTime = animationBeginTimeAtZero;
    animation->duration = durationSeconds;
    // With a forwards fill and no removal on completion, the last image stays shown after the
    // animation ends.
    animation->fillMode = FillMode::forwards;
    animation->removedOnCompletion = false;
    // Discrete mode holds each image until the next key time rather than blending between them.
    animation->calculationMode = CalculationMode::discrete;
    overlay->addAnimation(animation, "");
    return overlay;
}

} // namespace

Error videoEditingError(VideoEditingError code)
{
    return Error{videoEditingErrorDomain, static_cast<long>(code), textOf(code)};
}

int exportFrameRate(int resolutionIndex, double nominalFrameRate)
{
    // Examples: index 0 with 29.97 fps gives 29, index 0 with 0 or NaN gives 30, and any other
    // index gives 30.
    if (resolutionIndex != 0)
        return 30;
    double whole = std::trunc(nominalFrameRate);
    // The upper bound keeps the cast to int within range.
    if (!std::isfinite(whole) || whole < 1 || whole > std::numeric_limits<int32_t>::max())
        return 30;
    return static_cast<int>(whole);
}

Result<ExportSource> openVideoForExport(const URL& videoURL)
{
    auto asset = URLAsset::make(videoURL);
    auto videoTracks = asset->tracksWithMediaType(MediaType::video);
    if (videoTracks.empty())
        return videoEditingError(VideoEditingError::failedToLoadVideoTrack);
    return ExportSource{asset, videoTracks.front()};
}

Result<std::shared_ptr<ExportSession>> makeOverlayExportSession(const OverlayExportRequest& request)
{
    auto composed = composeTracks(request.source);
    if (!composed)
        return composed.error();
    auto composition = composed.value();
    // The composition's duration drives the instruction's range, the keyframe fractions and the
    // animation length.
    MediaTime duration = composition->duration();
    double seconds = duration.seconds();
    const AssetTrack& track = *request.source.videoTrack;
    OverlayGeometry geometry =
        overlayGeometry(track.naturalSize(), track.preferredTransform(), request.renderSize, request.fractions);

    auto videoComposition = VideoComposition::make();
    videoComposition->renderSize = request.renderSize;
    // One frame every 1/frameRate seconds, e.g. 1/30 s.
    videoComposition->frameDuration = MediaTime::make(1, request.frameRate);
    auto instruction = VideoCompositionInstruction::make();
    instruction->timeRange = TimeRange::make(MediaTime::zero(), duration);
    // The composition's own video track, created in composeTracks, carries the fit transform from
    // time zero on.
    auto layerInstruction = VideoCompositionLayerInstruction::make(*composition->tracksWithMediaType(MediaType::video).front());
    layerInstruction->setTransform(geometry.layerTransform, MediaTime::zero());
    instruction->layerInstructions.push_back(layerInstruction);
    videoComposition->instructions.push_back(instruction);

    Rect render{0, 0, request.renderSize.width, request.renderSize.height};
    auto parentLayer = Layer::make();
    auto videoLayer = Layer::make();
    parentLayer->setFrame(render);
    videoLayer->setFrame(render);
    parentLayer->addSublayer(videoLayer);
    parentLayer->addSublayer(overlayLayer(request, geometry, seconds));
    // The video frames are rendered into videoLayer, and the parent layer, with the overlay above
    // the video, is what gets written to the movie.
    videoComposition->animationTool = AnimationTool::postProcessingAsVideoLayer(videoLayer, parentLayer);

    auto session = ExportSession::make(composition, exportPresetHighestQuality);
    if (!session)
        return videoEditingError(VideoEditingError::couldNotCreateExportSession);
    session->outputURL = request.outputURL;
    session->outputFileType = FileType::quickTimeMovie;
    session->videoComposition = videoComposition;
    return session;
}

void startOverlayExport(const std::shared_ptr<ExportSession>& session,
                        std::function<void(Result<URL>)> completion)
{
    // Captured weakly, so the export's callback does not keep the session alive. If the session is
    // gone when the export ends, the completion never runs.
    std::weak_ptr<ExportSession> weak = session;
    session->exportAsynchronously([weak, completion = std::move(completion)] {
        auto exporter = weak.lock();
        if (!exporter)
            return;
        switch (exporter->status()) {
        case ExportSessionStatus::completed:
            completion(*exporter->outputURL);
            break;
        case ExportSessionStatus::failed:
        case ExportSessionStatus::cancelled:
            completion(exporter->error().value_or(videoEditingError(VideoEditingError::unknown)));
            break;
        // Any other status leaves the completion uncalled.
        default:
            break;
        }
    });
}

} // namespace tarvel
