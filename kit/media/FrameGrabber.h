#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Image.h"
#include "kit/media/AssetTrack.h"
#include "kit/media/MediaTime.h"

#include <atomic>
#include <memory>
#include <string>

namespace kit {

namespace ffmpeg {
class VideoDecoder;
class FrameConverter;
} // namespace ffmpeg

struct GrabSettings {
    bool appliesPreferredTrackTransform = false;
    Size maximumSize;
    MediaTime toleranceBefore = MediaTime::positiveInfinityTime();
    MediaTime toleranceAfter = MediaTime::positiveInfinityTime();
};

struct GrabbedImage {
    Image image;
    MediaTime actualTime;
};

// Stills of one movie's first video track: decodes only what the tolerances require, converts only the
// frame it returns. Not thread-safe; the decoder opens on first use.
class FrameGrabber {
public:
    FrameGrabber(std::string path, std::shared_ptr<const AssetTrack> track);
    ~FrameGrabber();

    Result<GrabbedImage> grab(const MediaTime& time, const GrabSettings& settings);
    // Checked between decoded frames; a set flag fails the running grab with a cancellation error.
    void setCancellationFlag(const std::atomic<bool>* flag) { cancelled_ = flag; }

private:
    Result<void> ensureDecoder();
    Result<void> checkTimeIsInside(const MediaTime& time, const GrabSettings& settings) const;

    std::string path_;
    std::shared_ptr<const AssetTrack> track_;
    std::unique_ptr<ffmpeg::VideoDecoder> decoder_;
    std::unique_ptr<ffmpeg::FrameConverter> converter_;
    const std::atomic<bool>* cancelled_ = nullptr;
};

} // namespace kit
