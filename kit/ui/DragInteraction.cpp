/*
 * Attaches a long-press lift recognizer to the interaction's view and, when that recognizer
 * reports a move past its threshold, asks the delegate for items and begins a `DragSession` with a
 * snapshot of the view as its preview. The recognizer is created when the interaction reaches a
 * view and removed from that view before the interaction moves away.
 */
#include "kit/ui/DragInteraction.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Window.h"

namespace kit {

DragInteraction::~DragInteraction() = default;

void DragInteraction::didMoveToView(View* view)
{
    if (!view)
        return;
    // The callback holds the interaction as a raw pointer, which is why `willMoveToView` takes the
    // recognizer off the view.
    lift_ = std::make_shared<DragLiftGestureRecognizer>(
        [this](Point press, Point location) { return beginDrag(press, location); });
    view->addGestureRecognizer(lift_);
}

void DragInteraction::willMoveToView(View* view)
{
    if (lift_ && this->view())
        this->view()->removeGestureRecognizer(lift_.get());
    lift_ = nullptr;
    (void)view;
}

bool DragInteraction::beginDrag(Point pressLocation, Point location)
{
    auto delegate = delegate_.lock();
    View* source = view();
    if (!delegate || !source || !source->window())
        return false;
    // The press arrives in window points (a null view); the delegate gets it in the view's own
    // coordinates.
    auto items = delegate->itemsForBeginningDrag(*this, source->convertPointFrom(pressLocation, nullptr));
    if (items.empty())
        return false;
    DragSession::begin(*source, std::move(items), location, makeDragPreview(*source));
    return true;
}

std::shared_ptr<View> makeDragPreview(View& view)
{
    // A view outside a window renders at scale 1.
    double scale = view.window() ? view.window()->scale() : 1;
    auto preview = std::make_shared<ImageView>(view.renderImage(scale));
    preview->setFrame(view.convertRectTo(view.bounds(), nullptr));
    preview->setAlpha(0.85);
    preview->setShadowColor(Color::black());
    preview->setShadowOpacity(0.2);
    preview->setShadowRadius(12);
    return preview;
}

} // namespace kit
