#pragma once

// Movies whose sound is silent but for one click, placed late or after a gap in the sound's timestamps,
// written by the ffmpeg command-line tool, for tests of where the sound lands against the picture.

#include "kit/testing/media/MediaProbe.h"

#include <string>
#include <vector>

namespace kit::testing {

enum class SoundPlacement { lateStart, gap };

// One AAC frame at the click movies' rate: an export's sound may land this far from its place, no farther.
inline constexpr double oneAudioFrame = 1024.0 / 48000;

struct ClickMovie {
    std::string name;
    std::string soundCodec; // ffmpeg's encoder name
    std::string extension;
    SoundPlacement placement;

    // Where the click sounds in the source, in seconds after the first picture.
    double clickSeconds() const { return placement == SoundPlacement::lateStart ? 1.5 : 4.5; }

    // A 160 × 90 picture at 30 per second; 48 kHz sound. Late start: the sound starts 1 s after the
    // picture, its click 0.5 s in. Gap: the sound's timestamps jump 2 s ahead at its first second, and the
    // click comes 2.5 s into its samples.
    std::string write(const std::string& folder) const
    {
        std::string path = folder + "/" + name + "." + extension;
        std::string sound = placement == SoundPlacement::lateStart
                                ? "aevalsrc='if(between(t,0.5,0.502),0.9,0)':s=48000:d=2,asetpts=PTS+1/TB"
                                : "aevalsrc='if(between(t,2.5,2.502),0.9,0)':s=48000:d=4,"
                                  "asetpts='if(gte(T,1),PTS+2/TB,PTS)'";
        int seconds = placement == SoundPlacement::lateStart ? 3 : 7;
        commandOutput("ffmpeg -v error -y -f lavfi -i testsrc=size=160x90:rate=30:d=" + std::to_string(seconds) +
                      " -f lavfi -i \"" + sound + "\" -copyts -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a " +
                      soundCodec + " '" + path + "'");
        return path;
    }
};

// Each way the export writes sound: AAC copied, PCM and AC-3 encoded to AAC; each placement. The mov
// muxer lays PCM out without gaps, so PCM with a gap comes in Matroska.
inline std::vector<ClickMovie> clickMovies()
{
    return {
        {"aac-late", "aac", "mov", SoundPlacement::lateStart},
        {"aac-gap", "aac", "mov", SoundPlacement::gap},
        {"aac-late-transport", "aac", "ts", SoundPlacement::lateStart},
        {"pcm-late", "pcm_s16le", "mov", SoundPlacement::lateStart},
        {"pcm-gap", "pcm_s16le", "mkv", SoundPlacement::gap},
        {"ac3-late", "ac3", "MTS", SoundPlacement::lateStart},
        {"ac3-gap", "ac3", "MTS", SoundPlacement::gap},
    };
}

} // namespace kit::testing
