/*
 * Keeps the one first responder in a static weak slot, so a responder that is destroyed stops
 * being first without any call. `becomeFirstResponder` asks the current holder to resign first and
 * flags the handover while that runs. The touch methods pass each event to the next responder by
 * default, and `forgetFirstResponder` empties the slot.
 */
#include "kit/ui/Responder.h"

namespace kit {

namespace {

std::weak_ptr<Responder>& firstResponderSlot()
{
    static std::weak_ptr<Responder> slot;
    return slot;
}

// True only while the old first responder's resign runs inside `becomeFirstResponder`.
bool handingOver = false;

} // namespace

// Returns true when already first, and false for a responder not owned by a shared pointer. The
// old holder is kept alive during its resign; if it refuses to resign, the slot stays as it was.
bool Responder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    std::weak_ptr<Responder> self = weak_from_this();
    if (!canBecomeFirstResponder() || self.expired())
        return false;
    if (Responder* current = currentFirstResponder()) {
        auto keepAlive = current->shared_from_this();
        handingOver = true;
        bool resigned = current->resignFirstResponder();
        handingOver = false;
        if (!resigned)
            return false;
    }
    firstResponderSlot() = self;
    return true;
}

bool Responder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    firstResponderSlot().reset();
    return true;
}

bool Responder::isFirstResponder() const { return currentFirstResponder() == this; }

Responder* Responder::currentFirstResponder() { return firstResponderSlot().lock().get(); }

bool Responder::isHandingOverFirstResponder() { return handingOver; }

void Responder::touchesBegan(const TouchSet& touches, const Event* event)
{
    if (auto* next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event* event)
{
    if (auto* next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (auto* next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event* event)
{
    if (auto* next = nextResponder())
        next->touchesCancelled(touches, event);
}

} // namespace kit

namespace kit::detail {

void forgetFirstResponder() { firstResponderSlot().reset(); }

} // namespace kit::detail
