#include "kit/ui/ScrollView.h"

#include "kit/foundation/Timer.h"
#include "kit/ui/Control.h"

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
        timer_ = Timer::scheduledTimer(contentTouchDelay, false, [weak](Timer&) {
            if (auto self = std::static_pointer_cast<ContentTouchDelay>(weak.lock()); self && self->state() == State::possible)
                self->setState(State::failed);
        });
    }
    void reset() override
    {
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
    pan_ = std::make_shared<ScrollPan>(*this);
    pan_->addAction([this](GestureRecognizer&) { panned(); });
    delay_ = std::make_shared<ContentTouchDelay>();
}

// Recognizers hold their view weakly, so they are attached once the view is owned and placed.
void ScrollView::didMoveToSuperview()
{
    View::didMoveToSuperview();
    if (pan_->view() != this) {
        addGestureRecognizer(pan_);
        addGestureRecognizer(delay_);
    }
}

void ScrollView::setContentSize(Size size)
{
    contentSize_ = size;
    setContentOffset(contentOffset());
}

Point ScrollView::maximumContentOffset() const
{
    Size shown = bounds().size;
    return {std::max(0.0, contentSize_.width - shown.width), std::max(0.0, contentSize_.height - shown.height)};
}

void ScrollView::setContentOffset(Point offset)
{
    Point most = maximumContentOffset();
    Rect b = bounds();
    b.origin = {std::clamp(offset.x, 0.0, most.x), std::clamp(offset.y, 0.0, most.y)};
    setBounds(b);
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
    Point most = maximumContentOffset();
    if (!scrollEnabled_ || (most.x <= 0 && most.y <= 0))
        return false;
    View* touched = touch.view();
    bool contentHasTouch = touched && touched != this && delay_->state() != GestureRecognizer::State::possible;
    if (!contentHasTouch)
        return true;
    return canCancelContentTouches_ && touchesShouldCancelInContentView(touched);
}

void ScrollView::panned()
{
    switch (pan_->state()) {
    case GestureRecognizer::State::began:
        panStartOffset_ = contentOffset();
        [[fallthrough]];
    case GestureRecognizer::State::changed: {
        Point moved = pan_->translationIn(this);
        setContentOffset({panStartOffset_.x - moved.x, panStartOffset_.y - moved.y});
        break;
    }
    default: break;
    }
}

} // namespace kit
