/*
 * Writes synthetic QuickTime movies for media tests. Each video frame is painted with its index as
 * a band of black and white cells and a red corner square; an optional mono AAC track carries a
 * 440 Hz tone. A FixtureWriter is made per call and drives libavformat in a fixed order: it
 * creates the mov context, opens H.264 through H264Encoder or 10-bit HEVC through libx265, opens
 * audio, writes the header, and encodes frames. Before each frame, audio is written up to that
 * frame's time; the encoders are then flushed and the trailer written. Durations recorded when
 * frames are submitted are put back on their packets, so the last frame fixes the movie's end. The
 * destructor closes the file and frees the context on every path.
 */
#include "kit/testing/media/FixtureMovieWriter.h"

#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/FFmpeg.h"
#include "kit/media/ffmpeg/FFmpegError.h"
#include "kit/media/ffmpeg/H264Encoder.h"
#include "kit/testing/media/FrameNumber.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace kit::testing {

namespace {

// The display matrix of a clockwise turn, with the translation that keeps the turned picture at the
// origin, as phones write it.
void setRotation(int32_t matrix[9], int rotation, int width, int height)
{
    // Example for 90 at 1920 × 1080: a = 0, b = 1, c = −1, d = 0, tx = 1080. Any rotation other
    // than 90, 180 or 270 gives the identity.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    switch (rotation) {
    case 90: a = 0, b = 1, c = -1, d = 0, tx = height; break;
    case 180: a = -1, d = -1, tx = width, ty = height; break;
    case 270: a = 0, b = -1, c = 1, d = 0, ty = width; break;
    default: break;
    }
    const double fixed = 65536;
    // Display-matrix entries are 16.16 fixed point, so 1.0 is 65536, except the last, which is
    // 2.30 fixed point, so 1 << 30 is 1.0.
    int32_t values[9] = {int32_t(a * fixed), int32_t(b * fixed), 0, int32_t(c * fixed), int32_t(d * fixed), 0,
                         int32_t(tx * fixed), int32_t(ty * fixed), 1 << 30};
    std::copy(std::begin(values), std::end(values), matrix);
}

// Sample values at one bit depth: Y for black, white, gray and the marker's red, and the neutral
// chroma, plus red's U and V.
struct Levels {
    int black, white, gray, neutral;
    int redY, redU, redV;
};

// Scales the 8-bit values by 2^(bitDepth − 8); bitDepth must be at least 8. At 10 bits, s = 4:
// black 64, white 940, gray 504 and neutral 512.
Levels levelsFor(int bitDepth)
{
    int s = 1 << (bitDepth - 8);
    return {16 * s, 235 * s, 126 * s, 128 * s, 63 * s, 102 * s, 240 * s};
}

// Rows are found through linesize because planes may be padded. `width` counts samples of type
// Sample, so 16-bit samples cover twice the bytes.
template <class Sample>
void fillPlane(AVFrame& frame, int plane, int width, int height, Sample value)
{
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<Sample*>(frame.data[plane] + y * frame.linesize[plane]);
        std::fill(row, row + width, value);
    }
}

// Fills the half-open rectangle from x0 to x1 and from y0 to y1.
template <class Sample>
void fillRect(AVFrame& frame, int plane, int x0, int y0, int x1, int y1, Sample value)
{
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<Sample*>(frame.data[plane] + y * frame.linesize[plane]);
        std::fill(row + x0, row + x1, value);
    }
}

// Waves that drift with the frame number, plus a little fixed-pattern noise.
template <class Sample>
void paintTexture(AVFrame& frame, int number, int bitDepth)
{
    // The table is built once per Sample type. It holds a sine of amplitude 40 with a period of 97
    // entries, and is indexed modulo its size.
    static const std::vector<int> waves = [] {
        std::vector<int> table(4096);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = int(40 * std::sin(double(i) * 2 * std::numbers::pi / 97));
        return table;
    }();
    // The seed restarts on every call, so the noise is identical in each frame, while the waves
    // shift with `number`. The top four bits of the linear congruential state give noise from −8
    // to 7.
    uint32_t seed = 12345;
    int shift = bitDepth - 8;
    for (int y = 0; y < frame.height; ++y) {
        auto* row = reinterpret_cast<Sample*>(frame.data[0] + y * frame.linesize[0]);
        int vertical = waves[(y + number) % waves.size()];
        for (int x = 0; x < frame.width; ++x) {
            seed = seed * 1664525 + 1013904223;
            int noise = int(seed >> 28) - 8;
            // Values are kept in 16..235, then shifted up for deeper samples; at 10 bits, 235
            // becomes 940.
            int value = 126 + waves[(x + 3 * number) % waves.size()] + vertical / 2 + noise;
            row[x] = Sample(std::clamp(value, 16, 235) << shift);
        }
    }
}

