#pragma once

// The layer of a view: it draws the view's own content between its background and its sublayers.

#include "kit/graphics/Layer.h"

namespace kit {

class View;

class ViewLayer final : public Layer {
public:
    static std::shared_ptr<ViewLayer> make(View* view) { return std::shared_ptr<ViewLayer>(new ViewLayer(view)); }
    View* view() const { return view_; }
    void detachView() { view_ = nullptr; }

protected:
    void drawContent(QPainter& painter, const RenderContext& context) const override;
    // Any view may draw (subclasses override View::draw), so its content counts as one drawing.
    int contentDrawCount(double) const override { return view_ ? 1 : 0; }
    Rect contentDrawBounds(double time) const override { return view_ ? presentationBounds(time) : Rect(); }

private:
    explicit ViewLayer(View* view) : view_(view) {}
    View* view_;
};

} // namespace kit
