#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/media/MediaType.h"
#include "kit/media/TimeRange.h"

#include <cstdint>
#include <string>

namespace kit {

// One track of an asset, with the facts read when the asset loaded. Immutable; safe on any thread.
class AssetTrack {
public:
    struct Facts {
        MediaType mediaType = MediaType::video;
        int trackID = 0;
        Size naturalSize;
        AffineTransform preferredTransform;
        float nominalFrameRate = 0;
        TimeRange timeRange = TimeRange::zero();
        int32_t naturalTimeScale = 0;
        std::string codecName; // FFmpeg's name of the format: "h264", "hevc", "aac"
        int streamIndex = -1;  // the stream in the file, for kit/media's readers
    };

    explicit AssetTrack(Facts facts) : facts_(std::move(facts)) {}
    virtual ~AssetTrack() = default;

    MediaType mediaType() const { return facts_.mediaType; }
    int trackID() const { return facts_.trackID; }
    // The stored picture's size; zero for sound.
    Size naturalSize() const { return facts_.naturalSize; }
    // How the stored picture is shown: for a quarter turn, a rotation with the translation that keeps
    // the turned picture at the origin ((0, 1, −1, 0, h, 0) for a portrait phone video).
    AffineTransform preferredTransform() const { return facts_.preferredTransform; }
    float nominalFrameRate() const { return facts_.nominalFrameRate; }
    TimeRange timeRange() const { return facts_.timeRange; }
    int32_t naturalTimeScale() const { return facts_.naturalTimeScale; }
    const std::string& codecName() const { return facts_.codecName; }
    int streamIndex() const { return facts_.streamIndex; }

private:
    Facts facts_;
};

} // namespace kit