template <class Sample>
void paintNumber(AVFrame& frame, int number, const Levels& levels, bool textured, int bitDepth)
{
    // The chroma planes are half size, rounded up, as in 4:2:0.
    int w = frame.width, h = frame.height, cw = (w + 1) / 2, ch = (h + 1) / 2;
    if (textured)
        paintTexture<Sample>(frame, number, bitDepth);
    else
        fillPlane<Sample>(frame, 0, w, h, levels.gray);
    fillPlane<Sample>(frame, 1, cw, ch, levels.neutral);
    fillPlane<Sample>(frame, 2, cw, ch, levels.neutral);
    int top = int(h * frameCode::bandTop), bottom = int(h * frameCode::bandBottom);
    for (int cell = 0; cell < frameCode::cells; ++cell) {
        bool white = cell == 0;
        // Cell 0 is always white. Cells 1 to frameCode::bits carry `number`, most significant bit
        // first, and any later cells stay black. If bits were 4, the number 5 (0101) would light
        // cells 2 and 4. Bits above that width are dropped.
        if (cell > 0 && cell <= frameCode::bits)
            white = (number >> (frameCode::bits - cell)) & 1;
        // Cell edges come from integer division, so the cells tile the width with no gaps.
        int x0 = w * cell / frameCode::cells, x1 = w * (cell + 1) / frameCode::cells;
        fillRect<Sample>(frame, 0, x0, top, x1, bottom, white ? levels.white : levels.black);
    }
    // The side is made even so the half-size chroma square covers exactly the same pixels as the
    // luma square.
    int side = int(std::min(w, h) * frameCode::markerFraction) & ~1;
    fillRect<Sample>(frame, 0, 0, 0, side, side, levels.redY);
    fillRect<Sample>(frame, 1, 0, 0, side / 2, side / 2, levels.redU);
    fillRect<Sample>(frame, 2, 0, 0, side / 2, side / 2, levels.redV);
}

// One-shot writer. It owns format_ and frees it in its destructor, so each failure in write() can
// simply return.
class FixtureWriter {
public:
    FixtureWriter(const std::string& path, const MovieRecipe& recipe) : path_(path), recipe_(recipe) {}
    ~FixtureWriter()
    {
        // Closes the file opened in start() before the context is freed. This also runs after a
        // failed write.
        if (format_ && !(format_->oformat->flags & AVFMT_NOFILE))
            avio_closep(&format_->pb);
        avformat_free_context(format_);
    }

