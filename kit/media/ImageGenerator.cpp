/*
 * Answers still requests for an asset's first video track on one worker thread, owned by a shared
 * `Engine`. Requests carry increasing sequence numbers. Cancelling records the last number issued
 * and, when a request is being served, sets `abortCurrent`, which the grabber checks between
 * decoded frames. The generator's settings live in the engine under `mutex` and are copied into
 * each request as it is queued. `copyCGImage` uses the same grabber on the caller's thread through
 * `grabberMutex`. Destroying the generator stops the engine, which cancels, drains and joins the
 * worker.
 */
#include "kit/media/ImageGenerator.h"

#include "kit/media/Asset.h"
#include "kit/media/FrameGrabber.h"
#include "kit/media/MediaError.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kit {

namespace {

struct Request {
    // Compared with `cancelledThrough`: a number at or below it is answered as cancelled.
    uint64_t sequence = 0;
    MediaTime time;
    GrabSettings settings;
    // Shared by every request of one batch, so the handler is stored once however many times were
    // asked for.
    std::shared_ptr<ImageGenerator::CompletionHandler> handler;
};

Error cancellationError()
{
    return mediaError(MediaErrorCode::cancelled, "The image request was cancelled");
}

std::string pathOf(const Asset& asset)
{
    // Only a URL asset has a file path; any other asset gets an empty path.
    auto* movie = dynamic_cast<const URLAsset*>(&asset);
    return movie ? movie->path() : std::string();
}

std::shared_ptr<const AssetTrack> firstVideoTrack(const Asset& asset)
{
    auto tracks = asset.tracksWithMediaType(MediaType::video);
    // With no video track the grabber gets a null track, and every grab fails with `noVideoTrack`.
    return tracks.empty() ? nullptr : tracks.front();
}

} // namespace

struct ImageGenerator::Engine : std::enable_shared_from_this<Engine> {
    explicit Engine(const Asset& asset) : grabber(pathOf(asset), firstVideoTrack(asset))
    {
        // Points at the engine's own member, which lives exactly as long as the grabber.
        grabber.setCancellationFlag(&abortCurrent);
    }

    void start()
    {
        // The thread holds a reference to the engine, so the engine outlives the generator until
        // the worker returns.
        worker = std::thread([self = shared_from_this()] { self->run(); });
    }

    void run()
    {
        for (;;) {
            Request request;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return !queue.empty() || stopping; });
                // The worker returns only once the queue is empty. After `stop`, every queued
                // request is still answered, as cancelled, before the thread ends.
                if (queue.empty())
                    return;
                request = std::move(queue.front());
                queue.pop_front();
            }
            serve(request);
        }
    }

    // Clears the abort flag for a request that is still wanted; both under the lock, so a cancel either
    // covers the request or comes after it started.
    bool begin(const Request& request)
    {
        std::lock_guard lock(mutex);
        // Example: five queued requests are cancelled, giving `cancelledThrough` 5. A later batch
        // gets 6 and 7, which are served normally.
        if (request.sequence <= cancelledThrough)
            return false;
        abortCurrent = false;
        serving = true;
        return true;
    }

    // Whether the request was cancelled while it was served.
    bool finish(const Request& request)
    {
        std::lock_guard lock(mutex);
        serving = false;
        abortCurrent = false; // a synchronous still must not see a cancel meant for this request
        return request.sequence <= cancelledThrough;
    }

    void serve(const Request& request)
    {
        auto& handler = *request.handler;
        if (!begin(request)) {
            handler(request.time, Image(), MediaTime::invalidTime(), ImageGeneratorResult::cancelled, cancellationError());
            return;
        }
        // The grab runs outside `mutex`, so queuing, settings and cancelling are not blocked while
        // frames decode.
        auto grabbed = grab(request.time, request.settings);
        bool cancelled = finish(request);
        // A cancel only changes a failure into a cancellation. A grab that succeeded despite a
        // late cancel is still answered as succeeded.
        if (!grabbed && cancelled) {
            handler(request.time, Image(), MediaTime::invalidTime(), ImageGeneratorResult::cancelled, cancellationError());
            return;
        }
        if (!grabbed) {
            handler(request.time, Image(), MediaTime::invalidTime(), ImageGeneratorResult::failed, grabbed.error());
            return;
        }
        handler(request.time, grabbed.value().image, grabbed.value().actualTime, ImageGeneratorResult::succeeded,
                std::nullopt);
    }

    Result<GrabbedImage> grab(const MediaTime& time, const GrabSettings& settings)
    {
        // The grabber is not thread-safe; this lock keeps the worker and `copyCGImage` from using
        // it at once.
        std::lock_guard lock(grabberMutex);
        return grabber.grab(time, settings);
    }

    void enqueue(std::vector<MediaTime> times, CompletionHandler handler)
    {
        // Settings are copied into each request now, so changing them later does not affect queued
        // requests. An empty list of times queues nothing, and the handler is never called.
        auto shared = std::make_shared<CompletionHandler>(std::move(handler));
        {
            std::lock_guard lock(mutex);
            for (const MediaTime& time : times)
                queue.push_back({++lastSequence, time, settings, shared});
        }
        wake.notify_one();
    }

    void cancelAll()
    {
        std::lock_guard lock(mutex);
        cancelledThrough = lastSequence;
        // The abort flag is raised only while a request is being served, so an idle cancel cannot
        // abort the next synchronous grab.
        if (serving)
            abortCurrent = true;
    }

    void stop()
    {
        // Cancelling first means the worker answers everything left as cancelled rather than
        // decoding it.
        cancelAll();
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        // The last reference may go inside a completion handler, on the worker itself.
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> queue;
    GrabSettings settings;
    // Only stored for the accessors; grabs never read it.
    ImageGeneratorApertureMode apertureMode = ImageGeneratorApertureMode::encodedPixels;
    uint64_t lastSequence = 0;
    uint64_t cancelledThrough = 0;
    bool stopping = false;
    bool serving = false;
    std::atomic<bool> abortCurrent = false;
    std::thread worker;

    std::mutex grabberMutex;
    // Declared after the flag whose address its constructor takes.
    FrameGrabber grabber;
};

