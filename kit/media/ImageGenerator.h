#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaTime.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

class Asset;

enum class ImageGeneratorResult { succeeded, failed, cancelled };

// Which part of the stored picture a still shows. Decoders already crop to the picture the stream
// declares (its clean area), so all modes give that picture here.
enum class ImageGeneratorApertureMode { cleanAperture, productionAperture, encodedPixels };

// Stills of an asset's first video track.
//
// Asynchronous requests are answered on one worker thread of the generator, one answer per requested time,
// in request order (batch after batch). Settings are read when a batch is requested. Tolerances are
// positive infinity unless set: zero before and after asks for the exact frame shown at the time.
// A time past the end of the video has no frame unless the tolerance before reaches back into it.
//
// Releasing the generator cancels what it has not answered yet (those times are answered as
// cancelled) and waits for the worker.
class ImageGenerator {
public:
    using CompletionHandler = std::function<void(MediaTime requestedTime, Image image, MediaTime actualTime,
                                                 ImageGeneratorResult result, std::optional<Error> error)>;

    static std::shared_ptr<ImageGenerator> make(std::shared_ptr<const Asset> asset);
    ~ImageGenerator();
    ImageGenerator(const ImageGenerator&) = delete;
    ImageGenerator& operator=(const ImageGenerator&) = delete;

    bool appliesPreferredTrackTransform() const;
    void setAppliesPreferredTrackTransform(bool applies);
    // In pixels; zero on a side: no limit there. Stills are scaled down to fit, never up.
    Size maximumSize() const;
    void setMaximumSize(Size size);
    ImageGeneratorApertureMode apertureMode() const;
    void setApertureMode(ImageGeneratorApertureMode mode);
    MediaTime requestedTimeToleranceBefore() const;
    void setRequestedTimeToleranceBefore(MediaTime tolerance);
    MediaTime requestedTimeToleranceAfter() const;
    void setRequestedTimeToleranceAfter(MediaTime tolerance);

    void generateCGImagesAsynchronously(std::vector<MediaTime> requestedTimes, CompletionHandler handler);
    // Every request not yet answered is answered as cancelled; the one being decoded stops early.
    void cancelAllCGImageGeneration();
    // On the calling thread. The still has scale 1: its size is in pixels.
    Result<Image> copyCGImage(MediaTime requestedTime, MediaTime* actualTime = nullptr);

    struct Engine;

private:
    explicit ImageGenerator(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) {}
    std::shared_ptr<Engine> engine_;
};

} // namespace kit
