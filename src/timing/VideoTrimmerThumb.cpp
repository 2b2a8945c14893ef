/*
 * Builds the trimmer frame: a wrapper filling the view holds two side handles and the top and
 * bottom bars between them, all in the trimmer colour.
 */
#include "src/timing/VideoTrimmerThumb.h"

#include "src/ui/ColorAssets.h"

namespace tarvel {

VideoTrimmerThumb::VideoTrimmerThumb()
{
    setUpThumbViews();
    applyThumbColors();
}

void VideoTrimmerThumb::setUpThumbViews()
{
    addSubview(wrapperView);
    for (const auto& part : {leadingView, trailingView, topView, bottomView})
        wrapperView->addSubview(part);
    for (const auto& side : {leadingView, trailingView}) {
        side->setCornerRadius(6);
        side->layer().setCornerCurve(kit::CornerCurve::continuous);
    }
    // Each side handle rounds only its outer two corners, so the handles meet the bars squarely.
    leadingView->layer().setMaskedCorners(kit::minXMinYCorner | kit::minXMaxYCorner);
    trailingView->layer().setMaskedCorners(kit::maxXMinYCorner | kit::maxXMaxYCorner);
}

void VideoTrimmerThumb::applyThumbColors()
{
    for (const auto& part : {leadingView, trailingView, topView, bottomView}) {
        part->setBackgroundColor(ColorAssets::trimmerColor());
        part->setOverrideUserInterfaceStyle(kit::InterfaceStyle::dark);
    }
}

void VideoTrimmerThumb::layoutSubviews()
{
    kit::View::layoutSubviews();
    double w = bounds().width();
    double h = bounds().height();
    wrapperView->setFrame({0, 0, w, h});
    // Example for a 200 × 50 view: handles 16 wide at x 0 and 184, bars 168 wide at y 0 and 46.
    leadingView->setFrame({0, 0, chevronWidth, h});
    trailingView->setFrame({w - chevronWidth, 0, chevronWidth, h});
    topView->setFrame({chevronWidth, 0, w - 2 * chevronWidth, edgeHeight});
    bottomView->setFrame({chevronWidth, h - edgeHeight, w - 2 * chevronWidth, edgeHeight});
}

} // namespace tarvel
