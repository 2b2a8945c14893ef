// Exact-frame stills and scrubbing seeks on a 60-second 1080p movie, each against the work it cannot
// avoid: decoding from the key frame before the time.
//
//   tarvel-bench-seek [--runs N] [--movie PATH]
//
// Without --movie the movie is written once (about a minute) into the user's cache folder.

#include "bench/MediaBenchSupport.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Asset.h"
#include "kit/media/ImageGenerator.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerItem.h"
#include "kit/media/ffmpeg/VideoDecoder.h"
#include "kit/testing/media/FixtureMovieWriter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using kit::MediaTime;
using tarvel::bench::Clock;
using tarvel::bench::decodeFromKeyFrame;
using tarvel::bench::median;
using tarvel::bench::millisecondsSince;
using tarvel::bench::printLatencies;

// Makes 14 times spread over the movie, at 0.37 + i·(duration − 1)/14 seconds. For a 60 s movie
// they are about 4.21 s apart, from 0.37 s to about 55.2 s, with a timescale of 1200.
std::vector<MediaTime> thumbnailTimes(double duration)
{
    std::vector<MediaTime> times;
    for (int i = 0; i < 14; ++i) // off the key frames, as a strip's times fall
        times.push_back(MediaTime::makeWithSeconds(0.37 + i * (duration - 1) / 14, 1200));
    return times;
}

// Times one batch of exact stills, from making the generator until every requested time has been
// answered. Zero tolerance on both sides asks for each image at its exact time rather than at a
// nearby frame.
double exactStills(const std::shared_ptr<kit::URLAsset>& asset, const std::vector<MediaTime>& times)
{
    auto start = Clock::now();
    auto generator = kit::ImageGenerator::make(asset);
    generator->setRequestedTimeToleranceBefore(MediaTime::zero());
    generator->setRequestedTimeToleranceAfter(MediaTime::zero());
    generator->setMaximumSize({224, 126});
    // These guard the answered and failed counts that the completion callback shares with this
    // waiting thread.
    std::mutex mutex;
    std::condition_variable done;
    size_t answered = 0, failed = 0;
    generator->generateCGImagesAsynchronously(times, [&](MediaTime, kit::Image, MediaTime, kit::ImageGeneratorResult result,
                                                         std::optional<kit::Error>) {
        std::lock_guard lock(mutex);
        ++answered;
        failed += result != kit::ImageGeneratorResult::succeeded;
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    // Waits until there is one answer per time, whether it succeeded or failed. Failures are only
    // counted and printed, so they still add to the time.
    done.wait(lock, [&] { return answered == times.size(); });
    if (failed)
        std::fprintf(stderr, "%zu stills failed\n", failed);
    return millisecondsSince(start);
}

// Opens its own decoder and decodes every time from the key frame before it. It returns 0 if the
// decoder does not open, and that 0 goes into the median like any other run.
double keyFrameBaseline(const std::string& path, const std::vector<MediaTime>& times)
{
    auto start = Clock::now();
    auto decoder = kit::ffmpeg::VideoDecoder::open(path);
    if (!decoder)
        return 0;
    for (const auto& time : times)
        decodeFromKeyFrame(*decoder.value(), time);
    return millisecondsSince(start);
}

// A finger dragging across 4 s of the movie, 15 updates a second of movie time.
std::vector<MediaTime> scrubTimes(double from)
{
    // Makes 60 times that are 1/15 s apart, from `from` to `from` + 59/15 s (about 3.93 s), with a
    // timescale of 600.
    std::vector<MediaTime> times;
    for (int k = 0; k < 60; ++k)
        times.push_back(MediaTime::makeWithSeconds(from + k / 15.0, 600));
    return times;
}

// Seeks one player to each time in turn, with zero tolerance. Each seek runs the main run loop
// until its completion handler fires or the limit of 30 is reached. The latency also includes
// fetching the current frame, so it covers the time until the frame can be shown.
std::vector<double> playerSeekLatencies(kit::Player& player, const std::vector<MediaTime>& times)
{
    std::vector<double> latencies;
    for (const auto& time : times) {
        auto start = Clock::now();
        bool finished = false;
        player.seek(time, MediaTime::zero(), MediaTime::zero(), [&](bool) { finished = true; });
        kit::RunLoop::main().runUntil([&] { return finished; }, 30);
        (void)player.currentFrame();
        latencies.push_back(millisecondsSince(start));
    }
    return latencies;
}

// Uses one decoder for all the times, and each entry is what decodeFromKeyFrame returns. The list
// is empty when the decoder cannot be opened.
std::vector<double> baselineLatencies(const std::string& path, const std::vector<MediaTime>& times)
{
    auto decoder = kit::ffmpeg::VideoDecoder::open(path);
    std::vector<double> latencies;
    if (!decoder)
        return latencies;
    for (const auto& time : times)
        latencies.push_back(decodeFromKeyFrame(*decoder.value(), time));
    return latencies;
}

void reportStills(const std::shared_ptr<kit::URLAsset>& asset, int runs)
{
    auto times = thumbnailTimes(asset->duration().seconds());
    std::vector<double> stills, baseline;
    for (int run = 0; run < runs; ++run) { // alternating, so that both see the same machine load
        stills.push_back(exactStills(asset, times));
        baseline.push_back(keyFrameBaseline(asset->path(), times));
    }
    double s = median(stills), b = median(baseline);
    // The divisor 14 is the number of times that thumbnailTimes makes.
    std::printf("14 exact stills (224 x 126):         %8.1f ms  (%.1f ms each)\n", s, s / 14);
    std::printf("decoding from the key frames before: %8.1f ms  (%.1f ms each)\n", b, b / 14);
    std::printf("ratio:                               %8.2f\n\n", b > 0 ? s / b : 0);
}

void reportScrubbing(const std::shared_ptr<kit::URLAsset>& asset, int runs)
{
    // Must come before any player is made, because playerSeekLatencies drives RunLoop::main().
    kit::RunLoop::main().adoptCurrentThreadAsMain();
    std::vector<double> player, baseline;
    for (int run = 0; run < runs; ++run) {
        // Run r scrubs from 10.3 + 7r seconds, so run 0 covers 10.3–14.2 s and run 1 covers
        // 17.3–21.2 s. Each run uses a fresh player, and the latencies of all runs are pooled.
        auto times = scrubTimes(10.3 + run * 7);
        auto instance = kit::Player::make(kit::PlayerItem::make(asset));
        auto seeks = playerSeekLatencies(*instance, times);
        player.insert(player.end(), seeks.begin(), seeks.end());
        auto base = baselineLatencies(asset->path(), times);
        baseline.insert(baseline.end(), base.begin(), base.end());
    }
    std::printf("scrubbing, exact seeks of the player (1920 x 1080 frames):\n");
    printLatencies("  seek to frame shown:               ", player);
    printLatencies("  decoding from the key frame before:", baseline);
    // The ratio is printed as 0 when the baseline median is not positive, which is the case when
    // no decoder opened.
    std::printf("  ratio of medians:                   %6.2f\n", median(baseline) > 0 ? median(player) / median(baseline) : 0);
}

} // namespace

int main(int argc, char** argv)
{
    // Provides the asset and the run count from the command line. The stills are then measured
    // before the scrubbing.
    auto bench = tarvel::bench::openMovieBench(argc, argv, "tarvel-bench-seek");
    reportStills(bench.asset, bench.runs);
    reportScrubbing(bench.asset, bench.runs);
    return 0;
}