    // Streams must exist before start() writes the header, and every frame must be written before
    // the trailer. The first failure returns at once.
    Result<void> write()
    {
        // The mov muxer is used whatever extension the path has.
        int status = avformat_alloc_output_context2(&format_, nullptr, "mov", path_.c_str());
        if (status < 0)
            return ffmpeg::errorFromAVError(status, ffmpeg::MediaStep::writing, "Could not create the movie");
        if (recipe_.video)
            if (auto opened = openVideo(); !opened)
                return opened;
        if (recipe_.sound)
            if (auto opened = openAudio(); !opened)
                return opened;
        if (auto started = start(); !started)
            return started;
        if (auto written = writeFrames(); !written)
            return written;
        status = av_write_trailer(format_);
        if (status < 0)
            return ffmpeg::errorFromAVError(status, ffmpeg::MediaStep::writing, "Could not finish the movie");
        return Result<void>::success();
    }

private:
    Result<void> openVideo()
    {
        // Variable frame rate uses a 1/600 time base, so uneven frame times are whole ticks.
        // Otherwise the time base is the inverse of the rate, making each frame one tick; for
        // example, 30000/1001 fps gives 1001/30000.
        AVRational timeBase = recipe_.variableFrameRate ? AVRational{1, 600}
                                                      : AVRational{recipe_.frameRateDenominator, recipe_.frameRateNumerator};
        auto opened = recipe_.codec == FixtureCodec::hevc10 ? openHevc(timeBase) : openH264(timeBase);
        if (!opened)
            return opened;
        const AVCodecContext& c = videoContext();
        videoStream_ = avformat_new_stream(format_, nullptr);
        // Parameters are copied from the already opened encoder, so its global header reaches the
        // muxer.
        avcodec_parameters_from_context(videoStream_->codecpar, &c);
        videoStream_->time_base = c.time_base;
        if (recipe_.rotation != 0) {
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(videoStream_, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            setRotation(matrix, recipe_.rotation, recipe_.width, recipe_.height);
        }
        return Result<void>::success();
    }

    // QuickTime takes a track's end from its last packet in decode order; without reordering that is
    // the last frame, whose duration varies here.
    int maxBFrames() const { return recipe_.variableFrameRate ? 0 : 2; }

    // Encodes at CRF 18 with the veryfast preset. A global header is requested when the muxer asks
    // for one. An encoder failure is returned unchanged.
    Result<void> openH264(AVRational timeBase)
    {
        ffmpeg::H264EncoderSettings settings;
        settings.width = recipe_.width;
        settings.height = recipe_.height;
        settings.timeBase = timeBase;
        settings.frameRate = {recipe_.frameRateNumerator, recipe_.frameRateDenominator};
        settings.preset = "veryfast";
        settings.crf = 18;
        settings.threads = recipe_.encoderThreads;
        settings.globalHeader = format_->oformat->flags & AVFMT_GLOBALHEADER;
        settings.keyFrameInterval = recipe_.keyFrameInterval;
        settings.maxBFrames = maxBFrames();
        Colour colour = colourOf(recipe_.color);
        settings.colorPrimaries = colour.primaries;
        settings.colorTransfer = colour.transfer;
        settings.colorMatrix = colour.matrix;
        auto encoder = ffmpeg::H264Encoder::create(settings);
        if (!encoder)
            return encoder.error();
        h264_ = std::move(encoder).value();
        return Result<void>::success();
    }

    // Sets up 10-bit 4:2:0 at limited range. Equal keyint and min-keyint with scene cuts off place
    // a keyframe exactly every keyFrameInterval frames, and open-gop is off. The hvc1 tag makes
    // the parameter sets live in the sample description.
    Result<void> openHevc(AVRational timeBase)
    {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx265");
        if (!codec)
            return mediaError(MediaErrorCode::encoderNotFound, "No HEVC encoder");
        hevc_.reset(avcodec_alloc_context3(codec));
        AVCodecContext& c = *hevc_;
        c.width = recipe_.width;
        c.height = recipe_.height;
        c.pix_fmt = AV_PIX_FMT_YUV420P10LE;
        c.time_base = timeBase;
        c.framerate = {recipe_.frameRateNumerator, recipe_.frameRateDenominator};
        c.gop_size = recipe_.keyFrameInterval;
        c.max_b_frames = maxBFrames();
        c.thread_count = recipe_.encoderThreads;
        Colour colour = colourOf(recipe_.color);
        c.color_range = AVCOL_RANGE_MPEG;
        c.color_primaries = colour.primaries;
        c.color_trc = colour.transfer;
        c.colorspace = colour.matrix;
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        std::string keyFrames = "keyint=" + std::to_string(recipe_.keyFrameInterval)
                                + ":min-keyint=" + std::to_string(recipe_.keyFrameInterval) + ":scenecut=0";
        av_opt_set(c.priv_data, "preset", "ultrafast", 0);
        av_opt_set(c.priv_data, "x265-params", (keyFrames + ":open-gop=0:log-level=error").c_str(), 0);
        c.codec_tag = MKTAG('h', 'v', 'c', '1');
        av_opt_set_double(c.priv_data, "crf", 18, 0);
        int status = avcodec_open2(&c, codec, nullptr);
        if (status < 0)
            return ffmpeg::errorFromAVError(status, ffmpeg::MediaStep::encoding, "Could not open the video encoder");
        return Result<void>::success();
    }

    // Only one of h264_ and hevc_ is opened per writer; h264_ is checked first.
    const AVCodecContext& videoContext() const { return h264_ ? *h264_->context() : *hevc_; }

    struct Colour {
        AVColorPrimaries primaries;
        AVColorTransferCharacteristic transfer;
        AVColorSpace matrix;
    };

    // bt709, and any value not listed, falls through to BT.709.
    static Colour colourOf(FixtureColor color)
    {
        switch (color) {
        case FixtureColor::pq:
            return {AVCOL_PRI_BT2020, AVCOL_TRC_SMPTE2084, AVCOL_SPC_BT2020_NCL};
        case FixtureColor::hlg:
            return {AVCOL_PRI_BT2020, AVCOL_TRC_ARIB_STD_B67, AVCOL_SPC_BT2020_NCL};
        case FixtureColor::bt709:
            break;
        }
        return {AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709};
    }

    // Mono float-planar AAC at 44.1 kHz and 64 kb/s. A time base of one sample makes pts a sample
    // count.
    Result<void> openAudio()
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            return mediaError(MediaErrorCode::encoderNotFound, "No AAC encoder");
        audio_.reset(avcodec_alloc_context3(codec));
        AVCodecContext& c = *audio_;
        c.sample_fmt = AV_SAMPLE_FMT_FLTP;
        c.sample_rate = 44100;
        av_channel_layout_default(&c.ch_layout, 1);
        c.bit_rate = 64000;
        c.time_base = {1, c.sample_rate};
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int status = avcodec_open2(&c, codec, nullptr);
        if (status < 0)
            return ffmpeg::errorFromAVError(status, ffmpeg::MediaStep::encoding, "Could not open the audio encoder");
        audioStream_ = avformat_new_stream(format_, nullptr);
        avcodec_parameters_from_context(audioStream_->codecpar, &c);
        audioStream_->time_base = c.time_base;
        return Result<void>::success();
    }

