/*
 * Shared helpers for the export tests. runExport builds a composition from a source file's first
 * video track and, if present, its first audio track. It adds a video composition with one
 * instruction and a layer tree for overlays, then starts an asynchronous export. It calls the
 * caller's whileExporting hook and waits, with a timeout, for the completion. decodeMovie reads an
 * exported movie back frame by frame, and fittingTransform computes the default placement.
 * ScopedFileSizeLimit imitates a full disk through the file-size resource limit.
 */
#pragma once

// Builds exports the way the result screen does and reads the movies back, for the export tests.

#include "kit/graphics/ImageData.h"
#include "kit/graphics/Layer.h"
#include "kit/media/Asset.h"
#include "kit/media/ExportSession.h"
#include "kit/media/MutableComposition.h"
#include "kit/media/VideoComposition.h"
#include "kit/media/ffmpeg/FrameConverter.h"
#include "kit/media/ffmpeg/VideoDecoder.h"

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace kit::testing {

struct DecodedMovie {
    std::vector<Image> frames;
    std::vector<double> times;
};

// Every frame of the movie's first video track, as stored (no transform applied).
inline DecodedMovie decodeMovie(const std::string& path)
{
    // Decoding stops at the end of the stream, on the first decode error, or on the first frame
    // that cannot be converted, so a short result can mean either a short movie or a failure. A
    // file that cannot be opened yields an empty movie.
    DecodedMovie movie;
    auto decoder = ffmpeg::VideoDecoder::open(path);
    if (!decoder)
        return movie;
    ffmpeg::FrameConverter converter;
    for (;;) {
        auto next = decoder.value()->nextFrame();
        if (!next || !next.value())
            break;
        const AVFrame& frame = *next.value()->frame.get();
        // Frames are converted at their stored width and height, so any rotation or pixel-aspect
        // handling is left out.
        auto picture = converter.convert(frame, frame.width, frame.height);
        if (!picture)
            break;
        movie.frames.push_back(detail::makeImage(picture.value(), 1));
        movie.times.push_back(next.value()->time.seconds());
    }
    return movie;
}

// Fits the upright picture inside the render, centred: the result screen's placement.
inline AffineTransform fittingTransform(const AssetTrack& track, Size render)
{
    AffineTransform t = track.preferredTransform();
    // A preferred transform that is a quarter turn (a = d = 0, |b| = |c| = 1) swaps the picture's
    // width and height.
    bool rotated = t.a == 0 && std::abs(t.b) == 1 && std::abs(t.c) == 1 && t.d == 0;
    Size natural = track.naturalSize();
    double width = rotated ? natural.height : natural.width, height = rotated ? natural.width : natural.height;
    // Fits the picture inside the render. For example, 160 × 90 into 108 × 192 gives scale
    // min(0.675, 2.13) = 0.675: 108 × 60.75, centred at x = 0, y = 65.625.
    double scale = std::min(render.width / width, render.height / height);
    double x = (render.width - width * scale) / 2, y = (render.height - height * scale) / 2;
    // Chained in the order preferred transform, scale, translation.
    return t.concatenating(AffineTransform::scale(scale, scale)).concatenating(AffineTransform::translation(x, y));
}

struct ExportRequest {
    std::string source;
    std::string output;
    Size render{108, 192};
    int framesPerSecond = 30;
    std::vector<std::shared_ptr<Layer>> overlays; // above the video layer, in the movie's geometry
    std::optional<AffineTransform> transform;     // default: fitting
    std::function<void(ExportSession&)> whileExporting; // runs on the test's thread once the export started
};

struct ExportOutcome {
    ExportSessionStatus status = ExportSessionStatus::unknown;
    std::optional<Error> error;
};

inline ExportOutcome runExport(const ExportRequest& request, std::shared_ptr<ExportSession>* started = nullptr)
{
    auto asset = URLAsset::make(request.source);
    auto composition = MutableComposition::make();
    auto videoTracks = asset->tracksWithMediaType(MediaType::video);
    if (videoTracks.empty())
        return {ExportSessionStatus::failed, Error{"test", 0, "no video track"}};
    auto video = composition->addMutableTrack(MediaType::video);
    // The whole source duration is inserted at time zero; the audio below uses the same range.
    auto inserted = video->insertTimeRange(TimeRange::make(MediaTime::zero(), asset->duration()), videoTracks.front(),
                                           MediaTime::zero());
    if (!inserted)
        return {ExportSessionStatus::failed, inserted.error()};
    auto audioTracks = asset->tracksWithMediaType(MediaType::audio);
    if (!audioTracks.empty()) {
        auto audio = composition->addMutableTrack(MediaType::audio);
        auto audioInserted = audio->insertTimeRange(TimeRange::make(MediaTime::zero(), asset->duration()),
                                                    audioTracks.front(), MediaTime::zero());
        if (!audioInserted)
            return {ExportSessionStatus::failed, audioInserted.error()};
    }

    auto videoComposition = VideoComposition::make();
    videoComposition->renderSize = request.render;
    // For example, 30 fps gives a frame duration of 1/30 s.
    videoComposition->frameDuration = MediaTime::make(1, request.framesPerSecond);
    auto instruction = VideoCompositionInstruction::make();
    // One instruction spans the composition, so every output frame uses the same transform.
    instruction->timeRange = TimeRange::make(MediaTime::zero(), composition->duration());
    auto layerInstruction = VideoCompositionLayerInstruction::make(*video);
    layerInstruction->setTransform(request.transform.value_or(fittingTransform(*videoTracks.front(), request.render)),
                                   MediaTime::zero());
    instruction->layerInstructions.push_back(layerInstruction);
    videoComposition->instructions.push_back(instruction);

    auto parent = Layer::make();
    auto videoLayer = Layer::make();
    // The parent and video layers both fill the render; overlays are added after the video layer
    // so they are drawn above it.
    parent->setFrame({0, 0, request.render.width, request.render.height});
    videoLayer->setFrame({0, 0, request.render.width, request.render.height});
    parent->addSublayer(videoLayer);
    for (const auto& overlay : request.overlays)
        parent->addSublayer(overlay);
    videoComposition->animationTool = AnimationTool::postProcessingAsVideoLayer(videoLayer, parent);

    auto session = ExportSession::make(composition, exportPresetHighestQuality);
    session->outputURL = URL::fileURLWithPath(request.output);
    session->outputFileType = FileType::quickTimeMovie;
    session->videoComposition = videoComposition;
    // Handed out before the export starts, so hooks and other threads can read progress and status
    // while it runs.
    if (started)
        *started = session;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // The completion only flips a flag under the mutex; it captures these locals by reference.
    session->exportAsynchronously([&] {
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_all();
    });
    if (request.whileExporting)
        request.whileExporting(*session);
    // The thread sanitizer makes an export many times slower.
#if defined(__SANITIZE_THREAD__)
    const auto allowed = std::chrono::minutes(10);
#else
    const auto allowed = std::chrono::seconds(60);
#endif
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, allowed, [&] { return finished; })) {
        // The completion refers to this function's locals: it must have run before they go.
        lock.unlock();
        session->cancelExport();
        lock.lock();
        done.wait(lock, [&] { return finished; });
        return {ExportSessionStatus::unknown, Error{"test", 0, "the export did not finish in time"}};
    }
    // Status and error are read after the completion, when they are final.
    return {session->status(), session->error()};
}

inline Image solidImage(int width, int height, uint32_t argb)
{
    // The premultiplied ARGB32 pixels are wrapped as an image at scale 1.
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor::fromRgba(argb));
    return detail::makeImage(pixels, 1);
}

// While it exists, files cannot grow beyond `bytes`: writes fail the way they do on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        // Without this, exceeding RLIMIT_FSIZE sends SIGXFSZ and kills the test process. Ignored,
        // the write fails with EFBIG instead. The signal disposition is not restored afterwards.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit is lowered. setrlimit fails if the request is above the hard limit,
        // and applied() then reports false.
        limited.rlim_cur = bytes;
        applied_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    // Restores the limit that was in force before construction; copying is deleted so the restore
    // happens exactly once.
    ~ScopedFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    bool applied() const { return applied_; }

private:
    rlimit previous_{};
    bool applied_ = false;
};

} // namespace kit::testing
