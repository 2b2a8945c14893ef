/*
 * Builds and lays out the scrubbing strip. setUpViews stacks two layers: a clipped thumbnail layer
 * (track, end rests and dimming covers) and above it a shadowed layer holding the selection frame,
 * the progress indicator and its touch area. The setters store their values and request layout,
 * and layoutSubviews turns the visible range, the selected range and the progress into frames
 * through positionOfTime, then rebuilds and places the thumbnails. When zoomed in, zoomedInRange
 * replaces the full range as the visible range and the thumbnail layer widens past both ends.
 */
#include "src/timing/VideoTrimmer.h"

#include "kit/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace tarvel {

namespace {

// stripHeight is the intrinsic height; the indicator is drawn 4 points wide but its touch area is
// 24.
constexpr double stripHeight = 50;
constexpr double indicatorWidth = 4;
constexpr double indicatorTouchWidth = 24;
constexpr double trackCornerRadius = 6;
constexpr double zoomedTrackOverhang = 6;
constexpr double coverAlpha = 0.75;

// These two thumb-view values recur throughout the layout arithmetic below.
constexpr double f = VideoTrimmerThumb::chevronWidth;
constexpr double e = VideoTrimmerThumb::edgeHeight;

void setLayerShadow(kit::View& view, double radius, double opacity)
{
    view.setShadowColor(kit::Color::black());
    view.setShadowOffset({0, 0});
    view.setShadowRadius(radius);
    view.setShadowOpacity(opacity);
}

// Gives the view the track's corner radius on the listed corners only: the rests get their outer
// corners, the wrapper all four.
void roundCorners(kit::View& view, unsigned corners)
{
    view.setCornerRadius(trackCornerRadius);
    view.layer().setCornerCurve(kit::CornerCurve::continuous);
    view.layer().setMaskedCorners(corners);
}

} // namespace

VideoTrimmer::VideoTrimmer() : VideoTrimmer(kit::Rect{}) {}

VideoTrimmer::VideoTrimmer(kit::Rect frame) : kit::Control(frame)
{
    setUpViews();
}

VideoTrimmer::~VideoTrimmer()
{
    if (zoomWaitTimer)
        zoomWaitTimer->invalidate();
}

// Subview order sets drawing order: the covers go in after the track so they dim its thumbnails,
// and shadowView comes after the thumbnail clip so the frame and indicator draw above them. Both
// colors are read from their fields here, at construction.
void VideoTrimmer::setUpViews()
{
    thumbnailClipView->setClipsToBounds(true);
    addSubview(thumbnailClipView);
    thumbnailWrapperView->setBackgroundColor(trackBackgroundColor);
    roundCorners(*thumbnailWrapperView, kit::allCorners);
    thumbnailClipView->addSubview(thumbnailWrapperView);
    leadingThumbRest->setBackgroundColor(thumbRestColor);
    roundCorners(*leadingThumbRest, kit::minXMinYCorner | kit::minXMaxYCorner);
    trailingThumbRest->setBackgroundColor(thumbRestColor);
    roundCorners(*trailingThumbRest, kit::maxXMinYCorner | kit::maxXMaxYCorner);
    thumbnailTrackView->setClipsToBounds(true);
    for (const auto& cover : {thumbnailLeadingCoverView, thumbnailTrailingCoverView})
        cover->setBackgroundColor(kit::Color::black().withAlphaComponent(coverAlpha));
    for (const auto& part : {leadingThumbRest, trailingThumbRest, thumbnailTrackView, thumbnailLeadingCoverView,
                             thumbnailTrailingCoverView})
        thumbnailWrapperView->addSubview(part);

    setLayerShadow(*shadowView, 2, 0.25);
    addSubview(shadowView);
    shadowView->addSubview(wrapperView);
    progressIndicator->setBackgroundColor(kit::Color::white());
    progressIndicator->setCornerRadius(2);
    progressIndicator->layer().setCornerCurve(kit::CornerCurve::continuous);
    setLayerShadow(*progressIndicator, 2, 0.25);
    for (const auto& part : std::vector<std::shared_ptr<kit::View>>{thumbView, progressIndicator, progressIndicatorControl})
        wrapperView->addSubview(part);
    setUpGestures();
}

