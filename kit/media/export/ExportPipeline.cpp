#include "kit/media/export/ExportPipeline.h"

#include "kit/foundation/ProcessInfo.h"
#include "kit/media/MediaError.h"
#include "kit/media/export/OverlayCompositor.h"
#include "kit/media/export/PictureWorkers.h"
#include "kit/media/export/SoundTrackWriter.h"
#include "kit/media/ffmpeg/FFmpegError.h"
#include "kit/media/ffmpeg/H264Encoder.h"
#include "kit/media/ffmpeg/MovieFile.h"
#include "kit/media/ffmpeg/VideoDecoder.h"

#include <algorithm>
#include <climits>
#include <thread>

namespace kit::exporting {

using namespace ffmpeg;

namespace {

// The sound may run this far ahead of the picture in the file.
constexpr double audioLead = 1.0;

AVRational frameTimeBase(const MediaTime& frameDuration)
{
    AVRational base;
    av_reduce(&base.num, &base.den, frameDuration.value, frameDuration.timescale, INT_MAX);
    return base;
}

// Frames at 0, d, 2d, ... that start before the end.
int64_t frameCountCovering(const MediaTime& duration, const MediaTime& frameDuration)
{
    return av_rescale_rnd(duration.value, frameDuration.timescale,
                          static_cast<int64_t>(duration.timescale) * frameDuration.value, AV_ROUND_UP);
}

// Composited pictures waiting for x264. With two processors x264 keeps both busy and one more picture
// than it takes at a time is enough. With more, x264's frame threads finish in bursts and take several
// pictures at once: a deeper queue has them ready, for a few more pictures' memory.
size_t outputPictureQueueDepth()
{
    return activeProcessorCount() <= 2 ? 2 : 4;
}

} // namespace

ExportPipeline::ExportPipeline(ExportPlan plan) : plan_(std::move(plan)), outputPictures_(outputPictureQueueDepth()) {}

ExportPipeline::~ExportPipeline() = default;

void ExportPipeline::fail(const Error& error)
{
    {
        std::lock_guard lock(failureMutex_);
        if (!failure_)
            failure_ = error;
    }
    stopped_ = true;
    sourcePictures_.cancel();
    outputPictures_.cancel();
    encodedPictures_.cancel();
    {
        std::lock_guard lock(soundMutex_);
        if (sound_)
            sound_->cancel();
    }
    std::lock_guard lock(pacingMutex_);
    pacing_.notify_all();
}

std::optional<Error> ExportPipeline::firstFailure()
{
    std::lock_guard lock(failureMutex_);
    return failure_;
}

void ExportPipeline::cancel()
{
    fail(mediaError(MediaErrorCode::cancelled, "The export was cancelled"));
}

Result<void> ExportPipeline::run()
{
    if (auto prepared = prepareDecoding(); !prepared) {
        file_.reset();
        return prepared;
    }
    // The first pictures are decoded and composited while x264 and the sound are set up.
    std::thread reader([this] { readVideo(); });
    std::thread compositor([this] { composite(); });
    std::thread writer;
    std::thread sound;
    if (auto prepared = prepareEncoding(); !prepared) {
        fail(prepared.error());
    } else {
        writer = std::thread([this] { writeVideo(); });
        if (plan_.hasAudio)
            sound = std::thread([this] { writeAudio(); });
        if (auto encoded = encodeVideo(); !encoded)
            fail(encoded.error());
    }
    encodedPictures_.finish();
    if (writer.joinable())
        writer.join();
    {
        std::lock_guard lock(pacingMutex_);
        videoFinished_ = true;
    }
    pacing_.notify_all();
    reader.join();
    compositor.join();
    if (sound.joinable())
        sound.join();

    if (auto failure = firstFailure()) {
        file_.reset();
        return *failure;
    }
    if (auto finished = file_->finish(); !finished) {
        file_.reset();
        return finished;
    }
    progress_ = 1;
    return {};
}

Result<void> ExportPipeline::prepareDecoding()
{
    if (!plan_.duration.isNumeric() || plan_.duration <= MediaTime::zero())
        return mediaError(MediaErrorCode::emptyComposition, "The composition is empty");
    if (!plan_.frameDuration.isNumeric() || plan_.frameDuration.value <= 0)
        return mediaError(MediaErrorCode::invalidArgument, "The video composition has no frame duration");
    if (!placeFrame(plan_.transform, plan_.naturalSize))
        return mediaError(MediaErrorCode::invalidArgument, "The video's transform does not keep the picture upright or turned "
                                                   "by quarter turns");
    outputFrames_ = frameCountCovering(plan_.duration, plan_.frameDuration);

    auto file = MovieFile::create(plan_.outputPath);
    if (!file)
        return file.error();
    file_ = std::move(file).value();

    // A few decoding threads keep ahead of x264; each more holds another picture in memory, and with
    // two processors one decodes faster than x264 takes the pictures.
    VideoDecoder::Options decoding;
    decoding.threads = std::clamp(activeProcessorCount() / 2, 1, 4);
    decoding.warmsPictures = true;
    decoding.pictureWidth = static_cast<int>(plan_.naturalSize.width);
    decoding.pictureHeight = static_cast<int>(plan_.naturalSize.height);
    auto decoder = VideoDecoder::open(plan_.video.path, decoding);
    if (!decoder)
        return decoder.error();
    decoder_ = std::move(decoder).value();
    decoder_->setCancellationFlag(&stopped_);
    return {};
}

Result<void> ExportPipeline::prepareEncoding()
{
    AVRational timeBase = frameTimeBase(plan_.frameDuration);
    H264EncoderSettings settings;
    settings.width = plan_.renderWidth;
    settings.height = plan_.renderHeight;
    settings.timeBase = timeBase;
    settings.frameRate = av_inv_q(timeBase);
    settings.preset = plan_.x264Preset;
    settings.crf = plan_.crf;
    settings.threads = plan_.threads;
    settings.globalHeader = file_->needsGlobalHeader();
    auto encoder = H264Encoder::create(settings);
    if (!encoder)
        return encoder.error();
    encoder_ = std::move(encoder).value();
    auto stream = file_->addStream(encoder_->context());
    if (!stream)
        return stream.error();
    videoStream_ = stream.value();

    if (plan_.hasAudio) {
        auto sound = SoundTrackWriter::create(plan_.audio, *file_);
        if (!sound)
            return sound.error();
        std::lock_guard lock(soundMutex_);
        sound_ = std::move(sound).value();
        // A failure on the other stages' threads while the sound was being set up stops it too.
        if (stopped())
            sound_->cancel();
    }
    return file_->start();
}

void ExportPipeline::readVideo()
{
    const MediaTime end = plan_.video.range.end();
    while (!stopped()) {
        auto next = decoder_->nextFrame();
        if (!next) {
            fail(next.error());
            break;
        }
        const VideoFrame* frame = next.value();
        if (!frame || frame->time >= end)
            break;
        if (!frame->time.isNumeric())
            continue;
        MediaTime time = frame->time - plan_.video.range.start + plan_.video.start;
        if (!sourcePictures_.push({frame->frame.clone(), time}))
            break;
    }
    sourcePictures_.finish();
}

void ExportPipeline::composite()
{
    if (auto composited = compositeFrames(); !composited)
        fail(composited.error());
    // The frames the decoder has still to hand over are not needed.
    sourcePictures_.cancel();
    outputPictures_.finish();
}

// Conversions that cost more than a frame's time of one core (tone mapping, other matrices, any
// rescale) render several frames at once; a picture that is only turned into place is turned in bands
// on every core and keeps to one frame's memory.
int ExportPipeline::pictureThreadCount(const FramePlacement& placement) const
{
    const AVCodecParameters* source = decoder_->stream()->codecpar;
    bool hdr = source->color_trc == AVCOL_TRC_SMPTE2084 || source->color_trc == AVCOL_TRC_ARIB_STD_B67;
    bool otherMatrix = source->color_space != AVCOL_SPC_BT709 &&
                       !(source->color_space == AVCOL_SPC_UNSPECIFIED && source->height >= 720);
    bool scaled = source->width != placement.scaledSourceWidth() || source->height != placement.scaledSourceHeight();
    if (!hdr && !otherMatrix && !scaled)
        return 1;
    return std::clamp(activeProcessorCount() / 2, 1, 4);
}

Result<void> ExportPipeline::compositeFrames()
{
    FramePlacement placement = *placeFrame(plan_.transform, plan_.naturalSize);
    BandWorkers bands(activeProcessorCount());
    PictureWorkers workers(pictureThreadCount(placement), placement, plan_.renderWidth, plan_.renderHeight, bands);
    std::optional<OverlayCompositor> overlay;
    if (plan_.parentLayer && plan_.videoLayer)
        overlay.emplace(plan_.parentLayer, plan_.videoLayer, plan_.renderWidth, plan_.renderHeight, &bands);

    int64_t taken = 0;
    auto takeNext = [&]() -> Result<bool> {
        auto rendered = workers.take(taken);
        if (!rendered)
            return false;
        if (!rendered->ok())
            return rendered->error();
        ffmpeg::Frame output = std::move(*rendered).value();
        MediaTime time = MediaTime::make(taken * plan_.frameDuration.value, plan_.frameDuration.timescale);
        if (overlay)
            overlay->composite(time.seconds(), output.get());
        output->pts = taken++;
        return outputPictures_.push(std::move(output));
    };

    // Drawn while the decoder works on its first picture, which then only has the overlay laid on it.
    if (overlay)
        overlay->prepare(0);
    std::optional<SourcePicture> shown;
    std::optional<SourcePicture> next = sourcePictures_.pop();
    for (int64_t index = 0; index < outputFrames_ && !stopped(); ++index) {
        MediaTime time = MediaTime::make(index * plan_.frameDuration.value, plan_.frameDuration.timescale);
        // Each output frame shows the latest source picture that has begun by its time.
        while (next && next->time <= time) {
            shown = std::move(next);
            next = sourcePictures_.pop();
        }
        const SourcePicture* picture = shown ? &*shown : next ? &*next : nullptr;
        if (!picture)
            return stopped() ? Result<void>() : mediaError(MediaErrorCode::decodeFailed, "The video has no pictures");
        if (!workers.render(index, picture->frame.clone()))
            return {};
        if (index + 1 - taken < workers.count())
            continue;
        auto ok = takeNext();
        if (!ok)
            return ok.error();
        if (!ok.value())
            return {};
    }
    while (taken < outputFrames_ && !stopped()) {
        auto ok = takeNext();
        if (!ok)
            return ok.error();
        if (!ok.value())
            return {};
    }
    return {};
}

Result<void> ExportPipeline::encodeVideo()
{
    PacketSink sink = [&](AVPacket* packet) -> Result<void> {
        Packet encoded;
        av_packet_move_ref(encoded.get(), packet);
        encodedPictures_.push(std::move(encoded)); // refused only once the export has stopped
        return {};
    };
    while (auto picture = outputPictures_.pop()) {
        auto encoded = encoder_->encode(picture->get(), sink);
        picture->unref();
        if (!encoded)
            return encoded;
    }
    if (stopped())
        return {};
    return encoder_->encode(nullptr, sink);
}

void ExportPipeline::writeVideo()
{
    AVRational timeBase = encoder_->timeBase();
    int64_t written = 0;
    while (auto packet = encodedPictures_.pop()) {
        double seconds = (*packet)->dts == AV_NOPTS_VALUE ? 0 : (*packet)->dts * av_q2d(timeBase);
        // Every output frame lasts one frame duration, the last one too.
        (*packet)->duration = 1;
        if (auto result = file_->writePacket(packet->get(), videoStream_, timeBase); !result) {
            fail(result.error());
            return;
        }
        ++written;
        progress_ = std::min(0.999, static_cast<double>(written) / static_cast<double>(outputFrames_));
        noteVideoWritten(seconds);
    }
}

void ExportPipeline::noteVideoWritten(double seconds)
{
    {
        std::lock_guard lock(pacingMutex_);
        videoWrittenSeconds_ = std::max(videoWrittenSeconds_, seconds);
    }
    pacing_.notify_all();
}

void ExportPipeline::waitForVideoToCatchUp(double audioSeconds)
{
    std::unique_lock lock(pacingMutex_);
    pacing_.wait(lock, [&] { return videoFinished_ || stopped() || audioSeconds <= videoWrittenSeconds_ + audioLead; });
}

void ExportPipeline::writeAudio()
{
    auto pace = [this](double seconds) { waitForVideoToCatchUp(seconds); };
    auto written = sound_->write(pace, stopped_);
    if (!written && !stopped())
        fail(written.error());
}

} // namespace kit::exporting
