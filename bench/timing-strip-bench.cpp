// The hole-marking screen's media work on a 60-second 1080p movie, each against the work it cannot avoid:
//   - the strip's first row of thumbnails, against one ffmpeg command line that extracts the same frames
//     exactly (decoding the movie through, as a select filter does);
//   - scrubbing at the finger's pace (a seek every 1/60 s, a newer seek replacing a pending one), the
//     time from each kept seek to its frame on screen, against decoding from the key frame before it;
//   - the longest the main thread spends in any one of those calls.
//
//   tarvel-bench-timing [--runs N] [--movie PATH]
//
// Without --movie the movie is written once (about a minute) into the user's cache folder.

#include "bench/MediaBenchSupport.h"
#include "kit/media/Asset.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerItem.h"
#include "kit/media/ffmpeg/VideoDecoder.h"
#include "kit/testing/Harness.h"
#include "kit/testing/media/FixtureMovieWriter.h"
#include "kit/testing/media/FrameNumber.h"
#include "kit/ui/Screen.h"
#include "src/timing/VideoTrimmer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kit::MediaTime;
using tarvel::bench::Clock;
using tarvel::bench::decodeFromKeyFrame;
using tarvel::bench::median;
using tarvel::bench::millisecondsSince;
using tarvel::bench::percentile95;
using tarvel::bench::printLatencies;

struct RowRun {
    double milliseconds = 0;
    double mainThreadMilliseconds = 0;
    std::vector<int> frames; // the frames the row shows, within the movie
    kit::Size pixelSize;
};

// A strip as wide as the desktop screen's, given the asset; until every thumbnail inside the movie has
// its picture.
RowRun firstRow(const std::string& movie)
{
    kit::Harness harness(kit::DeviceProfile::desktop());
    auto window = harness.makeWindow();
    auto strip = kit::makeView<tarvel::VideoTrimmer>(kit::Rect{0, 0, 560, 50});
    window->rootViewController()->view()->addSubview(strip);
    auto asset = kit::URLAsset::make(movie, kit::URLAsset::Options{.preferPreciseDurationAndTiming = true});
    double duration = asset->duration().seconds();

    RowRun run;
    auto start = Clock::now();
    strip->setAsset(asset);
    strip->layoutIfNeeded();
    run.mainThreadMilliseconds = millisecondsSince(start);
    auto inMovie = [&](const tarvel::VideoTrimmer::Thumbnail& t) { return t.time.seconds() < duration; };
    harness.runUntil([&] {
        return std::all_of(strip->thumbnails.begin(), strip->thumbnails.end(), [&](const auto& t) {
            return !inMovie(t) || !t.imageView->image().isEmpty();
        });
    }, 120);
    run.milliseconds = millisecondsSince(start);
    for (const auto& t : strip->thumbnails)
        if (inMovie(t))
            run.frames.push_back(static_cast<int>(std::floor(t.time.seconds() * 30 + 1e-6)));
    double k = kit::Screen::main().scale();
    run.pixelSize = {std::round(strip->thumbnailSize.width * k), std::round(strip->thumbnailSize.height * k)};
    return run;
}

