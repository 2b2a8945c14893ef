#pragma once

#include "kit/foundation/Timer.h"
#include "kit/foundation/UUID.h"
#include "kit/media/Asset.h"
#include "kit/media/ImageGenerator.h"
#include "kit/media/TimeRange.h"
#include "kit/ui/Button.h"
#include "kit/ui/Control.h"
#include "kit/ui/FeedbackGenerator.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "src/timing/VideoTrimmerThumb.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarvel {

// The scrubbing strip: a row of thumbnails of the video under a frame, with a thin white indicator at the
// current time. A drag anywhere on the frame moves the indicator (clamped to the selected range); when the
// finger rests for half a second the time scale magnifies around the indicator until it lifts; the owner
// drops numbered hole markers at the indicator. Drags are reported through four control events. Its files:
// VideoTrimmer.cpp (views, time mapping, layout), VideoTrimmerThumbnails.cpp (the rows of thumbnails),
// VideoTrimmerGestures.cpp (drags, zoom, markers).
class VideoTrimmer : public kit::Control {
public:
    static constexpr kit::ControlEvents interactionDidEnd = 1u << 26;
    static constexpr kit::ControlEvents scrubbingDidBegin = 1u << 27;
    static constexpr kit::ControlEvents progressDidChange = 1u << 28;
    static constexpr kit::ControlEvents scrubbingDidEnd = 1u << 29;

    // One image view on the track and the video time it shows.
    struct Thumbnail {
        kit::UUID uuid;
        std::shared_ptr<kit::ImageView> imageView;
        kit::MediaTime time;
    };

    VideoTrimmer();
    explicit VideoTrimmer(kit::Rect frame);
    ~VideoTrimmer() override;

    double horizontalInset() const { return horizontalInset_; }
    void setHorizontalInset(double inset);
    const std::shared_ptr<const kit::Asset>& asset() const { return asset_; }
    void setAsset(std::shared_ptr<const kit::Asset> asset);
    const kit::TimeRange& range() const { return range_; }
    void setRange(kit::TimeRange range);
    const kit::TimeRange& selectedRange() const { return selectedRange_; }
    void setSelectedRange(kit::TimeRange range);
    const kit::MediaTime& progress() const { return progress_; }
    void setProgress(kit::MediaTime progress);

    void removeLastDot();
    void addDot();
    void rebuildThumbnailStrip();
    kit::MediaTime timeAtPosition(double x) const;
    double positionOfTime(const kit::MediaTime& time) const;
    void restartZoomTimer();
    void zoomAroundProgress();
    void finishInteraction();
    void handleScrubGesture(kit::GestureRecognizer& recognizer);
    void thumbnailPanned(kit::GestureRecognizer& recognizer) { handleScrubGesture(recognizer); }
    void progressGrabberPanned(kit::GestureRecognizer& recognizer) { handleScrubGesture(recognizer); }

    void layoutSubviews() override;
    kit::Size intrinsicContentSize() const override;
    std::string typeName() const override { return "VideoTrimmer"; }

    // The state, in the order the strip declares it; open to its owner's tests.
    std::shared_ptr<VideoTrimmerThumb> thumbView = kit::makeView<VideoTrimmerThumb>();
    std::shared_ptr<kit::View> wrapperView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> shadowView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> thumbnailClipView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> thumbnailWrapperView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> thumbnailTrackView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> thumbnailLeadingCoverView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> thumbnailTrailingCoverView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> leadingThumbRest = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> trailingThumbRest = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> progressIndicator = kit::makeView<kit::View>();
    std::shared_ptr<kit::Control> progressIndicatorControl = kit::makeView<kit::Control>();
    bool isZoomedIn = false;
    kit::TimeRange zoomedInRange = kit::TimeRange::zero();
    bool isScrubbing = false;
    kit::Color trackBackgroundColor = kit::Color::black();
    kit::Color thumbRestColor = kit::Color::black();
    std::shared_ptr<kit::LongPressGestureRecognizer> progressGestureRecognizer;
    std::shared_ptr<kit::LongPressGestureRecognizer> thumbnailInteractionGestureRecognizer;
    std::shared_ptr<kit::Timer> zoomWaitTimer;
    kit::Size lastKnownViewSizeForThumbnailGeneration;
    kit::Size thumbnailSize;
    kit::TimeRange lastKnownThumbnailRange = kit::TimeRange::zero();
    std::vector<Thumbnail> thumbnails;
    std::shared_ptr<kit::ImageGenerator> generator;
    std::optional<kit::ImpactFeedbackGenerator> impactFeedbackGenerator;
    bool didClampWhilePanning = false;
    std::vector<std::shared_ptr<kit::Button>> dots;

private:
    using ThumbnailList = std::shared_ptr<std::vector<Thumbnail>>;

    void setUpViews();
    void setUpGestures();
    void assetDidChange();
    void updateProgressFromPan(kit::GestureRecognizer& recognizer);
    void animateScaleChange();
    void fadeOutThumbnails(const std::vector<Thumbnail>& entries);
    void discardThumbnails(const std::vector<Thumbnail>& entries);
    void applyThumbnailImage(const std::shared_ptr<int>& counter, kit::Image image, const ThumbnailList& entries);
    void placeThumbnails(double trackOffset);
    kit::TimeRange visibleRange() const;
    double pointsPerSecond() const;
    double usableWidth() const;
    double trackStart() const;

    double horizontalInset_ = 16;
    std::shared_ptr<const kit::Asset> asset_;
    kit::TimeRange range_ = kit::TimeRange::invalidRange();
    kit::TimeRange selectedRange_ = kit::TimeRange::invalidRange();
    kit::MediaTime progress_ = kit::MediaTime::zero();
};

} // namespace tarvel
