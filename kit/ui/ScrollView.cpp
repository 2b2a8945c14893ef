/*
 * Scrolls by moving the view's bounds origin. Every offset change goes through applyContentOffset,
 * which ignores unchanged offsets and otherwise tells the subclass hook and the nearest navigation
 * controller. Offsets are clamped between an inset-derived minimum and maximum, except that a drag
 * with vertical bounce may overshoot by a third of the finger's travel. The pan and delay
 * recognizers are attached once the view has a superview. Releasing a drag animates back to a
 * clamped offset on a repeating timer, and any newer offset or drag stops that timer.
 */
#include "kit/ui/ScrollView.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Timer.h"
#include "kit/graphics/Animation.h"
#include "kit/ui/Control.h"
#include "kit/ui/NavigationController.h"

#include <algorithm>
#include <cmath>

namespace kit {

// The drag that scrolls. Before it begins it asks its scroll view whether it may.
class ScrollView::ScrollPan final : public PanGestureRecognizer {
public:
    explicit ScrollPan(ScrollView& scrollView) : scrollView_(&scrollView) {}
    std::string typeName() const override { return "ScrollViewPanGestureRecognizer"; }

protected:
    void touchesMoved(const Touch& touch) override
    {
        if (state() == State::possible) {
            Point moved = translationIn(nullptr);
            // Checked only while the pan is still possible and the finger has moved at least the
            // hysteresis distance. Failing here leaves the touch to the content instead of turning
            // it into a scroll.
            if (std::hypot(moved.x, moved.y) >= hysteresis && !scrollView_->mayBeginScrolling(touch)) {
                setState(State::failed);
                return;
            }
        }
        PanGestureRecognizer::touchesMoved(touch);
    }

private:
    ScrollView* scrollView_; // owns this recognizer
};

// Holds a touch on the content back until it has stayed put for `contentTouchDelay`, or has ended.
class ScrollView::ContentTouchDelay final : public GestureRecognizer {
public:
    ContentTouchDelay()
    {
        setDelaysTouchesBegan(true);
        setCancelsTouchesInView(false);
    }
    std::string typeName() const override { return "ScrollViewDelayedTouchesBeganGestureRecognizer"; }

protected:
    void touchesBegan(const Touch&) override
    {
        std::weak_ptr<GestureRecognizer> weak = weak_from_this();
        // The capture is weak so the timer never keeps the recognizer alive. A fire after the
        // gesture has already left possible does nothing.
        timer_ = Timer::scheduledTimer(contentTouchDelay, false, [weak](Timer&) {
            if (auto self = std::static_pointer_cast<ContentTouchDelay>(weak.lock()); self && self->state() == State::possible)
                self->setState(State::failed);
        });
    }
    void reset() override
    {
        // Invalidating the timer on reset stops a timer left over from an earlier touch from
        // failing the next one.
        if (timer_)
            timer_->invalidate();
        timer_ = nullptr;
    }

private:
    std::shared_ptr<Timer> timer_;
};

ScrollView::ScrollView() { setUp(); }

ScrollView::ScrollView(Rect frame) : View(frame) { setUp(); }

void ScrollView::setUp()
{
    setClipsToBounds(true);
    // Both recognizers are created at construction, so setScrollEnabled and
    // setDelaysContentTouches can reach them before the view is placed.
    pan_ = std::make_shared<ScrollPan>(*this);
    pan_->addAction([this](GestureRecognizer&) { panned(); });
    delay_ = std::make_shared<ContentTouchDelay>();
}

// Recognizers hold their view weakly, so they are attached once the view is owned and placed.
void ScrollView::didMoveToSuperview()
{
    View::didMoveToSuperview();
    // Without this guard, moving the view to another superview would add the same recognizers a
    // second time.
    if (pan_->view() != this) {
        addGestureRecognizer(pan_);
        addGestureRecognizer(delay_);
    }
}

void ScrollView::setContentSize(Size size)
{
    contentSize_ = size;
    // Re-clamps the current offset, so shrinking the content pulls an offset past the new end back
    // inside it.
    applyContentOffset(clampedOffset(contentOffset()));
}

void ScrollView::setContentInset(EdgeInsets insets)
{
    contentInset_ = insets;
    insetsChanged();
}

void ScrollView::setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior)
{
    adjustment_ = behavior;
    insetsChanged();
}

void ScrollView::safeAreaInsetsDidChange()
{
    View::safeAreaInsetsDidChange();
    insetsChanged();
}

EdgeInsets ScrollView::adjustedContentInset() const
{
    EdgeInsets insets = contentInset_;
    if (adjustment_ == ContentInsetAdjustmentBehavior::automatic) {
        insets.top += safeAreaInsets().top;
        insets.bottom += safeAreaInsets().bottom;
    }
    return insets;
}

void ScrollView::insetsChanged()
{
    // This is read before restingTop_ is refreshed, so an offset at the old minimum counts as
    // resting at the top. Example: the adjusted top inset grows from 0 to 44, so the minimum y
    // moves from 0 to -44. A resting offset of 0 then moves to -44 instead of staying at 0, unless
    // a drag or an animation controls the offset.
    bool atTop = contentOffset().y == restingTop_.y;
    restingTop_ = minimumContentOffset();
    Point offset = clampedOffset(contentOffset());
    if (atTop && !isDragging() && !scrollAnimation_)
        offset.y = restingTop_.y;
    applyContentOffset(offset);
}