    // faststart makes the muxer move the moov atom to the front when the trailer is written. The
    // options are freed whether or not the header succeeds.
    Result<void> start()
    {
        int status = avio_open(&format_->pb, path_.c_str(), AVIO_FLAG_WRITE);
        if (status < 0)
            return ffmpeg::errorFromAVError(status, ffmpeg::MediaStep::writing, "Could not create the movie file");
        AVDictionary* options = nullptr;
        if (recipe_.moovFirst)
            av_dict_set(&options, "movflags", "faststart", 0);
        status = avformat_write_header(format_, &options);
        av_dict_free(&options);
        if (status < 0)
            return ffmpeg::errorFromAVError(status, ffmpeg::MediaStep::writing, "Could not write the movie header");
        return Result<void>::success();
    }

    // Audio is brought up to each frame's time before that frame, so the interleaving muxer
    // receives packets roughly in time order. Without video, one second of tone is written. A null
    // frame flushes each encoder.
    Result<void> writeFrames()
    {
        double end = recipe_.video ? recipe_.duration().seconds() : 1.0;
        if (recipe_.video) {
            for (int i = 0; i < recipe_.frameCount; ++i) {
                if (auto sound = writeAudioUntil(recipe_.frameTime(i).seconds()); !sound)
                    return sound;
                if (auto picture = writeVideoFrame(i); !picture)
                    return picture;
            }
            if (auto flushed = encodeVideo(nullptr); !flushed)
                return flushed;
        }
        if (auto sound = writeAudioUntil(end); !sound)
            return sound;
        if (audio_)
            return encodeAudio(nullptr);
        return Result<void>::success();
    }

    // With variable frame rate, pts is the frame time in 1/600 and the duration is the gap to the
    // next frame's time. At a constant rate, pts is the index and every duration is one tick.
    Result<void> writeVideoFrame(int index)
    {
        const AVCodecContext& c = videoContext();
        ffmpeg::Frame frame;
        frame->format = c.pix_fmt;
        frame->width = c.width;
        frame->height = c.height;
        av_frame_get_buffer(frame.get(), 0);
        if (recipe_.codec == FixtureCodec::hevc10)
            paintNumber<uint16_t>(*frame.get(), index, levelsFor(10), recipe_.textured, 10);
        else
            paintNumber<uint8_t>(*frame.get(), index, levelsFor(8), recipe_.textured, 8);
        if (recipe_.variableFrameRate) {
            frame->pts = recipe_.frameTime(index).convertScale(600).value;
            durations_[frame->pts] = recipe_.frameTime(index + 1).convertScale(600).value - frame->pts;
        } else {
            frame->pts = index;
            durations_[frame->pts] = 1;
        }
        return encodeVideo(frame.get());
    }

