/*
 * Runs a sound thread that decodes the track from a start time into the audio output and reports
 * how much has played. start and stop bump a generation under the mutex and wake the thread; run
 * stops the output on each wake, then play decodes and feed writes, both giving up as soon as the
 * generation moves on. playedSeconds reads only atomics the thread sets, without taking the lock.
 */
#include "kit/media/PlayerSound.h"

#include "kit/media/ffmpeg/SoundDecoder.h"

#include <chrono>

namespace kit {

namespace {

// How long the sound thread sleeps while the output is full.
constexpr auto fullOutputWait = std::chrono::milliseconds(5);

} // namespace

std::unique_ptr<PlayerSound> PlayerSound::make(std::string path, int streamIndex)
{
    auto output = makeAudioOutput();
    if (!output)
        return nullptr;
    return std::unique_ptr<PlayerSound>(new PlayerSound(std::move(path), streamIndex, std::move(output)));
}

PlayerSound::PlayerSound(std::string path, int streamIndex, std::unique_ptr<AudioOutput> output)
    : path_(std::move(path)), streamIndex_(streamIndex), output_(std::move(output))
{
    thread_ = std::thread([this] { run(); });
}

PlayerSound::~PlayerSound()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Bumping the generation makes a feed in progress return at its next check, so the join is
        // not held up by a full output.
        ++generation_;
    }
    wake_.notify_all();
    thread_.join();
}

void PlayerSound::start(MediaTime from)
{
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        startAt_ = from;
        // playing_ stays false until the thread has opened the decoder and restarted the output,
        // so playedSeconds reports 0 meanwhile.
        playing_ = false;
        finished_ = false;
    }
    wake_.notify_all();
}

void PlayerSound::stop()
{
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        startAt_.reset();
        playing_ = false;
    }
    wake_.notify_all();
}

std::optional<double> PlayerSound::playedSeconds() const
{
    // Once the track has finished and the output has played every written frame, the sound no
    // longer drives the clock.
    if (finished_ && output_->playedFrames() >= writtenFrames_)
        return std::nullopt;
    if (!playing_)
        return 0.0;
    return static_cast<double>(output_->playedFrames()) / output_->sampleRate();
}

bool PlayerSound::isCurrent(uint64_t generation) const
{
    std::lock_guard lock(mutex_);
    return generation == generation_ && !stopping_;
}

void PlayerSound::run()
{
    uint64_t handled = 0;
    for (;;) {
        MediaTime from;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != handled; });
            if (stopping_)
                return;
            handled = generation_;
            // The output is stopped on every new generation, start or stop, before anything for
            // the new position is queued.
            output_->stop();
            if (!startAt_)
                continue;
            from = *std::exchange(startAt_, std::nullopt);
        }
        play(handled, from);
    }
}

// Queues what the output takes, waiting while it is full; false once a newer start or a stop came.
bool PlayerSound::feed(uint64_t generation, const int16_t* samples, size_t frames)
{
    while (frames > 0) {
        if (!isCurrent(generation))
            return false;
        size_t taken = output_->write(samples, frames);
        writtenFrames_ += static_cast<int64_t>(taken);
        // taken counts frames; each frame holds AudioOutput::channels interleaved samples, hence
        // the step.
        samples += taken * AudioOutput::channels;
        frames -= taken;
        if (frames > 0)
            std::this_thread::sleep_for(fullOutputWait);
    }
    return true;
}

void PlayerSound::play(uint64_t generation, MediaTime from)
{
    auto decoder = ffmpeg::SoundDecoder::open(path_, streamIndex_,
                                              {AV_SAMPLE_FMT_S16, AudioOutput::channels, output_->sampleRate()});
    if (!decoder) {
        std::lock_guard lock(mutex_);
        // A track that cannot be opened counts as played out at once, unless a newer start already
        // replaced it.
        finished_ = generation == generation_;
        return;
    }
    writtenFrames_ = 0;
    output_->start();
    {
        std::lock_guard lock(mutex_);
        playing_ = generation == generation_;
    }
    // The sound keeps its place against the picture: silence before a late start and in gaps.
    auto played = decoder.value()->decode(from, MediaTime::indefiniteTime(),
                                          [&](const uint8_t* samples, int frames) -> Result<bool> {
                                              return feed(generation, reinterpret_cast<const int16_t*>(samples),
                                                          static_cast<size_t>(frames));
                                          });
    (void)played; // a track that fails to decode plays out where it failed
    std::lock_guard lock(mutex_);
    if (generation == generation_)
        finished_ = true;
}

} // namespace kit
