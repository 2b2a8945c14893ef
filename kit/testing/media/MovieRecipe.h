#pragma once

#include "kit/media/MediaTime.h"

namespace kit::testing {

enum class FixtureCodec { h264, hevc10 };
enum class FixtureColor { bt709, pq, hlg };

// What a synthetic test movie holds. Every frame paints its own number (see FrameNumber.h).
struct MovieRecipe {
    int width = 320;
    int height = 180;
    int frameRateNumerator = 30;
    int frameRateDenominator = 1;
    int frameCount = 90;
    // Clockwise turn the display matrix asks for: 0, 90 (a portrait phone video), 180 or 270.
    int rotation = 0;
    // Frame durations cycle through 1/30, 1/60 and 1/20 s instead of the frame rate's (no B-frames).
    bool variableFrameRate = false;
    bool video = true;
    bool sound = false; // a 440 Hz AAC sine as long as the video (or one second without video)
    FixtureCodec codec = FixtureCodec::h264;
    FixtureColor color = FixtureColor::bt709;
    int keyFrameInterval = 15;
    bool moovFirst = false; // the movie's index before its data, as a streaming-ready file has it
    // A moving, slightly noisy background, so that frames cost what camera frames cost to decode.
    bool textured = false;
    int encoderThreads = 2;

    // Presentation time of frame `index`, and the end of the last frame.
    MediaTime frameTime(int index) const;
    MediaTime duration() const { return frameTime(frameCount); }
};

} // namespace kit::testing