    // Writes whole encoder frames until the sample count reaches `seconds` × rate, so the audio
    // may overshoot by up to one frame. With 1024-sample frames, reaching 0.1 s (4410 samples)
    // takes 5 frames, or 5120 samples. The phase continues across calls because audioSamples_
    // carries over.
    Result<void> writeAudioUntil(double seconds)
    {
        if (!audio_)
            return Result<void>::success();
        const int rate = audio_->sample_rate, size = audio_->frame_size;
        while (audioSamples_ < seconds * rate) {
            ffmpeg::Frame frame;
            frame->format = audio_->sample_fmt;
            frame->nb_samples = size;
            frame->sample_rate = rate;
            av_channel_layout_copy(&frame->ch_layout, &audio_->ch_layout);
            av_frame_get_buffer(frame.get(), 0);
            auto* samples = reinterpret_cast<float*>(frame->data[0]);
            for (int i = 0; i < size; ++i)
                samples[i] = float(0.3 * std::sin(2 * std::numbers::pi * 440 * double(audioSamples_ + i) / rate));
            frame->pts = audioSamples_;
            audioSamples_ += size;
            if (auto encoded = encodeAudio(frame.get()); !encoded)
                return encoded;
        }
        return Result<void>::success();
    }

    // A null frame flushes whichever video encoder is open.
    Result<void> encodeVideo(const AVFrame* frame)
    {
        auto write = [this](AVPacket* packet) { return writeVideoPacket(packet); };
        if (h264_)
            return h264_->encode(frame, write);
        return encode(hevc_.get(), frame, write);
    }

    // durations_ is keyed by pts in the encoder's time base, and the lookup happens before
    // rescaling. Packets with an unrecorded pts keep the encoder's duration.
    Result<void> writeVideoPacket(AVPacket* packet)
    {
        // The last frame's duration is the movie's end; encoders leave it to the muxer to guess.
        if (durations_.count(packet->pts))
            packet->duration = durations_[packet->pts];
        return writePacket(packet, videoContext().time_base, videoStream_);
    }

    Result<void> writePacket(AVPacket* packet, AVRational timeBase, AVStream* stream)
    {
        // Rescales from the codec's time base to the stream's, which the muxer may have changed
        // when writing the header.
        av_packet_rescale_ts(packet, timeBase, stream->time_base);
        packet->stream_index = stream->index;
        int status = av_interleaved_write_frame(format_, packet);
        if (status < 0)
            return ffmpeg::errorFromAVError(status, ffmpeg::MediaStep::writing, "Could not write the movie");
        return Result<void>::success();
    }

    // Sends one frame, or a flush when it is null, then drains every ready packet into `sink`.
    // EAGAIN means more input is needed, and EOF follows a flush; both end the drain successfully.
    template <class Sink>
    Result<void> encode(AVCodecContext* codec, const AVFrame* frame, const Sink& sink)
    {
        int status = avcodec_send_frame(codec, frame);
        if (status < 0)
            return ffmpeg::errorFromAVError(status, ffmpeg::MediaStep::encoding, "Could not encode");
        ffmpeg::Packet packet;
        for (;;) {
            status = avcodec_receive_packet(codec, packet.get());
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return Result<void>::success();
            if (status < 0)
                return ffmpeg::errorFromAVError(status, ffmpeg::MediaStep::encoding, "Could not encode");
            if (auto written = sink(packet.get()); !written)
                return written;
            // The packet is reused for the next receive, so its reference is dropped first.
            packet.unref();
        }
    }

    Result<void> encodeAudio(const AVFrame* frame)
    {
        return encode(audio_.get(), frame,
                      [this](AVPacket* packet) { return writePacket(packet, audio_->time_base, audioStream_); });
    }

    std::string path_;
    MovieRecipe recipe_;
    AVFormatContext* format_ = nullptr;
    std::unique_ptr<ffmpeg::H264Encoder> h264_;
    ffmpeg::CodecContextPtr hevc_;
    ffmpeg::CodecContextPtr audio_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    // Counts the samples written so far; it is also the next audio frame's pts.
    int64_t audioSamples_ = 0;
    // Maps each video frame's pts to its duration, both in the video encoder's time base.
    std::map<int64_t, int64_t> durations_;
};

} // namespace

Result<void> writeFixtureMovie(const std::string& path, const MovieRecipe& recipe)
{
    // The level is process-wide and stays set after this call returns.
    av_log_set_level(AV_LOG_FATAL); // the encoders' statistics would fill the test logs
    return FixtureWriter(path, recipe).write();
}

} // namespace kit::testing
