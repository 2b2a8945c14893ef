/*
 * Grabs single stills from one movie's video track. The first grab opens an ffmpeg decoder and a
 * frame converter, which later grabs reuse. Each grab checks the time and tolerances against the
 * track's range, then asks the decoder for a frame within the tolerances. Only that frame is
 * converted, oriented and scaled into an `Image` at scale 1. The cancellation flag is passed to
 * the decoder when it opens.
 */
#include "kit/media/FrameGrabber.h"

#include "kit/graphics/ImageData.h"
#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/FrameConverter.h"
#include "kit/media/ffmpeg/VideoDecoder.h"

#include <cmath>

namespace kit {

FrameGrabber::FrameGrabber(std::string path, std::shared_ptr<const AssetTrack> track)
    : path_(std::move(path)), track_(std::move(track))
{
}

FrameGrabber::~FrameGrabber() = default;

Result<void> FrameGrabber::ensureDecoder()
{
    // Once open, the decoder is kept. A failed open leaves `decoder_` null, so the next grab tries
    // again.
    if (decoder_)
        return Result<void>::success();
    // Without a track no file is opened, and every grab fails with `noVideoTrack`.
    if (!track_)
        return mediaError(MediaErrorCode::noVideoTrack, "The movie has no video track");
    auto decoder = ffmpeg::VideoDecoder::open(path_);
    if (!decoder)
        return decoder.error();
    decoder_ = std::move(decoder).value();
    // The decoder receives whatever pointer `cancelled_` holds at this moment.
    decoder_->setCancellationFlag(cancelled_);
    converter_ = std::make_unique<ffmpeg::FrameConverter>();
    return Result<void>::success();
}

// A frame is shown from its start to the next frame's: past the track's end nothing is shown, so only a
// tolerance that reaches back into the track finds its last frame.
Result<void> FrameGrabber::checkTimeIsInside(const MediaTime& time, const GrabSettings& settings) const
{
    if (!time.isNumeric())
        return mediaError(MediaErrorCode::invalidArgument, "Cannot make an image at " + time.description());
    // Example with a track running 0 to 10 s and a request at 12 s: a tolerance before of 1 s
    // gives an earliest time of 11 s, which is at or past the end and fails. A tolerance of 3 s
    // gives 9 s, which passes. The default infinite tolerances make earliest −∞ and latest +∞, so
    // they never fail here.
    TimeRange range = track_->timeRange();
    MediaTime earliest = subtract(time, settings.toleranceBefore);
    MediaTime latest = add(time, settings.toleranceAfter);
    // An invalid bound skips its check and leaves the decision to the decoder.
    bool pastEnd = earliest.isValid() && earliest >= range.end();
    bool beforeStart = latest.isValid() && latest < range.start;
    if (pastEnd || beforeStart)
        return mediaError(MediaErrorCode::noFrameAtTime,
                          "No frame at " + time.description() + ": the video runs " + range.description());
    return Result<void>::success();
}

Result<GrabbedImage> FrameGrabber::grab(const MediaTime& time, const GrabSettings& settings)
{
    if (auto opened = ensureDecoder(); !opened)
        return opened.error();
    if (auto inside = checkTimeIsInside(time, settings); !inside)
        return inside.error();
    auto found = decoder_->frameAt(time, settings.toleranceBefore, settings.toleranceAfter);
    if (!found)
        return found.error();
    // The decoder can succeed yet find no frame within the tolerances; that is reported as
    // `noFrameAtTime`.
    if (!found.value())
        return mediaError(MediaErrorCode::noFrameAtTime, "No frame at " + time.description());
    const ffmpeg::VideoFrame& frame = *found.value();

    AffineTransform orientation = settings.appliesPreferredTrackTransform ? track_->preferredTransform()
                                                                          : AffineTransform{};
    Size natural = track_->naturalSize();
    // The natural size rounded to whole pixels stands for the stored picture size.
    // `scaledStoredSize` then fits it to the orientation and `maximumSize`.
    ffmpeg::PixelSize stored{static_cast<int>(std::lround(natural.width)), static_cast<int>(std::lround(natural.height))};
    ffmpeg::PixelSize size = ffmpeg::scaledStoredSize(stored, orientation, settings.maximumSize);
    auto converted = converter_->convert(*frame.frame.get(), size.width, size.height, orientation);
    if (!converted)
        return converted.error();
    // The actual time is the decoded frame's own time, which may differ from the requested time
    // within the tolerances.
    return GrabbedImage{detail::makeImage(std::move(converted).value(), 1), frame.time};
}

} // namespace kit
