#pragma once

#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit {

// A view that shows part of a larger content area: its bounds origin is the content offset, and a drag
// moves it within the content size. Touches on its content are held back for a moment
// (`delaysContentTouches`), so that a drag can become a scroll before the content hears of it; a scroll
// that begins after the content already has the touch takes it away when
// `touchesShouldCancelInContentView` agrees, which by default it does for anything but controls.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(Rect frame);

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // The largest offset the content allows on each axis.
    Point maximumContentOffset() const;

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool delays);
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool cancels) { canCancelContentTouches_ = cancels; }
    bool isDragging() const;

    PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }

    // Asked when a scroll would begin while `view` of the content already has the touch.
    virtual bool touchesShouldCancelInContentView(View* view);

    void didMoveToSuperview() override;
    std::string typeName() const override { return "ScrollView"; }

    // How long a touch on the content waits for a scroll before the content hears of it.
    static constexpr double contentTouchDelay = 0.15;

private:
    class ScrollPan;
    class ContentTouchDelay;

    void setUp();
    bool mayBeginScrolling(const Touch& touch);
    void panned();

    Size contentSize_;
    bool scrollEnabled_ = true;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    Point panStartOffset_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<GestureRecognizer> delay_;
};

} // namespace kit
