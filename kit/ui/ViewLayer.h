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

private:
    explicit ViewLayer(View* view) : view_(view) {}
    View* view_;
};

} // namespace kit
