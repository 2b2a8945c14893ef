#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class Image;

struct MovieVideoSettings {
    int width = 0;
    int height = 0;
    // Presentation times given to `appendVideoFrame` count units of 1 / timescale seconds.
    int32_t timescale = 600;
    // The nominal rate as a fraction (30000/1001 for 29.97); it does not force the frames' times.
    int frameRateNumerator = 30;
    int frameRateDenominator = 1;
    std::string preset = "veryfast"; // x264's
    double crf = 18;
    int threads = 0; // 0: as many as the machine lets this process use
    // Written as the track's display matrix, as phones record a rotated picture.
    AffineTransform preferredTransform;
};

struct MovieAudioSettings {
    int sampleRate = 44100;
    int channelCount = 2;
    int64_t bitRate = 128000;
};

// Three planes of 8-bit 4:2:0 Y'CbCr, BT.709, limited range, of the movie's size.
struct VideoPlanes {
    const uint8_t* data[3] = {};
    int stride[3] = {};
};

// Writes a QuickTime movie of H.264 video (and AAC sound when asked for). The movie appears at its path
// only when `finish` succeeds; until then it is a hidden temporary file beside it, which a failure or the
// destructor removes.
class MovieWriter {
public:
    static Result<std::unique_ptr<MovieWriter>> create(const std::string& path, const MovieVideoSettings& video,
                                                       std::optional<MovieAudioSettings> audio = std::nullopt);
    ~MovieWriter();

    // An opaque picture of the movie's size, converted with the BT.709 limited-range matrix.
    Result<void> appendVideoFrame(const Image& frame, int64_t presentationTime);
    Result<void> appendVideoFrame(const VideoPlanes& planes, int64_t presentationTime);
    // Interleaved samples in -1...1 at the audio settings' rate and channel count.
    Result<void> appendAudioSamples(const float* samples, int frameCount);

    Result<void> finish();

    struct Parts;

private:
    explicit MovieWriter(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

} // namespace kit