void VideoTrimmer::setHorizontalInset(double inset)
{
    // Skips the layout pass when the inset is unchanged.
    if (inset == horizontalInset_)
        return;
    horizontalInset_ = inset;
    setNeedsLayout();
}

void VideoTrimmer::setAsset(std::shared_ptr<const kit::Asset> asset)
{
    asset_ = std::move(asset);
    assetDidChange();
}

void VideoTrimmer::assetDidChange()
{
    // A null asset leaves the ranges untouched and requests no layout.
    if (!asset_)
        return;
    // A new asset selects its whole duration, and the size recorded for thumbnail generation is
    // zeroed.
    range_ = kit::TimeRange::make(kit::MediaTime::zero(), asset_->duration());
    selectedRange_ = range_;
    lastKnownViewSizeForThumbnailGeneration = kit::Size{0, 0};
    setNeedsLayout();
}

void VideoTrimmer::setRange(kit::TimeRange range)
{
    range_ = range;
    setNeedsLayout();
}

void VideoTrimmer::setSelectedRange(kit::TimeRange range)
{
    selectedRange_ = range;
    setNeedsLayout();
}

void VideoTrimmer::setProgress(kit::MediaTime progress)
{
    progress_ = progress;
    setNeedsLayout();
}

// No intrinsic width; 50 points tall.
kit::Size VideoTrimmer::intrinsicContentSize() const { return {kit::noIntrinsicMetric, stripHeight}; }

// Without an asset the invalid range stands for an empty span at zero, so every frame stays finite.
kit::TimeRange VideoTrimmer::visibleRange() const
{
    kit::TimeRange visible = isZoomedIn ? zoomedInRange : range_;
    return visible.isValid() ? visible : kit::TimeRange::zero();
}

// The x of visibleRange().start; usableWidth is what remains after this margin on both sides.
double VideoTrimmer::trackStart() const { return f + horizontalInset_; }

double VideoTrimmer::usableWidth() const { return bounds().width() - 2 * trackStart(); }

double VideoTrimmer::pointsPerSecond() const
{
    double duration = visibleRange().duration.seconds();
    // A zero-length visible range gives 0, so every position collapses to trackStart instead of
    // dividing by zero.
    return duration == 0 ? 0 : usableWidth() / duration;
}

// Rounded to the device's pixel grid, halves away from zero.
double VideoTrimmer::positionOfTime(const kit::MediaTime& time) const
{
    // On a 3x screen at 100 points per second, 1.234 s past the start is 123.4 points, or 370.2
    // pixels, rounded to 370, so 123.333 points past trackStart. A non-finite result becomes 0.
    double k = kit::Screen::main().scale();
    double offset = kit::subtract(time, visibleRange().start).seconds();
    double pixels = std::round(offset * pointsPerSecond() * k);
    if (!std::isfinite(pixels))
        pixels = 0;
    return trackStart() + pixels / k;
}

kit::MediaTime VideoTrimmer::timeAtPosition(double x) const
{
    // Inverse of positionOfTime, without the pixel rounding.
    double offset = (x - trackStart()) / pointsPerSecond();
    return kit::add(visibleRange().start, kit::MediaTime::makeWithSeconds(offset, kit::MediaTime::defaultTimescale));
}

