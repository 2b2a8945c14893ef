#pragma once

#include "kit/ui/Forward.h"

namespace kit {

// Behaviour attached to a view, such as a drop target. The view owns its interactions; an interaction
// refers to its view weakly and reads as detached once the view is gone.
class Interaction {
public:
    virtual ~Interaction() = default;

    View* view() const { return view_; }
    virtual void willMoveToView(View* view) { (void)view; }
    virtual void didMoveToView(View* view) { (void)view; }

private:
    friend class View;
    View* view_ = nullptr;
};

} // namespace kit
