/*
 * Renders pictures either on the caller's thread or on one thread per worker. Each worker owns a
 * PictureRenderer and one-slot job and result queues, and every output frame comes from one shared
 * FramePool. With a single worker, render draws at once and parks the outcome in rendered_ until
 * take collects it. With several workers, render queues frame i on worker i mod n and take pops
 * from that same worker.
 */
#include "kit/media/export/PictureWorkers.h"

namespace kit::exporting {

PictureWorkers::PictureWorkers(int count, FramePlacement placement, int renderWidth, int renderHeight,
                               BandWorkers& bands)
    : pool_(renderWidth, renderHeight)
{
    // There is always at least one worker, even for a count of zero or less, so workers_.front()
    // exists.
    for (int i = 0; i < std::max(count, 1); ++i)
        workers_.push_back(std::make_unique<Worker>(placement, renderWidth, renderHeight, bands));
    // A single worker renders inline, so no thread is started for it.
    if (onCallersThread())
        return;
    for (auto& worker : workers_)
        worker->thread = std::thread([this, w = worker.get()] { run(*w); });
}

PictureWorkers::~PictureWorkers()
{
    stop();
    for (auto& worker : workers_)
        if (worker->thread.joinable())
            worker->thread.join();
}

void PictureWorkers::stop()
{
    stopped_ = true;
    for (auto& worker : workers_) {
        // Both queues of every worker are cancelled before the destructor joins the threads.
        worker->jobs.cancel();
        worker->results.cancel();
    }
}

bool PictureWorkers::render(int64_t index, ffmpeg::Frame source)
{
    if (onCallersThread()) {
        if (stopped_)
            return false;
        // rendered_ holds one outcome, so a second render before a take replaces the first.
        rendered_ = renderWith(*workers_.front(), std::move(source));
        return true;
    }
    // Here index % count picks the worker that take will read; e.g. with 3 workers, frame 7 goes
    // to worker 1.
    return workers_[static_cast<size_t>(index % count())]->jobs.push({std::move(source)});
}

std::optional<Result<ffmpeg::Frame>> PictureWorkers::take(int64_t index)
{
    std::optional<Outcome> outcome;
    if (onCallersThread())
        outcome = std::exchange(rendered_, std::nullopt);
    else
        outcome = workers_[static_cast<size_t>(index % count())]->results.pop();
    if (!outcome)
        return std::nullopt;
    if (auto* error = std::get_if<Error>(&*outcome))
        return Result<ffmpeg::Frame>(*error);
    return Result<ffmpeg::Frame>(std::move(std::get<ffmpeg::Frame>(*outcome)));
}

PictureWorkers::Outcome PictureWorkers::renderWith(Worker& worker, ffmpeg::Frame source)
{
    auto output = pool_.acquire();
    if (!output)
        return output.error();
    auto rendered = worker.renderer.render(source.get(), output.value().get());
    // The source picture is released as soon as it is drawn, before the outcome is returned.
    source.unref();
    if (!rendered)
        return rendered.error();
    return std::move(output).value();
}

void PictureWorkers::run(Worker& worker)
{
    while (auto job = worker.jobs.pop())
        worker.results.push(renderWith(worker, std::move(job->source)));
}

} // namespace kit::exporting
