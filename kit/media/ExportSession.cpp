/*
 * Turns a composition and its video composition into an export plan, then runs that plan's
 * pipeline on a worker thread, one per session. Status is atomic; error, progress and the running
 * pipeline are guarded by `mutex_`. `makePlan` checks the inputs and fills the plan from the first
 * video track, the first audio track when it has segments, and the animation tool. `exportNow`
 * publishes the pipeline so `cancelExport` can reach it, and `finish` records the outcome before
 * the completion runs. Started sessions are kept as weak pointers in a process-wide list, so the
 * stop hook registered on the first export can cancel and join them.
 */
#include "kit/media/ExportSession.h"

#include "kit/foundation/StopRegistry.h"
#include "kit/media/MediaError.h"
#include "kit/media/MutableComposition.h"
#include "kit/media/VideoComposition.h"
#include "kit/media/export/ExportPipeline.h"
#include "kit/media/export/ExportPlanCheck.h"

#include <vector>

namespace kit {

namespace {

using exporting::ExportPlan;

// Reads only the track's first segment: its source's path, stream, codec and start, the part of
// the source it uses, and where it starts in the composition. Callers check first that the track
// has a segment.
ExportPlan::Source sourceOf(const MutableCompositionTrack& track)
{
    const auto& segment = track.segments().front();
    return {segment.source->assetPath(), segment.source->streamIndex(), segment.source->codecName(),
            segment.sourceRange, segment.source->timeRange().start, segment.start};
}

// The transform the instruction covering time zero gives the video track; the identity without one.
AffineTransform transformAtStart(const VideoComposition& composition, int trackID)
{
    // Instructions are searched in order, and null ones are skipped. An instruction that covers
    // zero but has no layer for the track does not stop the search; the first matching layer wins.
    for (const auto& instruction : composition.instructions) {
        if (!instruction || !instruction->timeRange.containsTime(MediaTime::zero()))
            continue;
        for (const auto& layerInstruction : instruction->layerInstructions)
            if (layerInstruction && layerInstruction->trackID() == trackID)
                return layerInstruction->transformAt(MediaTime::zero());
    }
    return {};
}

// Checks run in this order: a video track with a segment (`noVideoTrack`), then a video
// composition and a file URL (`invalidArgument`), then the render size. `checkPlan` then judges
// the filled plan as a whole, so any error it returns comes last.
Result<ExportPlan> makePlan(const MutableComposition& composition, const VideoComposition* videoComposition,
                            const std::optional<URL>& outputURL, const ExportVideoEncoding& encoding)
{
    auto videoTracks = composition.tracksWithMediaType(MediaType::video);
    if (videoTracks.empty() || videoTracks.front()->segments().empty())
        return mediaError(MediaErrorCode::noVideoTrack, "The composition has no video");
    if (!videoComposition)
        return mediaError(MediaErrorCode::invalidArgument, "The export needs a video composition");
    if (!outputURL || !outputURL->isFileURL())
        return mediaError(MediaErrorCode::invalidArgument, "The export needs a file URL to write to");
    auto render = exporting::renderPixels(videoComposition->renderSize);
    if (!render)
        return render.error();
    const MutableCompositionTrack& video = *videoTracks.front();

    ExportPlan plan;
    plan.outputPath = outputURL->path();
    plan.video = sourceOf(video);
    plan.naturalSize = video.segments().front().source->naturalSize();
    plan.transform = transformAtStart(*videoComposition, video.trackID());
    plan.renderWidth = render.value().width;
    plan.renderHeight = render.value().height;
    plan.frameDuration = videoComposition->frameDuration;
    // The whole composition's duration, not only the video track's.
    plan.duration = composition.duration();
    auto audioTracks = composition.tracksWithMediaType(MediaType::audio);
    // `hasAudio` and `audio` are written only here, so an empty first audio track exports without
    // sound.
    if (!audioTracks.empty() && !audioTracks.front()->segments().empty()) {
        plan.hasAudio = true;
        plan.audio = sourceOf(*audioTracks.front());
    }
    if (const auto& tool = videoComposition->animationTool) {
        plan.parentLayer = tool->parentLayer();
        plan.videoLayer = tool->videoLayer();
    }
    plan.x264Preset = encoding.x264Preset;
    plan.crf = encoding.crf;
    if (auto checked = exporting::checkPlan(plan); !checked)
        return checked.error();
    return plan;
}

// The sessions whose workers were started. Never destroyed: an export may still end while the program's
// statics go.
struct StartedExports {
    std::mutex mutex;
    std::vector<std::weak_ptr<ExportSession>> sessions;
};

StartedExports& startedExports()
{
    // Allocated and never deleted, matching the comment above: workers may still lock it after
    // static destruction has begun.
    static auto* started = new StartedExports;
    return *started;
}

} // namespace

std::optional<ExportVideoEncoding> ExportSession::encodingForPreset(const std::string& presetName)
{
    // The only preset recognised: x264 "veryfast" at CRF 18. Any other name gives no encoding,
    // which `make` turns into a null session.
    if (presetName == exportPresetHighestQuality)
        return ExportVideoEncoding{"veryfast", 18};
    return std::nullopt;
}

std::shared_ptr<ExportSession> ExportSession::make(std::shared_ptr<MutableComposition> asset,
                                                   const std::string& presetName)
{
    auto encoding = encodingForPreset(presetName);
    if (!asset || !encoding)
        return nullptr;
    // The constructor is private, so `make_shared` cannot reach it. The session must still be
    // owned by a `shared_ptr` for `shared_from_this` in `exportAsynchronously`.
    return std::shared_ptr<ExportSession>(new ExportSession(std::move(asset), presetName, *encoding));
}

ExportSession::ExportSession(std::shared_ptr<MutableComposition> asset, std::string presetName,
                             ExportVideoEncoding encoding)
    : asset_(std::move(asset)), presetName_(std::move(presetName)), encoding_(std::move(encoding))
{
}

ExportSession::~ExportSession()
{
    // The worker may drop the last reference itself as it ends.
    std::lock_guard lock(workerMutex_);
    if (worker_.joinable()) {
        // A thread cannot join itself; `std::thread::join` throws in that case. Detaching lets the
        // worker return out of its lambda after the session is gone.
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();
        else
            worker_.join();
    }
}

void ExportSession::waitForWorker()
{
    std::lock_guard lock(workerMutex_);
    // Skips the worker's own thread for the same reason as the destructor.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
        worker_.join();
}

void ExportSession::cancelAllExportsAndWait()
{
    std::vector<std::shared_ptr<ExportSession>> running;
    {
        StartedExports& started = startedExports();
        std::lock_guard lock(started.mutex);
        for (const auto& weak : started.sessions)
            if (auto session = weak.lock())
                running.push_back(std::move(session));
        // Clearing means each session is cancelled and joined at most once. Sessions started after
        // this point are not in `running`.
        started.sessions.clear();
    }
    // All are cancelled before any is joined, so each pipeline can wind down while the others are
    // being waited on.
    for (const auto& session : running)
        session->cancelExport();
    // Held here, a session cannot go on its own worker's thread while that thread is joined.
    for (const auto& session : running)
        session->waitForWorker();
}

void ExportSession::exportAsynchronously(std::function<void()> completion)
{
    // The assert makes a second call on the same session a precondition failure.
    KIT_ASSERT(status() == ExportSessionStatus::unknown, "an export session exports once");
    status_ = ExportSessionStatus::waiting;
    // The lambda holds `self`, which keeps the session alive until the worker returns, even if the
    // caller drops it at once.
    auto self = shared_from_this();
    static std::once_flag registered;
    std::call_once(registered, [] { StopRegistry::set(StopRegistry::Stage::exports, cancelAllExportsAndWait); });
    {
        StartedExports& started = startedExports();
        std::lock_guard lock(started.mutex);
        // Expired entries are pruned on each start, so the list grows only with sessions that are
        // still alive.
        std::erase_if(started.sessions, [](const auto& weak) { return weak.expired(); });
        started.sessions.push_back(self);
    }
    std::lock_guard lock(workerMutex_);
    worker_ = std::thread([self, completion = std::move(completion)] {
        auto exported = self->exportNow();
        // A failure is reported as cancelled whenever a cancel was requested, whatever error the
        // pipeline gave. `finish` runs before the completion, so the completion reads the final
        // status and error.
        if (exported)
            self->finish(ExportSessionStatus::completed, std::nullopt);
        else if (self->cancelRequested_)
            self->finish(ExportSessionStatus::cancelled, std::nullopt);
        else
            self->finish(ExportSessionStatus::failed, exported.error());
        if (completion)
            completion();
    });
}

Result<void> ExportSession::exportNow()
{
    // Runs on the worker. A plan error returns before any pipeline exists, so status never reaches
    // `exporting`.
    auto plan = makePlan(*asset_, videoComposition.get(), outputURL, encoding_);
    if (!plan)
        return plan.error();
    auto pipeline = std::make_shared<exporting::ExportPipeline>(std::move(plan).value());
    {
        std::lock_guard lock(mutex_);
        // Checking the flag and publishing the pipeline under the same lock as `cancelExport`
        // means a cancel either comes before the check, and the export stops here, or finds
        // `pipeline_` and cancels it.
        if (cancelRequested_)
            return mediaError(MediaErrorCode::cancelled, "The export was cancelled");
        pipeline_ = pipeline;
    }
    status_ = ExportSessionStatus::exporting;
    auto result = pipeline->run();
    std::lock_guard lock(mutex_);
    // The pipeline's last progress is kept before it is dropped, so `progress()` does not fall
    // back to an older value after a failure or cancel.
    finalProgress_ = pipeline->progress();
    pipeline_.reset();
    return result;
}

void ExportSession::finish(ExportSessionStatus status, std::optional<Error> error)
{
    {
        std::lock_guard lock(mutex_);
        error_ = std::move(error);
        if (status == ExportSessionStatus::completed)
            finalProgress_ = 1;
    }
    // Written after the error, so a reader that sees a final status and then locks `mutex_` finds
    // the error already set.
    status_ = status;
}

void ExportSession::cancelExport()
{
    std::lock_guard lock(mutex_);
    // The flag is set even when no pipeline exists yet; `exportNow` reads it before publishing
    // one.
    cancelRequested_ = true;
    if (pipeline_)
        pipeline_->cancel();
}

double ExportSession::progress() const
{
    std::lock_guard lock(mutex_);
    // Live progress while a pipeline runs. Otherwise the stored value: 0 before the export, 1
    // after a completed one, and the pipeline's last value after a failed or cancelled one.
    return pipeline_ ? pipeline_->progress() : finalProgress_;
}

std::optional<Error> ExportSession::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

} // namespace kit