void VideoTrimmer::layoutSubviews()
{
    kit::Control::layoutSubviews();
    double W = bounds().width();
    double H = bounds().height();
    double i = horizontalInset_;
    // An invalid selection puts both ends at time zero. For a 300-point strip with a 16-point
    // inset whose selection spans the visible range, xs is trackStart so tx is 16, and xe is 300
    // minus trackStart so R is 284; the frame runs from 16 and is 268 wide.
    double xs = positionOfTime(selectedRange_.isValid() ? selectedRange_.start : kit::MediaTime::zero());
    double xe = positionOfTime(selectedRange_.isValid() ? selectedRange_.end() : kit::MediaTime::zero());
    double R = f + xe;
    if (R > W)
        R = W + 2 * f;
    shadowView->setFrame({0, 0, W, H});
    wrapperView->setFrame({0, 0, W, H});
    // tx never goes below -f, and the frame is at least 2f wide.
    double tx = std::max(xs - f, -f);
    kit::Rect frame{tx, 0, std::max(2 * f, R - tx), H};
    thumbView->setFrame(frame);

    // Zoomed in, the wrapper starts at i − a = −f − 6 and extends as far past the right edge, so
    // the track overhangs both ends; otherwise it spans the inset. a − i converts strip x into
    // wrapper x, as the covers and thumbnails use it.
    double a = isZoomedIn ? f + i + zoomedTrackOverhang : 0;
    double v = isZoomedIn ? 0 : f;
    kit::Rect T{i - a, e, W - 2 * (i - a), H - 2 * e};
    thumbnailClipView->setFrame({0, 0, W, H});
    thumbnailWrapperView->setFrame(T);
    thumbnailTrackView->setFrame({0, 0, T.width() - f, T.height()});
    // The leading cover runs from v to f/2 inside the frame's left edge; the trailing cover runs
    // from f/2 inside the frame's right end to v short of the wrapper's end.
    thumbnailLeadingCoverView->setFrame({v, 0, tx + f / 2 + (a - i) - v, T.height()});
    double cx = R - f / 2 + (a - i);
    thumbnailTrailingCoverView->setFrame({cx, 0, T.width() - v - cx, T.height()});
    leadingThumbRest->setFrame({0, 0, f, T.height()});
    trailingThumbRest->setFrame({T.width() - f, 0, f, T.height()});

    double xp = positionOfTime(progress_);
    // The indicator is centered on the progress time, then held between the frame's inner edges:
    // px stays within minX + f and maxX − f − 4.
    double px = std::min(frame.maxX() - f - indicatorWidth, std::max(frame.minX() + f, xp - indicatorWidth / 2));
    progressIndicator->setFrame({px, T.minY(), indicatorWidth, T.height()});
    // The touch area extends 24 points right of the indicator; near the frame's end it is cut at
    // maxX − f and slid left to keep 24 points where room allows. With maxX − f at 200 and px at
    // 190, right becomes 200 and left 176.
    double right = px + indicatorTouchWidth;
    double left = std::max(frame.minX() + f, px);
    if (right > frame.maxX() - f) {
        right = frame.maxX() - f;
        left = std::max(frame.minX() + f, right - indicatorTouchWidth);
    }
    progressIndicatorControl->setFrame({left, T.minY(), right - left, T.height()});

    // rebuildThumbnailStrip runs first so placeThumbnails positions whatever thumbnails it leaves,
    // in the same pass.
    rebuildThumbnailStrip();
    placeThumbnails(a - i);
}

// A new image view (width 0) appears in place; the others move with any animation that encloses the
// layout pass (the zoom), so the old row slides to the new scale while it fades.
void VideoTrimmer::placeThumbnails(double trackOffset)
{
    for (const auto& thumbnail : thumbnails) {
        // Each thumbnail's left edge sits at its time's position, shifted into the wrapper's
        // coordinates by trackOffset.
        kit::Rect placed{{positionOfTime(thumbnail.time) + trackOffset, 0}, thumbnailSize};
        auto& imageView = *thumbnail.imageView;
        if (imageView.frame().width() == 0)
            kit::View::performWithoutAnimation([&] { imageView.setFrame(placed); });
        else
            imageView.setFrame(placed);
    }
}

} // namespace tarvel
