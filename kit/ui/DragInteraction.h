#pragma once

#include "kit/ui/DragSession.h"
#include "kit/ui/Interaction.h"
#include "kit/ui/TargetAction.h"

#include <memory>
#include <vector>

namespace kit {

class DragInteraction;

class DragInteractionDelegate {
public:
    virtual ~DragInteractionDelegate() = default;
    // What a drag lifted from the interaction's view carries; no items, no drag.
    virtual std::vector<DragItem> itemsForBeginningDrag(DragInteraction& interaction, Point locationInView) = 0;
};

// Makes its view a drag source inside the application: a press held still, then moved, lifts a drag of
// the items the delegate gives, with a picture of the view following the finger. The view owns the
// interaction; the interaction holds its delegate weakly.
class DragInteraction final : public Interaction {
public:
    explicit DragInteraction(std::weak_ptr<DragInteractionDelegate> delegate) : delegate_(std::move(delegate)) {}
    template <class T>
    explicit DragInteraction(T* delegate)
        : delegate_(detail::weakDelegate<DragInteractionDelegate>(delegate))
    {
    }
    ~DragInteraction() override;

    void didMoveToView(View* view) override;
    void willMoveToView(View* view) override;

private:
    bool beginDrag(Point pressLocation, Point location);

    std::weak_ptr<DragInteractionDelegate> delegate_;
    std::shared_ptr<DragLiftGestureRecognizer> lift_;
};

// A picture of `view` as it is on screen, placed over it in window coordinates, to follow a drag.
std::shared_ptr<View> makeDragPreview(View& view);

} // namespace kit
