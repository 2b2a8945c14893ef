/*
 * Keeps enabled, selected and highlighted flags, folds them into a ControlState bit mask, and
 * holds action registrations keyed by event mask. The touch handlers run a tracking session.
 * touchesBegan highlights the control and starts tracking, and touchesMoved follows the first
 * touch in and out of the slop-widened bounds. touchesEnded or touchesCancelled ends the session,
 * and each step sends its matching control events. Subclasses hook in through the tracking methods
 * and sendTouchUpInside.
 */
#include "kit/ui/Control.h"

#include <algorithm>

namespace kit {

Control::Control() = default;

Control::Control(Rect frame) : View(frame) {}

Control::~Control() = default;

void Control::setEnabled(bool enabled)
{
    // Each setter returns early when nothing changes, so stateDidChange runs only on a real
    // change.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // Disabling mid-touch cancels tracking; the later touch end or cancel then sends no events,
    // because enabled_ is false.
    if (!enabled_ && tracking_)
        cancelTracking(nullptr);
    tracking_ = tracking_ && enabled_;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    stateDidChange();
}

ControlState Control::state() const
{
    // Example: highlighted and selected gives highlighted|selected; being enabled adds no bit, and
    // only its absence adds disabled.
    unsigned bits = 0;
    if (highlighted_)
        bits |= static_cast<unsigned>(ControlState::highlighted);
    if (!enabled_)
        bits |= static_cast<unsigned>(ControlState::disabled);
    if (selected_)
        bits |= static_cast<unsigned>(ControlState::selected);
    return static_cast<ControlState>(bits);
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment)
{
    horizontalAlignment_ = alignment;
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment)
{
    verticalAlignment_ = alignment;
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::addEntry(const void* key, std::weak_ptr<const void> target, std::function<void(Control&)> action,
                       ControlEvents events)
{
    // An empty event mask or an empty action is dropped without a registration.
    if (events == 0 || !action)
        return;
    entries_.push_back({events, key, std::move(target), std::move(action)});
}

void Control::addAction(std::function<void(Control& sender)> action, ControlEvents events)
{
    // Registered with no key and no target, so only removeTarget(nullptr) removes it, and it never
    // expires.
    addEntry(nullptr, {}, std::move(action), events);
}

void Control::removeTarget(const void* target, ControlEvents events)
{
    for (auto& entry : entries_) {
        // A null target clears the given events from every entry; entries left with no events are
        // erased.
        if (!target || entry.targetKey == target)
            entry.events &= ~events;
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.events == 0; });
}

ControlEvents Control::allControlEvents() const
{
    ControlEvents all = 0;
    for (const auto& entry : entries_)
        all |= entry.events;
    return all;
}

bool Control::hasActions(ControlEvents events) const { return (allControlEvents() & events) != 0; }

// Each event of the mask goes out on its own, lowest bit first, to its actions in registration order. An
// action may change the registrations; the ones that were there when the event went out are the ones told.
void Control::sendActions(ControlEvents events)
{
    // Keeps the control alive, since an action may release it.
    auto keepAlive = shared_from_this();
    for (unsigned bit = 0; bit < 32; ++bit) {
        ControlEvents event = 1u << bit;
        if (!(events & event))
            continue;
        // Copied for each event, so actions added or removed by an action take effect from the
        // next event bit.
        std::vector<Entry> snapshot = entries_;
        for (const auto& entry : snapshot) {
            if (!(entry.events & event))
                continue;
            // Entries registered with a target are skipped once that target has expired; keyless
            // entries always run.
            if (entry.targetKey && entry.target.expired())
                continue;
            entry.action(*this);
        }
    }
}

bool Control::beginTracking(const Touch&, const Event*) { return true; }

bool Control::continueTracking(const Touch&, const Event*) { return true; }

void Control::endTracking(const Touch*, const Event*) {}

void Control::cancelTracking(const Event*) {}

bool Control::isInsideForTracking(Point point) const
{
    // touchSlop widens the bounds on every side, so a touch slightly outside still counts as
    // inside.
    return bounds().insetBy(-touchSlop, -touchSlop).contains(point);
}

void Control::touchesBegan(const TouchSet& touches, const Event* event)
{
    if (!enabled_ || touches.empty())
        return;
    auto keepAlive = shared_from_this();
    // Tracking is set before the highlight and beginTracking run; beginTracking's answer then
    // decides whether moves are followed. touchDown is sent even when it declines.
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    tracking_ = beginTracking(*touches.front(), event);
    sendActions(ControlEvent::touchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event* event)
{
    if (!tracking_ || touches.empty())
        return;
    auto keepAlive = shared_from_this();
    // Only the first touch of the set is followed.
    const Touch& touch = *touches.front();
    bool wasInside = touchInside_;
    touchInside_ = isInsideForTracking(touch.locationIn(this));
    setHighlighted(touchInside_);
    // Tracking stops when continueTracking declines, but the drag events for this move still go
    // out.
    if (!continueTracking(touch, event))
        tracking_ = false;
    // Enter or exit is sent only when the touch crosses the edge, before the inside or outside
    // drag event that every move sends.
    if (touchInside_ != wasInside)
        sendActions(touchInside_ ? ControlEvent::touchDragEnter : ControlEvent::touchDragExit);
    sendActions(touchInside_ ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (touches.empty())
        return;
    auto keepAlive = shared_from_this();
    const Touch& touch = *touches.front();
    bool wasTracking = tracking_;
    touchInside_ = isInsideForTracking(touch.locationIn(this));
    tracking_ = false;
    setHighlighted(false);
    // The flags are cleared even when disabled, so a control disabled mid-touch ends unhighlighted
    // and not tracking.
    if (!enabled_)
        return;
    // endTracking runs only if tracking survived to the end; the up-inside or up-outside event
    // goes out either way.
    if (wasTracking)
        endTracking(&touch, event);
    if (touchInside_)
        sendTouchUpInside();
    else
        sendActions(ControlEvent::touchUpOutside);
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet&, const Event* event)
{
    auto keepAlive = shared_from_this();
    bool wasTracking = tracking_;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    if (!enabled_)
        return;
    if (wasTracking)
        cancelTracking(event);
    // touchCancel is sent even when tracking had already stopped.
    sendActions(ControlEvent::touchCancel);
}

void Control::sendTouchUpInside() { sendActions(ControlEvent::touchUpInside); }

} // namespace kit
