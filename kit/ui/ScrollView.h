#pragma once

#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit {

class Timer;

// A view that shows part of a larger content area: its bounds origin is the content offset, and a drag
// moves it within the content size. Touches on its content are held back for a moment
// (`delaysContentTouches`), so that a drag can become a scroll before the content hears of it; a scroll
// that begins after the content already has the touch takes it away when
// `touchesShouldCancelInContentView` agrees, which by default it does for anything but controls. The
// content inset adds room around the content (a risen keyboard's height at the bottom); offsets run from
// minus the top and left insets to the content's end plus the bottom and right insets.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(Rect frame);

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: the offset moves there over `scrollAnimationDuration`, the content following at every
    // tick; a later offset, animated or not, replaces the move under way.
    void setContentOffset(Point offset, bool animated);
    bool isScrollAnimating() const { return scrollAnimation_ != nullptr; }
    // The smallest and the largest offset the content and its insets allow on each axis.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets insets);
    // By default the content also keeps clear of the safe area at the top and bottom (bars, the home
    // indicator): the content inset plus those insets is what limits the offsets. Content resting at the
    // top stays at the top when the safe area changes.
    enum class ContentInsetAdjustmentBehavior { automatic, never };
    ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustment_; }
    void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior);
    EdgeInsets adjustedContentInset() const;

    // Whether a drag scrolls (and then springs back) even when the content fits.
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounces) { alwaysBounceVertical_ = bounces; }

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
    void safeAreaInsetsDidChange() override;
    std::string typeName() const override { return "ScrollView"; }

    // How long a touch on the content waits for a scroll before the content hears of it.
    static constexpr double contentTouchDelay = 0.15;
    static constexpr double scrollAnimationDuration = 0.3;

protected:
    // Told after every change of the offset (scrolling, animating, clamping to a new size or inset).
    virtual void contentOffsetDidChange() {}

private:
    class ScrollPan;
    class ContentTouchDelay;

    void setUp();
    bool mayBeginScrolling(const Touch& touch);
    void panned();
    void applyContentOffset(Point offset);
    // The navigation bar over this content follows whether it rests at its top.
    void tellNavigationController() const;
    void insetsChanged();
    void stopScrollAnimation();
    Point clampedOffset(Point offset) const;
    Point rubberBandedOffset(Point offset) const;

    Size contentSize_;
    EdgeInsets contentInset_;
    ContentInsetAdjustmentBehavior adjustment_ = ContentInsetAdjustmentBehavior::automatic;
    Point restingTop_; // the smallest offset when the insets last changed
    bool alwaysBounceVertical_ = false;
    std::shared_ptr<Timer> scrollAnimation_;
    bool scrollEnabled_ = true;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    Point panStartOffset_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<GestureRecognizer> delay_;
};

} // namespace kit