std::shared_ptr<ImageGenerator> ImageGenerator::make(std::shared_ptr<const Asset> asset)
{
    KIT_ASSERT(asset != nullptr, "an image generator needs an asset");
    // The engine must already be owned by a `shared_ptr` before `start`, because `start` calls
    // `shared_from_this`.
    auto engine = std::make_shared<Engine>(*asset);
    engine->start();
    return std::shared_ptr<ImageGenerator>(new ImageGenerator(std::move(engine)));
}

ImageGenerator::~ImageGenerator()
{
    engine_->stop();
}

bool ImageGenerator::appliesPreferredTrackTransform() const
{
    std::lock_guard lock(engine_->mutex);
    return engine_->settings.appliesPreferredTrackTransform;
}

void ImageGenerator::setAppliesPreferredTrackTransform(bool applies)
{
    std::lock_guard lock(engine_->mutex);
    engine_->settings.appliesPreferredTrackTransform = applies;
}

Size ImageGenerator::maximumSize() const
{
    std::lock_guard lock(engine_->mutex);
    return engine_->settings.maximumSize;
}

void ImageGenerator::setMaximumSize(Size size)
{
    std::lock_guard lock(engine_->mutex);
    engine_->settings.maximumSize = size;
}

ImageGeneratorApertureMode ImageGenerator::apertureMode() const
{
    std::lock_guard lock(engine_->mutex);
    return engine_->apertureMode;
}

void ImageGenerator::setApertureMode(ImageGeneratorApertureMode mode)
{
    std::lock_guard lock(engine_->mutex);
    engine_->apertureMode = mode;
}

MediaTime ImageGenerator::requestedTimeToleranceBefore() const
{
    std::lock_guard lock(engine_->mutex);
    return engine_->settings.toleranceBefore;
}

void ImageGenerator::setRequestedTimeToleranceBefore(MediaTime tolerance)
{
    std::lock_guard lock(engine_->mutex);
    engine_->settings.toleranceBefore = tolerance;
}

MediaTime ImageGenerator::requestedTimeToleranceAfter() const
{
    std::lock_guard lock(engine_->mutex);
    return engine_->settings.toleranceAfter;
}

void ImageGenerator::setRequestedTimeToleranceAfter(MediaTime tolerance)
{
    std::lock_guard lock(engine_->mutex);
    engine_->settings.toleranceAfter = tolerance;
}

void ImageGenerator::generateCGImagesAsynchronously(std::vector<MediaTime> requestedTimes, CompletionHandler handler)
{
    KIT_ASSERT(handler != nullptr, "image requests need a completion handler");
    engine_->enqueue(std::move(requestedTimes), std::move(handler));
}

void ImageGenerator::cancelAllCGImageGeneration()
{
    engine_->cancelAll();
}

Result<Image> ImageGenerator::copyCGImage(MediaTime requestedTime, MediaTime* actualTime)
{
    GrabSettings settings;
    {
        std::lock_guard lock(engine_->mutex);
        settings = engine_->settings;
    }
    // Blocks while the worker is decoding, since both go through `grabberMutex`. Settings are read
    // once, before the grab.
    auto grabbed = engine_->grab(requestedTime, settings);
    if (!grabbed)
        return grabbed.error();
    if (actualTime)
        *actualTime = grabbed.value().actualTime;
    return grabbed.value().image;
}

} // namespace kit
