/*
 * Hands a view's layer drawing to the view itself.
 */
#include "kit/ui/ViewLayer.h"

#include "kit/ui/View.h"

namespace kit {

void ViewLayer::drawContent(QPainter& painter, const RenderContext& context) const
{
    // Once detached from its view, the layer draws no content.
    if (view_)
        view_->draw(painter, context);
}

} // namespace kit
