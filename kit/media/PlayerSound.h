#pragma once

#include "kit/media/AudioOutput.h"
#include "kit/media/MediaTime.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kit {

class AssetTrack;

// The player's sound: a thread that decodes the sound track from a time in the output's format, in its
// place against the picture (see ffmpeg::SoundDecoder), and keeps the output fed. Each start stops the output first, so no sample queued for an
// earlier position is heard after a seek or a pause.
class PlayerSound {
public:
    // None when there is no output device; the player is then silent.
    static std::unique_ptr<PlayerSound> make(std::string path, int streamIndex);
    ~PlayerSound();
    PlayerSound(const PlayerSound&) = delete;
    PlayerSound& operator=(const PlayerSound&) = delete;

    void start(MediaTime from);
    void stop();

    // Seconds of sound played since the last start; none once the track has played out (or failed to
    // decode), when the clock that remains is the player's own.
    std::optional<double> playedSeconds() const;

private:
    PlayerSound(std::string path, int streamIndex, std::unique_ptr<AudioOutput> output);
    void run();
    void play(uint64_t generation, MediaTime from);
    bool isCurrent(uint64_t generation) const;
    bool feed(uint64_t generation, const int16_t* samples, size_t frames);

    std::string path_;
    int streamIndex_;
    std::unique_ptr<AudioOutput> output_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t generation_ = 0;
    std::optional<MediaTime> startAt_; // a start the thread has not taken yet
    bool stopping_ = false;
    std::atomic<bool> playing_ = false;
    std::atomic<bool> finished_ = false;
    std::atomic<int64_t> writtenFrames_ = 0;
    std::thread thread_;
};

} // namespace kit
