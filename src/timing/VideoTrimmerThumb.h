#pragma once

#include "kit/ui/View.h"

#include <memory>

namespace tarvel {

// The frame of the scrubbing strip: two side handles and the top and bottom edges around the selected
// span, in the catalogue's "trimmerColor", always in the dark look.
class VideoTrimmerThumb : public kit::View {
public:
    VideoTrimmerThumb();

    static constexpr double chevronWidth = 16;
    static constexpr double edgeHeight = 4;

    std::shared_ptr<kit::View> wrapperView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> leadingView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> trailingView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> topView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> bottomView = kit::makeView<kit::View>();

    void layoutSubviews() override;
    std::string typeName() const override { return "VideoTrimmerThumb"; }

private:
    void setUpThumbViews();
    void applyThumbColors();
};

} // namespace tarvel
