/*
 * Attaches gesture recognizers to a view and makes the current first responder give up input when
 * it lies in this view's subtree.
 */
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit {

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A recognizer belongs to one view at a time, so it leaves its previous view first.
    if (View* previous = recognizer->view())
        previous->removeGestureRecognizer(recognizer.get());
    recognizer->attach(this);
    gestureRecognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    // A recognizer that is not attached here is ignored. Otherwise it is detached while this list
    // still holds it.
    if (it == gestureRecognizers_.end())
        return;
    (*it)->attach(nullptr);
    gestureRecognizers_.erase(it);
}

bool View::endEditing(bool force)
{
    Responder* current = Responder::currentFirstResponder();
    auto* view = dynamic_cast<View*>(current);
    // When the first responder is not a view inside this one, including this view, nothing needs
    // resigning and the call succeeds.
    if (!view || !view->isDescendantOf(this))
        return true;
    if (force) {
        // Forcing skips the text input's own consent. Other responders are still asked.
        if (auto* input = dynamic_cast<TextInput*>(view))
            return input->resignWithoutAsking();
    }
    return view->resignFirstResponder();
}

} // namespace kit
