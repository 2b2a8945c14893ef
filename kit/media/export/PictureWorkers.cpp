#include "kit/media/export/PictureWorkers.h"

namespace kit::exporting {

PictureWorkers::PictureWorkers(int count, FramePlacement placement, int renderWidth, int renderHeight)
    : pool_(renderWidth, renderHeight)
{
    for (int i = 0; i < count; ++i)
        workers_.push_back(std::make_unique<Worker>(placement, renderWidth, renderHeight));
    for (auto& worker : workers_)
        worker->thread = std::thread([this, w = worker.get()] { run(*w); });
}

PictureWorkers::~PictureWorkers()
{
    stop();
    for (auto& worker : workers_)
        worker->thread.join();
}

void PictureWorkers::stop()
{
    for (auto& worker : workers_) {
        worker->jobs.cancel();
        worker->results.cancel();
    }
}

bool PictureWorkers::render(int64_t index, ffmpeg::Frame source)
{
    return workers_[static_cast<size_t>(index % count())]->jobs.push({std::move(source)});
}

std::optional<Result<ffmpeg::Frame>> PictureWorkers::take(int64_t index)
{
    auto outcome = workers_[static_cast<size_t>(index % count())]->results.pop();
    if (!outcome)
        return std::nullopt;
    if (auto* error = std::get_if<Error>(&*outcome))
        return Result<ffmpeg::Frame>(*error);
    return Result<ffmpeg::Frame>(std::move(std::get<ffmpeg::Frame>(*outcome)));
}

void PictureWorkers::run(Worker& worker)
{
    while (auto job = worker.jobs.pop()) {
        auto output = pool_.acquire();
        if (!output) {
            worker.results.push(output.error());
            continue;
        }
        auto rendered = worker.renderer.render(job->source.get(), output.value().get());
        job->source.unref();
        if (!rendered)
            worker.results.push(rendered.error());
        else
            worker.results.push(std::move(output).value());
    }
}

} // namespace kit::exporting
