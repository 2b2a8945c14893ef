#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace kit {

// Where a player's sound goes: a device that plays interleaved 16-bit stereo samples and counts what it
// has played, the clock a playing player follows. Called from the player's sound thread, except
// `playedFrames`, which any thread may read.
class AudioOutput {
public:
    static constexpr int channels = 2;

    virtual ~AudioOutput() = default;

    virtual int sampleRate() const = 0;
    // A fresh stream: the played count starts again at 0.
    virtual void start() = 0;
    // Silent at once: whatever is queued and not yet played is dropped.
    virtual void stop() = 0;
    // Queues what fits of `frames` frames and returns how many it took.
    virtual size_t write(const int16_t* interleaved, size_t frames) = 0;
    // Frames played since `start`.
    virtual int64_t playedFrames() const = 0;
};

// Makes the output a player plays through: by default the system's default sound device (through Qt
// Multimedia), or none when there is no device, and the player is silent.
using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;
std::unique_ptr<AudioOutput> makeAudioOutput();
// Replaces the default (tests install a device of their own); an empty factory restores it.
void setAudioOutputFactory(AudioOutputFactory factory);

} // namespace kit
