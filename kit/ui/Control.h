#pragma once

#include "kit/ui/TargetAction.h"
#include "kit/ui/Touch.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

// A mask of control events, with the platform's bit values. Applications may define their own events on
// any bit the platform leaves free (24 and up).
using ControlEvents = std::uint32_t;

namespace ControlEvent {
inline constexpr ControlEvents touchDown = 1u << 0;
inline constexpr ControlEvents touchDownRepeat = 1u << 1;
inline constexpr ControlEvents touchDragInside = 1u << 2;
inline constexpr ControlEvents touchDragOutside = 1u << 3;
inline constexpr ControlEvents touchDragEnter = 1u << 4;
inline constexpr ControlEvents touchDragExit = 1u << 5;
inline constexpr ControlEvents touchUpInside = 1u << 6;
inline constexpr ControlEvents touchUpOutside = 1u << 7;
inline constexpr ControlEvents touchCancel = 1u << 8;
inline constexpr ControlEvents valueChanged = 1u << 12;
inline constexpr ControlEvents primaryActionTriggered = 1u << 13;
inline constexpr ControlEvents menuActionTriggered = 1u << 14;
inline constexpr ControlEvents editingDidBegin = 1u << 16;
inline constexpr ControlEvents editingChanged = 1u << 17;
inline constexpr ControlEvents editingDidEnd = 1u << 18;
inline constexpr ControlEvents editingDidEndOnExit = 1u << 19;
inline constexpr ControlEvents allTouchEvents = 0x00000FFFu;
inline constexpr ControlEvents allEditingEvents = 0x000F0000u;
inline constexpr ControlEvents applicationReserved = 0x0F000000u;
inline constexpr ControlEvents systemReserved = 0xF0000000u;
inline constexpr ControlEvents allEvents = 0xFFFFFFFFu;
} // namespace ControlEvent

enum class ControlState : unsigned { normal = 0, highlighted = 1, disabled = 2, selected = 4, focused = 8 };

inline ControlState operator|(ControlState a, ControlState b)
{
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool contains(ControlState state, ControlState flag)
{
    return (static_cast<unsigned>(state) & static_cast<unsigned>(flag)) != 0;
}

enum class ContentHorizontalAlignment { center, left, right, fill, leading, trailing };
enum class ContentVerticalAlignment { center, top, bottom, fill };

// A view that turns touches into control events and sends each event's actions to their targets, in the
// order they were added. Targets are held weakly; an action whose target is gone is skipped.
class Control : public View {
public:
    Control();
    explicit Control(Rect frame);
    ~Control() override;

    std::shared_ptr<Control> sharedControl() { return std::static_pointer_cast<Control>(shared_from_this()); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    ControlState state() const;
    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // `target->*action` runs for the events, with or without the sender. The target must be held by a
    // std::shared_ptr (any object deriving from enable_shared_from_this, such as views and controllers).
    template <class T, class Action>
    void addTarget(T* target, Action action, ControlEvents events)
    {
        addEntry(target, detail::weakTarget(target), detail::bindAction<Control>(detail::weakTarget(target), action),
                 events);
    }
    template <class T, class Action>
    void addTarget(const std::shared_ptr<T>& target, Action action, ControlEvents events)
    {
        addTarget(target.get(), action, events);
    }
    // An action without a target; the control holds it (and whatever it captures) strongly.
    void addAction(std::function<void(Control& sender)> action, ControlEvents events);
    // Stops sending `events` to the target; a null target: to every target and action.
    void removeTarget(const void* target, ControlEvents events = ControlEvent::allEvents);
    ControlEvents allControlEvents() const;
    // Whether anything is registered for any of the events.
    bool hasActions(ControlEvents events) const;

    // Sends the actions of every registered event in `events`, at once.
    void sendActions(ControlEvents events);

    // Tracking, as subclasses refine it. Returning false from begin or continue ends the tracking.
    virtual bool beginTracking(const Touch& touch, const Event* event);
    virtual bool continueTracking(const Touch& touch, const Event* event);
    virtual void endTracking(const Touch* touch, const Event* event);
    virtual void cancelTracking(const Event* event);

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

    std::string typeName() const override { return "Control"; }

    // How far outside its bounds a touch still counts as inside, as the platform's tracking allows.
    static constexpr double touchSlop = 70;

protected:
    // What a release inside sends; buttons add their primary action.
    virtual void sendTouchUpInside();
    // Told when enabled, selected or highlighted changes.
    virtual void stateDidChange() { setNeedsDisplay(); }
    bool isInsideForTracking(Point pointInBounds) const;

private:
    struct Entry {
        ControlEvents events = 0;
        const void* targetKey = nullptr;
        std::weak_ptr<const void> target;
        std::function<void(Control&)> action;
    };

    void addEntry(const void* key, std::weak_ptr<const void> target, std::function<void(Control&)> action,
                  ControlEvents events);

    std::vector<Entry> entries_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::center;
};

} // namespace kit
