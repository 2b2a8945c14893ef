/*
 * Encodes pictures with an H.264 encoder and, when sound settings are given, samples with an AAC
 * encoder, and routes every packet they produce into one movie file. `create` checks the size,
 * opens the file, builds the video encoder and its stream, then the audio encoder and its stream,
 * and only then starts the file. The two packet sinks, set last, send each packet to its stream
 * with its encoder's time base. All of this lives in one `Parts` block whose `failed` flag latches
 * the first error, so every later append or `finish` is refused. `finish` drains video first, then
 * audio, and finishes the file last.
 */
#include "kit/media/MovieWriter.h"

#include "kit/graphics/ImageData.h"
#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/AacEncoder.h"
#include "kit/media/ffmpeg/FFmpegError.h"
#include "kit/media/ffmpeg/H264Encoder.h"
#include "kit/media/ffmpeg/H264PictureSize.h"
#include "kit/media/ffmpeg/MovieFile.h"
#include "kit/media/pixels/Bt709.h"

#include <algorithm>
#include <cmath>

namespace kit {

using namespace ffmpeg;

namespace {

// QuickTime's track matrix {a b u; c d v; tx ty w}: 16.16 fixed point, the last column 2.30.
void displayMatrixFromTransform(const AffineTransform& t, int32_t matrix[9])
{
    // Rounds to the nearest 16.16 value, so 1.0 becomes 65536 and −1.0 becomes −65536; `1 << 30`
    // (1073741824) is 1.0 in the 2.30 column.
    auto fixed16 = [](double value) { return static_cast<int32_t>(std::lround(value * 65536)); };
    int32_t values[9] = {fixed16(t.a), fixed16(t.b), 0, fixed16(t.c), fixed16(t.d), 0,
                         fixed16(t.tx), fixed16(t.ty), 1 << 30};
    std::copy(values, values + 9, matrix);
}

} // namespace

// Owned by the writer through `parts_`; the stream indices stay −1 until `addStream` succeeds, and
// `audio` stays null with `audioStream` −1 for a movie without sound.
struct MovieWriter::Parts {
    std::unique_ptr<MovieFile> file;
    std::unique_ptr<H264Encoder> video;
    std::unique_ptr<AacEncoder> audio;
    int videoStream = -1;
    int audioStream = -1;
    PacketSink videoSink;
    PacketSink audioSink;
    bool failed = false;
};

Result<std::unique_ptr<MovieWriter>> MovieWriter::create(const std::string& path, const MovieVideoSettings& video,
                                                         std::optional<MovieAudioSettings> audio)
{
    // Checked before anything is created, so a bad size leaves no file behind.
    if (!isH264PictureSize(video.width, video.height))
        return mediaError(MediaErrorCode::invalidArgument, "The movie's size must be even and at least 2 × 2");
    auto parts = std::make_unique<Parts>();
    auto file = MovieFile::create(path);
    if (!file)
        return file.error();
    parts->file = std::move(file).value();

    H264EncoderSettings h264;
    h264.width = video.width;
    h264.height = video.height;
    // The encoder counts in 1 / timescale seconds, so the times given to `appendVideoFrame` become
    // frame pts unchanged: at 600, pts 20 is 1/30 s.
    h264.timeBase = {1, video.timescale};
    h264.frameRate = {video.frameRateNumerator, video.frameRateDenominator};
    h264.preset = video.preset;
    h264.crf = video.crf;
    h264.threads = video.threads;
    // Taken from the file and fixed when the encoder is created, so the file must exist before the
    // encoder.
    h264.globalHeader = parts->file->needsGlobalHeader();
    auto encoder = H264Encoder::create(h264);
    if (!encoder)
        return encoder.error();
    parts->video = std::move(encoder).value();
    // The stream is described from the encoder's context, so the encoder comes first; video is
    // always added before audio.
    auto videoStream = parts->file->addStream(parts->video->context());
    if (!videoStream)
        return videoStream.error();
    parts->videoStream = videoStream.value();
    // An identity transform writes no matrix.
    if (!video.preferredTransform.isIdentity()) {
        int32_t matrix[9];
        displayMatrixFromTransform(video.preferredTransform, matrix);
        parts->file->setDisplayMatrix(parts->videoStream, matrix);
    }

    if (audio) {
        auto aac = AacEncoder::create({audio->sampleRate, audio->channelCount, audio->bitRate,
                                       parts->file->needsGlobalHeader()});
        if (!aac)
            return aac.error();
        parts->audio = std::move(aac).value();
        auto audioStream = parts->file->addStream(parts->audio->context());
        if (!audioStream)
            return audioStream.error();
        parts->audioStream = audioStream.value();
    }
    // Every stream is added before the file starts.
    if (auto started = parts->file->start(); !started)
        return started.error();

    // The sinks capture the raw `Parts` pointer. They live inside that same heap block, and moving
    // the `unique_ptr` does not move it, so they cannot outlive what they point to. The audio sink
    // dereferences `audio`, which exists whenever the audio encoder that calls it does.
    Parts* p = parts.get();
    p->videoSink = [p](AVPacket* packet) {
        return p->file->writePacket(packet, p->videoStream, p->video->timeBase());
    };
    p->audioSink = [p](AVPacket* packet) {
        return p->file->writePacket(packet, p->audioStream, p->audio->timeBase());
    };
    return std::unique_ptr<MovieWriter>(new MovieWriter(std::move(parts)));
}

MovieWriter::MovieWriter(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

MovieWriter::~MovieWriter() = default;

namespace {

// Remembers the first failure: a writer that failed once refuses everything after it.
Result<void> remember(bool& failed, Result<void> result)
{
    // Only failures set the flag; a success never clears it.
    if (!result)
        failed = true;
    return result;
}

Error refusedAfterFailure()
{
    return mediaError(MediaErrorCode::encodeFailed, "The movie writer has already failed");
}

} // namespace

Result<void> MovieWriter::appendVideoFrame(const Image& image, int64_t presentationTime)
{
    if (parts_->failed)
        return refusedAfterFailure();
    const AVCodecContext* context = parts_->video->context();
    // Only this overload checks the size; the planes overload copies the movie's size without a
    // check.
    KIT_ASSERT(image.data() && image.data()->pixels.width() == context->width &&
                   image.data()->pixels.height() == context->height,
               "a frame must have the movie's size");
    const QImage& pixels = image.data()->pixels;
    auto frame = parts_->video->frameToFill();
    if (!frame)
        return remember(parts_->failed, frame.error());
    AVFrame* f = frame.value();
    pixels::PlaneSet planes{{f->data[0], f->data[1], f->data[2]}, {f->linesize[0], f->linesize[1], f->linesize[2]}};
    // `bytesPerLine` is passed as the source stride because rows can be padded beyond width ×
    // pixel size.
    pixels::convertToYuv420(pixels.constBits(), static_cast<int>(pixels.bytesPerLine()), pixels.width(),
                            pixels.height(), planes);
    // Set after filling and before encoding, because `encode` takes the frame with its time.
    f->pts = presentationTime;
    return remember(parts_->failed, parts_->video->encode(f, parts_->videoSink));
}

Result<void> MovieWriter::appendVideoFrame(const VideoPlanes& planes, int64_t presentationTime)
{
    if (parts_->failed)
        return refusedAfterFailure();
    auto frame = parts_->video->frameToFill();
    if (!frame)
        return remember(parts_->failed, frame.error());
    AVFrame* f = frame.value();
    // Copies the 4:2:0 planes at the frame's size, the chroma planes at half width and height;
    // `const_cast` only matches the pointer type the call takes.
    av_image_copy(f->data, f->linesize, const_cast<const uint8_t**>(planes.data), planes.stride, AV_PIX_FMT_YUV420P,
                  f->width, f->height);
    f->pts = presentationTime;
    return remember(parts_->failed, parts_->video->encode(f, parts_->videoSink));
}

Result<void> MovieWriter::appendAudioSamples(const float* samples, int frameCount)
{
    KIT_ASSERT(parts_->audio, "appendAudioSamples on a movie without sound");
    if (parts_->failed)
        return refusedAfterFailure();
    // The encoder is handed the audio sink, so encoded audio packets go to the audio stream.
    return remember(parts_->failed, parts_->audio->appendInterleaved(samples, frameCount, parts_->audioSink));
}

Result<void> MovieWriter::finish()
{
    if (parts_->failed)
        return refusedAfterFailure();
    // Drains video with a null frame, then audio, then finishes the file; a failure at any step
    // stops the rest and latches `failed`.
    if (auto flushed = parts_->video->encode(nullptr, parts_->videoSink); !flushed)
        return remember(parts_->failed, flushed);
    if (parts_->audio) {
        if (auto flushed = parts_->audio->finish(parts_->audioSink); !flushed)
            return remember(parts_->failed, flushed);
    }
    return remember(parts_->failed, parts_->file->finish());
}

} // namespace kit
