#pragma once

#include "kit/testing/media/FrameNumber.h"
#include "kit/testing/media/MovieRecipe.h"

#include <string>

namespace kit::testing {

enum class Fixture {
    landscape,         // 320 × 180, 30 fps, 3 s, key frame every 15 frames, B-frames
    landscapeWithSound,
    portrait,          // stored landscape, turned 90° clockwise by its display matrix
    upsideDown,        // turned 180°
    portraitLeft,      // turned 270°
    ntsc,              // 59.94 fps
    variableFrameRate,
    hevc10,            // HEVC Main 10
    hdrPQ,             // HEVC Main 10, BT.2020, PQ
    hdrHLG,            // HEVC Main 10, BT.2020, HLG
    oddSize,           // 322 × 182, not a multiple of the 16-pixel macroblock
    soundOnly,         // a movie with an audio track and no video track
    noFrames,          // a video track without a single frame: zero duration
    truncated,         // the first half of `landscape`; its index (at the end) is lost
    truncatedData,     // the index first, the data cut in half
    notAMovie,         // text named .mov
    oversizedPictures, // one picture of 8200 × 8200, a little beyond what any camera records
};

// The fixture movies, written on first use and shared by the processes of one build of a test program
// (ctest runs each case in its own process) in the temporary folder.
class MediaFixtures {
public:
    static const std::string& path(Fixture fixture);
    static MovieRecipe recipe(Fixture fixture);
    // A folder for a test's own files; it goes away when the process ends.
    static std::string directory();
};

} // namespace kit::testing
