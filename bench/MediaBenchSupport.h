#pragma once

// What the media benchmarks share: their command line, the 60-second 1080p movie they measure, timing,
// and the baseline of decoding from the key frame before a time.

#include "bench/BenchArguments.h"
#include "kit/media/Asset.h"
#include "kit/media/MediaTime.h"
#include "kit/media/ffmpeg/VideoDecoder.h"
#include "kit/testing/media/FixtureMovieWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarvel::bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

inline double percentile95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

// One line of latencies: `label` (padded to line up with its neighbours), then their median and 95th
// percentile.
inline void printLatencies(const char* label, const std::vector<double>& milliseconds)
{
    std::printf("%s median %6.1f ms, 95th percentile %6.1f ms\n", label, median(milliseconds),
                percentile95(milliseconds));
}

// Written once (about a minute) into the user's cache folder: 30 fps, a key frame every two seconds, as
// phones record, with a textured picture that costs what camera frames cost to decode.
inline std::string cachedMovie()
{
    namespace fs = std::filesystem;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    fs::path folder = cache && *cache ? fs::path(cache) : fs::path(std::getenv("HOME")) / ".cache";
    folder /= "tarvel/bench";
    fs::create_directories(folder);
    fs::path movie = folder / "seek-1080p-60s-v1.mov";
    if (fs::exists(movie))
        return movie.string();
    std::printf("writing %s ...\n", movie.c_str());
    kit::testing::MovieRecipe recipe;
    recipe.width = 1920;
    recipe.height = 1080;
    recipe.frameCount = 1800;
    recipe.keyFrameInterval = 60;
    recipe.textured = true;
    recipe.encoderThreads = 4;
    fs::path partial = folder / "seek-1080p-60s.partial.mov";
    auto written = kit::testing::writeFixtureMovie(partial.string(), recipe);
    if (!written) {
        std::fprintf(stderr, "could not write the movie: %s\n", written.error().localizedDescription.c_str());
        std::exit(1);
    }
    fs::rename(partial, movie);
    return movie.string();
}

// Decoding alone, from the key frame at or before the time up to the frame shown at it.
inline double decodeFromKeyFrame(kit::ffmpeg::VideoDecoder& decoder, const kit::MediaTime& time)
{
    auto start = Clock::now();
    if (!decoder.seekToKeyFrame(time))
        return 0;
    for (;;) {
        auto frame = decoder.nextFrame();
        if (!frame || !frame.value() || frame.value()->time >= time)
            break;
    }
    return millisecondsSince(start);
}

struct MovieBench {
    std::string movie;
    std::shared_ptr<kit::URLAsset> asset;
    int runs = 5;
};

// `NAME [--runs N] [--movie PATH]`: the movie given, or the cached one; ends the program when it cannot be
// read, and otherwise says what is measured.
inline MovieBench openMovieBench(int argc, char** argv, const char* name)
{
    const std::string usageLine = std::string("usage: ") + name + " [--runs N] [--movie PATH]";
    const CommandLine commandLine(usageLine.c_str());
    MovieBench bench;
    commandLine.parse(argc, argv, [&](const std::string& option, const std::string& value) {
        if (option == "--runs")
            bench.runs = std::max(1, std::atoi(value.c_str()));
        else if (option == "--movie")
            bench.movie = value;
        else
            return false;
        return true;
    });
    if (bench.movie.empty())
        bench.movie = cachedMovie();
    bench.asset = kit::URLAsset::make(bench.movie);
    if (!bench.asset->isReadable()) {
        std::fprintf(stderr, "cannot read %s\n", bench.movie.c_str());
        std::exit(1);
    }
    std::printf("%s: %.1f s, median of %d runs\n\n", bench.movie.c_str(), bench.asset->duration().seconds(),
                bench.runs);
    return bench;
}

} // namespace tarvel::bench