Point ScrollView::minimumContentOffset() const
{
    EdgeInsets insets = adjustedContentInset();
    return {-insets.left, -insets.top};
}

Point ScrollView::maximumContentOffset() const
{
    Size shown = bounds().size;
    Point least = minimumContentOffset();
    EdgeInsets insets = adjustedContentInset();
    // The maximum never falls below the minimum. Example: content height 300, top inset 20, bottom
    // inset 0 and view height 500 give 300 - 500 = -200, which is below -20, so both limits are
    // -20.
    return {std::max(least.x, contentSize_.width + insets.right - shown.width),
            std::max(least.y, contentSize_.height + insets.bottom - shown.height)};
}

Point ScrollView::clampedOffset(Point offset) const
{
    Point least = minimumContentOffset(), most = maximumContentOffset();
    return {std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
}

void ScrollView::setContentOffset(Point offset)
{
    stopScrollAnimation();
    applyContentOffset(clampedOffset(offset));
}

void ScrollView::applyContentOffset(Point offset)
{
    Rect b = bounds();
    if (b.origin == offset)
        return;
    b.origin = offset;
    setBounds(b);
    contentOffsetDidChange();
    tellNavigationController();
}

void ScrollView::tellNavigationController() const
{
    ViewController* owner = viewController();
    // Climbs the superviews until one has a view controller; the first one found decides which
    // navigation controller is told.
    for (View* above = superviewPointer(); !owner && above; above = above->superviewPointer())
        owner = above->viewController();
    if (NavigationController* navigation = owner ? owner->navigationController() : nullptr)
        navigation->contentScrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    Point from = contentOffset(), to = clampedOffset(offset);
    // With no animation, or with equal endpoints, this falls back to the plain setter, which still
    // stops any animation under way.
    if (!animated || from == to) {
        setContentOffset(to);
        return;
    }
    stopScrollAnimation();
    double start = Clock::current().mediaTime();
    TimingFunction curve = timingFunction(AnimationCurve::easeInOut);
    std::weak_ptr<Responder> weak = weak_from_this();
    // Progress comes from the media clock, not from counting ticks, so a late tick jumps ahead
    // instead of stretching the animation.
    scrollAnimation_ = Timer::scheduledTimer(1.0 / 60, true, [weak, from, to, start, curve](Timer& timer) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        // Example: 0.15 s into the 0.3 s duration, progress is 0.5. The min caps late ticks at 1,
        // so the last offset applied is exactly to.
        double progress = std::min(1.0, (Clock::current().mediaTime() - start) / scrollAnimationDuration);
        double eased = curve.evaluate(progress);
        self->applyContentOffset({from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased});
        if (progress >= 1)
            self->stopScrollAnimation();
    });
}

void ScrollView::stopScrollAnimation()
{
    if (scrollAnimation_)
        scrollAnimation_->invalidate();
    scrollAnimation_ = nullptr;
}

void ScrollView::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

void ScrollView::setDelaysContentTouches(bool delays)
{
    delaysContentTouches_ = delays;
    delay_->setEnabled(delays);
}

bool ScrollView::isDragging() const
{
    return pan_->state() == GestureRecognizer::State::began || pan_->state() == GestureRecognizer::State::changed;
}

bool ScrollView::touchesShouldCancelInContentView(View* view) { return !dynamic_cast<Control*>(view); }

bool ScrollView::mayBeginScrolling(const Touch& touch)
{
    Point least = minimumContentOffset(), most = maximumContentOffset();
    // With vertical bounce, content that already fits can still be dragged.
    bool contentMoves = most.x > least.x || most.y > least.y || alwaysBounceVertical_;
    if (!scrollEnabled_ || !contentMoves)
        return false;
    View* touched = touch.view();
    // The content counts as holding the touch only once the delay recognizer is no longer
    // possible. Before that, the scroll begins without asking.
    bool contentHasTouch = touched && touched != this && delay_->state() != GestureRecognizer::State::possible;
    if (!contentHasTouch)
        return true;
    return canCancelContentTouches_ && touchesShouldCancelInContentView(touched);
}

// Where the content always bounces, past a vertical edge it follows the finger at a third of its pace and
// springs back when the drag ends.
Point ScrollView::rubberBandedOffset(Point offset) const
{
    Point clamped = clampedOffset(offset);
    if (!alwaysBounceVertical_)
        return clamped;
    // Only vertical overshoot is scaled. Example: a clamped y of 0 and a requested y of -90 give
    // -30, while x stays clamped.
    return {clamped.x, clamped.y + (offset.y - clamped.y) / 3};
}

void ScrollView::panned()
{
    switch (pan_->state()) {
    case GestureRecognizer::State::began:
        stopScrollAnimation();
        // The fallthrough applies the first translation on began too, measured from the offset
        // captured here.
        panStartOffset_ = contentOffset();
        [[fallthrough]];
    case GestureRecognizer::State::changed: {
        Point moved = pan_->translationIn(this);
        applyContentOffset(rubberBandedOffset({panStartOffset_.x - moved.x, panStartOffset_.y - moved.y}));
        break;
    }
    case GestureRecognizer::State::ended:
    case GestureRecognizer::State::cancelled:
        // Animates back from any rubber-banded overshoot. When the offset is already in range,
        // from equals to, and the call just applies it.
        setContentOffset(clampedOffset(contentOffset()), true);
        break;
    default: break;
    }
}

} // namespace kit
