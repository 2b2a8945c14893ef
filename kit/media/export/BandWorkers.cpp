/*
 * Runs one picture's work across the caller and helper threads by handing out bands from a shared
 * counter. run publishes a job and a new generation under mutex_, wakes the helpers, takes bands
 * itself and waits until finishedBands_ reaches the band count; helpers wake on the generation
 * change and take bands the same way.
 */
#include "kit/media/export/BandWorkers.h"

#include <algorithm>

namespace kit::exporting {

namespace {

constexpr int bandGrain = 32;
constexpr int bandsPerThread = 4;

} // namespace

BandWorkers::BandWorkers(int count)
{
    // A count below 1 is treated as 1: no helpers, so run does all the work on the caller.
    for (int helper = 1; helper < std::max(count, 1); ++helper)
        helpers_.emplace_back([this] { help(); });
}

BandWorkers::~BandWorkers()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (auto& helper : helpers_)
        helper.join();
}

BandWorkers::Rows BandWorkers::rowsOf(int band, const Job& job) const
{
    // Example: height 100 gives 4 grains; with 3 bands the rows are 0 to 32, 32 to 64 and 64 to
    // 100, the last clipped to the height.
    int grains = (job.height + bandGrain - 1) / bandGrain;
    int first = grains * band / job.bands, last = grains * (band + 1) / job.bands;
    return {std::min(first * bandGrain, job.height), std::min(last * bandGrain, job.height)};
}

void BandWorkers::run(int height, const std::function<void(Rows)>& work)
{
    std::lock_guard picture(runMutex_);
    int grains = (height + bandGrain - 1) / bandGrain;
    // No more bands than 32-row grains, so every band gets at least one grain.
    int bands = std::min(grains, count() * bandsPerThread);
    if (helpers_.empty() || bands <= 1) {
        work({0, height});
        return;
    }
    unsigned generation;
    {
        std::lock_guard lock(mutex_);
        job_ = {&work, height, bands};
        nextBand_ = 0;
        finishedBands_ = 0;
        generation = ++generation_;
    }
    start_.notify_all();
    takeBands(generation);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return finishedBands_ == job_.bands; });
    // Cleared after all bands have finished, so the job does not keep a pointer to the caller's
    // work.
    job_ = {};
}

void BandWorkers::takeBands(unsigned generation)
{
    for (;;) {
        Job job;
        int band;
        {
            std::lock_guard lock(mutex_);
            // A helper that woke late finds the bands all taken, or another picture's: it goes round again.
            if (generation != generation_ || nextBand_ >= job_.bands)
                return;
            job = job_;
            band = nextBand_++;
        }
        (*job.work)(rowsOf(band, job));
        std::lock_guard lock(mutex_);
        if (++finishedBands_ == job.bands)
            done_.notify_one();
    }
}

void BandWorkers::help()
{
    unsigned seen = 0;
    for (;;) {
        unsigned generation;
        {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_)
                return;
            generation = seen = generation_;
        }
        takeBands(generation);
    }
}

} // namespace kit::exporting
