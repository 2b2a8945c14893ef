// How fast libx264 alone encodes an export's pictures, with the export's settings, from raw pictures
// already in memory: the floor an export can approach but not pass.
//   tarvel-encoder-floor --input MOVIE --frames N [--preset veryfast] [--crf 18] [--fps 30] [--hold-mb 1500]
// MOVIE is an export (or anything of the render size); its first pictures are decoded into memory, as
// many as --hold-mb allows, and played forwards and backwards until N frames went to the encoder, so
// that the encoder sees the same kind of motion throughout and no cut where the held pictures run out.
// Prints one line: "encoder floor: N frames WxH, wall W s, cpu C s".

#include "bench/BenchArguments.h"
#include "kit/media/ffmpeg/H264Encoder.h"
#include "kit/media/ffmpeg/VideoDecoder.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kit::ffmpeg;

struct Arguments {
    std::string input;
    int64_t frames = 0;
    std::string preset = "veryfast";
    double crf = 18;
    int fps = 30;
    int64_t holdMegabytes = 1500;
};

const tarvel::bench::CommandLine commandLine(
    "usage: tarvel-encoder-floor --input MOVIE --frames N [--preset P] [--crf C] [--fps F] [--hold-mb MB]");

[[noreturn]] void usage(const std::string& problem) { commandLine.usage(problem); }

Arguments parse(int argc, char** argv)
{
    Arguments arguments;
    commandLine.parse(argc, argv, [&](const std::string& option, const std::string& value) {
        if (option == "--input")
            arguments.input = value;
        else if (option == "--frames")
            arguments.frames = std::atoll(value.c_str());
        else if (option == "--preset")
            arguments.preset = value;
        else if (option == "--crf")
            arguments.crf = std::atof(value.c_str());
        else if (option == "--fps")
            arguments.fps = std::atoi(value.c_str());
        else if (option == "--hold-mb")
            arguments.holdMegabytes = std::atoll(value.c_str());
        else
            return false;
        return true;
    });
    if (arguments.input.empty() || arguments.frames <= 0 || arguments.fps <= 0)
        usage("--input and --frames are needed");
    return arguments;
}

std::vector<Frame> holdPictures(const Arguments& arguments)
{
    auto decoder = VideoDecoder::open(arguments.input);
    if (!decoder)
        usage("cannot open " + arguments.input + ": " + decoder.error().localizedDescription);
    std::vector<Frame> pictures;
    int64_t held = 0;
    while (static_cast<int64_t>(pictures.size()) < arguments.frames && held < arguments.holdMegabytes << 20) {
        auto next = decoder.value()->nextFrame();
        if (!next || !next.value())
            break;
        const AVFrame* decoded = next.value()->frame.get();
        if (decoded->format != AV_PIX_FMT_YUV420P)
            usage("the movie's pictures are not yuv420p");
        Frame copy;
        copy->format = decoded->format;
        copy->width = decoded->width;
        copy->height = decoded->height;
        if (av_frame_get_buffer(copy.get(), 0) < 0 || av_frame_copy(copy.get(), decoded) < 0)
            usage("out of memory holding the pictures");
        held += av_image_get_buffer_size(AV_PIX_FMT_YUV420P, copy->width, copy->height, 1);
        pictures.push_back(std::move(copy));
    }
    if (pictures.empty())
        usage("the movie has no pictures");
    return pictures;
}

// 0, 1, ..., n-1, n-2, ..., 1, 0, 1, ...
size_t pingPong(int64_t index, size_t count)
{
    if (count == 1)
        return 0;
    int64_t period = 2 * static_cast<int64_t>(count) - 2;
    int64_t phase = index % period;
    return static_cast<size_t>(phase < static_cast<int64_t>(count) ? phase : period - phase);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments = parse(argc, argv);
    std::vector<Frame> pictures = holdPictures(arguments);

    H264EncoderSettings settings;
    settings.width = pictures.front()->width;
    settings.height = pictures.front()->height;
    settings.timeBase = {1, arguments.fps};
    settings.frameRate = {arguments.fps, 1};
    settings.preset = arguments.preset;
    settings.crf = arguments.crf;
    auto encoder = H264Encoder::create(settings);
    if (!encoder)
        usage("cannot open the encoder: " + encoder.error().localizedDescription);

    int64_t bytes = 0;
    PacketSink sink = [&](AVPacket* packet) -> kit::Result<void> {
        bytes += packet->size;
        return {};
    };
    auto started = std::chrono::steady_clock::now();
    double cpuAtStart = cpuSeconds();
    for (int64_t i = 0; i < arguments.frames; ++i) {
        AVFrame* picture = pictures[pingPong(i, pictures.size())].get();
        picture->pts = i;
        if (auto encoded = encoder.value()->encode(picture, sink); !encoded)
            usage("encoding failed: " + encoded.error().localizedDescription);
    }
    if (auto flushed = encoder.value()->encode(nullptr, sink); !flushed)
        usage("encoding failed: " + flushed.error().localizedDescription);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    double cpu = cpuSeconds() - cpuAtStart;
    std::printf("encoder floor: %lld frames %dx%d, wall %.2f s, cpu %.2f s (%zu pictures held, %lld bytes)\n",
                static_cast<long long>(arguments.frames), settings.width, settings.height, wall, cpu, pictures.size(),
                static_cast<long long>(bytes));
    return 0;
}
