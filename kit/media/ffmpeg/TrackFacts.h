#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/media/AssetTrack.h"

#include <cstdint>
#include <vector>

namespace kit::ffmpeg {

class Demuxer;

// The facts of every video and audio track of an opened movie, in file order.
// `precise`: read the packets through to find ends the container leaves unknown.
std::vector<AssetTrack::Facts> readTrackFacts(Demuxer& demuxer, bool precise);

// The display matrix (16.16 fixed point, row-vector convention, as QuickTime stores it) as a transform
// whose translation keeps the shown picture of `naturalSize` at the origin.
AffineTransform preferredTransform(const int32_t matrix[9], Size naturalSize);

} // namespace kit::ffmpeg
