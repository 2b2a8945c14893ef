/*
 * Rebuilds the strip of video thumbnails when the view's size or visible range changes.
 * rebuildThumbnailStrip sizes each picture from the video's upright aspect ratio, asks the image
 * generator for one frame per step from three steps before to five after the visible window, and
 * adds an image view for each at once. The previous set fades after a short delay and is then
 * removed by uuid. Each image hops to the main queue, and applyThumbnailImage fills the new views
 * in arrival order through a shared counter.
 */
#include "src/timing/VideoTrimmer.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvel {

namespace {

constexpr int stepsBeforeWindow = 3;
constexpr int stepsAfterWindow = 5;
constexpr double fadeDelay = 0.25;
constexpr double fadeDuration = 0.25;
constexpr double imageDissolve = 0.25;

// Thumbnail times use twice the asset's timescale, so that steps between its own ticks stay exact; an
// asset whose timescale cannot be doubled keeps its own.
int32_t thumbnailTimescale(int32_t assetTimescale)
{
    if (assetTimescale <= 0)
        return kit::MediaTime::defaultTimescale;
    if (assetTimescale > std::numeric_limits<int32_t>::max() / 2)
        return assetTimescale;
    // 600 becomes 1200; zero or negative falls back to the default timescale.
    return assetTimescale * 2;
}

// The bounding box of the stored picture once turned as the track says: its upright size.
kit::Size orientedSize(const kit::AssetTrack& track)
{
    kit::Rect turned = track.preferredTransform().apply(kit::Rect{{0, 0}, track.naturalSize()});
    // A quarter turn of a 1920 × 1080 picture gives 1080 × 1920; abs keeps both extents positive.
    return {std::abs(turned.width()), std::abs(turned.height())};
}

} // namespace

void VideoTrimmer::rebuildThumbnailStrip()
{
    double W = bounds().width();
    double H = bounds().height();
    // Written as a negated comparison so a NaN size also stops here.
    if (!(W > 0) || !(H > 0))
        return;
    kit::TimeRange visible = visibleRange();
    if (lastKnownViewSizeForThumbnailGeneration == kit::Size{W, H} && lastKnownThumbnailRange == visible)
        return;
    if (!asset_)
        return;
    auto videoTracks = asset_->tracksWithMediaType(kit::MediaType::video);
    if (videoTracks.empty())
        return;
    // Recorded only once a video track is found, so a strip without an asset still builds when one
    // arrives.
    lastKnownViewSizeForThumbnailGeneration = {W, H};
    lastKnownThumbnailRange = visible;

    kit::Size oriented = orientedSize(*videoTracks.front());
    generator = kit::ImageGenerator::make(asset_);
    generator->setApertureMode(kit::ImageGeneratorApertureMode::cleanAperture);
    double th = H - 2 * VideoTrimmerThumb::edgeHeight;
    double tw = oriented.width * th / oriented.height;
    thumbnailSize = {tw, th};
    if (!std::isfinite(tw) || !(tw > 0))
        return;
    // Example: height 50 gives 42-point pictures, a 1920 × 1080 video makes them 74.67 wide, a
    // 300-point strip needs ceil(4.02) = 5, and a 10 s visible range gives 2 s steps.
    int count = static_cast<int>(std::ceil(W / tw));
    double step = visible.duration.seconds() / count;
    int32_t timescale = thumbnailTimescale(asset_->duration().timescale);

    std::vector<kit::MediaTime> times;
    auto entries = std::make_shared<std::vector<Thumbnail>>();
    // With count 5, j runs from −3 to 10, giving 14 times; times before zero are dropped, so a
    // window starting at 0 s keeps 11.
    for (int j = -stepsBeforeWindow; j <= count + stepsAfterWindow; ++j) {
        kit::MediaTime t = kit::add(visible.start, kit::MediaTime::makeWithSeconds(step * j, timescale));
        if (t < kit::MediaTime::zero())
            continue;
        times.push_back(t);
        Thumbnail thumbnail{kit::UUID(), kit::makeView<kit::ImageView>(), t};
        thumbnailTrackView->addSubview(thumbnail.imageView);
        entries->push_back(std::move(thumbnail));
    }
    double k = kit::Screen::main().scale();
    generator->setAppliesPreferredTrackTransform(true);
    generator->setMaximumSize({tw * k, th * k});

    // Copied before the new entries are appended, so only the previous set fades and goes.
    std::vector<Thumbnail> old = thumbnails;
    thumbnails.insert(thumbnails.end(), entries->begin(), entries->end());
    auto self = std::static_pointer_cast<VideoTrimmer>(sharedControl());
    kit::View::animate(
        fadeDuration, fadeDelay, kit::beginFromCurrentState, [self, old] { self->fadeOutThumbnails(old); },
        [self, old](bool) { self->discardThumbnails(old); });

    auto counter = std::make_shared<int>(0);
    // Zero tolerance on both sides asks for the frame at each exact time.
    generator->setRequestedTimeToleranceBefore(kit::MediaTime::zero());
    generator->setRequestedTimeToleranceAfter(kit::MediaTime::zero());
    std::weak_ptr<VideoTrimmer> weakSelf = self;
    generator->generateCGImagesAsynchronously(
        std::move(times), [weakSelf, counter, entries](kit::MediaTime, kit::Image image, kit::MediaTime,
                                                       kit::ImageGeneratorResult, std::optional<kit::Error>) {
            kit::MainQueue::async([weakSelf, counter, entries, image = std::move(image)]() mutable {
                if (auto strip = weakSelf.lock())
                    strip->applyThumbnailImage(counter, std::move(image), entries);
            });
        });
}

void VideoTrimmer::fadeOutThumbnails(const std::vector<Thumbnail>& entries)
{
    for (const auto& thumbnail : entries)
        thumbnail.imageView->setAlpha(0);
}

void VideoTrimmer::discardThumbnails(const std::vector<Thumbnail>& entries)
{
    for (const auto& thumbnail : entries)
        thumbnail.imageView->removeFromSuperview();
    std::erase_if(thumbnails, [&](const Thumbnail& kept) {
        return std::any_of(entries.begin(), entries.end(), [&](const Thumbnail& gone) { return gone.uuid == kept.uuid; });
    });
}

// Images go to the entries in the order the generator answers, which is the order they were asked for.
void VideoTrimmer::applyThumbnailImage(const std::shared_ptr<int>& counter, kit::Image image,
                                       const ThumbnailList& entries)
{
    *counter += 1;
    // The counter moves even for an empty image, so later images still land on their own slots: if
    // the third answer is empty, slot 2 stays blank and the fourth fills slot 3.
    if (image.isEmpty())
        return;
    size_t index = static_cast<size_t>(*counter - 1);
    if (index >= entries->size())
        return;
    auto imageView = entries->at(index).imageView;
    kit::View::transition(*imageView, imageDissolve, kit::transitionCrossDissolve,
                          [imageView, image = std::move(image)] { imageView->setImage(image); });
}

} // namespace tarvel