double ffmpegExtraction(const std::string& movie, const RowRun& row)
{
    std::string select;
    for (int frame : row.frames)
        select += (select.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(frame) + ")";
    fs::path out = fs::temp_directory_path() / "tarvel-bench-timing";
    fs::remove_all(out);
    fs::create_directories(out);
    std::string command = "ffmpeg -v error -nostdin -threads 0 -i '" + movie + "' -vf \"select='" + select +
                          "',scale=" + std::to_string(int(row.pixelSize.width)) + ":" +
                          std::to_string(int(row.pixelSize.height)) + "\" -fps_mode passthrough '" +
                          (out / "%02d.png").string() + "'";
    auto start = Clock::now();
    int status = std::system(command.c_str());
    double elapsed = millisecondsSince(start);
    if (status != 0)
        std::fprintf(stderr, "ffmpeg failed: %s\n", command.c_str());
    fs::remove_all(out);
    return elapsed;
}

void reportFirstRow(const std::string& movie, int runs)
{
    std::vector<double> row, cli, mainThread;
    size_t frames = 0;
    for (int run = 0; run < runs; ++run) { // alternating, so that both see the same machine load
        RowRun made = firstRow(movie);
        row.push_back(made.milliseconds);
        mainThread.push_back(made.mainThreadMilliseconds);
        cli.push_back(ffmpegExtraction(movie, made));
        frames = made.frames.size();
    }
    double r = median(row), c = median(cli);
    std::printf("first row of thumbnails (%zu exact frames):\n", frames);
    std::printf("  the strip, asset set to last picture:  %8.1f ms (main thread: %.1f ms)\n", r, median(mainThread));
    std::printf("  one ffmpeg command line, same frames:  %8.1f ms\n", c);
    std::printf("  ratio:                                 %8.2f (goal: at most 2)\n\n", c > 0 ? r / c : 0);
}

struct ScrubRun {
    std::vector<double> latencies; // of the seeks that were kept, to their frame on screen
    int replaced = 0, wrongFrames = 0;
    double longestMainThreadCall = 0;
};

// A finger dragging through four seconds of the movie in two seconds, one seek per 1/60 s.
ScrubRun scrub(const std::shared_ptr<kit::URLAsset>& asset, double from)
{
    kit::Harness harness(kit::DeviceProfile::desktop());
    auto player = kit::Player::make(kit::PlayerItem::make(asset));
    harness.runUntil([&] { return !player->currentFrame().isEmpty(); }, 30);
    struct Seek {
        Clock::time_point issued;
        int frame = 0;
        bool answered = false, kept = false;
        double latency = 0;
    };
    std::vector<std::shared_ptr<Seek>> seeks;
    ScrubRun run;
    constexpr auto fingerInterval = std::chrono::microseconds(16'667);
    for (int step = 0; step < 120; ++step) {
        auto tick = Clock::now();
        double seconds = from + step * 4.0 / 120;
        auto seek = std::make_shared<Seek>();
        seek->frame = static_cast<int>(std::floor(seconds * 30 + 1e-6));
        seeks.push_back(seek);
        seek->issued = Clock::now();
        player->seek(MediaTime::makeWithSeconds(seconds, 600), MediaTime::zero(), MediaTime::zero(),
                     [seek, player, &run](bool finished) {
                         seek->answered = true;
                         seek->kept = finished;
                         if (!finished)
                             return;
                         seek->latency = millisecondsSince(seek->issued);
                         if (kit::testing::readFrameNumber(player->currentFrame()) != seek->frame)
                             ++run.wrongFrames;
                     });
        run.longestMainThreadCall = std::max(run.longestMainThreadCall, millisecondsSince(seek->issued));
        harness.runUntil([&] { return Clock::now() - tick >= fingerInterval; },
                         std::chrono::duration<double>(fingerInterval).count());
    }
    harness.runUntil([&] { return seeks.back()->answered; }, 30);
    for (const auto& seek : seeks) {
        if (seek->kept)
            run.latencies.push_back(seek->latency);
        else
            ++run.replaced;
    }
    return run;
}

void reportScrubbing(const std::shared_ptr<kit::URLAsset>& asset, int runs)
{
    std::vector<double> kept, baseline;
    int replaced = 0, wrong = 0;
    double longest = 0;
    auto decoder = kit::ffmpeg::VideoDecoder::open(asset->path());
    for (int run = 0; run < runs; ++run) {
        double from = 10.3 + run * 7;
        ScrubRun made = scrub(asset, from);
        kept.insert(kept.end(), made.latencies.begin(), made.latencies.end());
        replaced += made.replaced;
        wrong += made.wrongFrames;
        longest = std::max(longest, made.longestMainThreadCall);
        for (int step = 0; step < 120 && decoder; step += 4)
            baseline.push_back(decodeFromKeyFrame(*decoder.value(), MediaTime::makeWithSeconds(from + step * 4.0 / 120, 600)));
    }
    std::printf("scrubbing at 60 seeks a second (exact frames, 1920 x 1080):\n");
    std::printf("  seeks kept / replaced by a newer one:   %zu / %d (%d showed another frame)\n", kept.size(),
                replaced, wrong);
    printLatencies("  seek to its frame on screen:           ", kept);
    printLatencies("  key-frame seek and decode to the frame:", baseline);
    std::printf("  ratio of 95th percentiles:              %6.2f (goal: at most 1.5)\n",
                percentile95(baseline) > 0 ? percentile95(kept) / percentile95(baseline) : 0);
    std::printf("  longest main-thread call:               %6.2f ms\n", longest);
}

} // namespace

int main(int argc, char** argv)
{
    auto bench = tarvel::bench::openMovieBench(argc, argv, "tarvel-bench-timing");
    reportFirstRow(bench.movie, bench.runs);
    reportScrubbing(bench.asset, bench.runs);
    return 0;
}
