#pragma once

#include "kit/ui/LayoutItem.h"

#include <string>

namespace kit {

// A rectangle that takes part in auto layout without being a view: spacers, the safe area.
class LayoutGuide : public LayoutItem {
public:
    LayoutGuide() = default;
    static std::shared_ptr<LayoutGuide> make() { return std::make_shared<LayoutGuide>(); }

    View* owningView() const { return owningView_; }
    View* layoutContainer() const override { return owningView_; }
    // The solved frame in the owning view's coordinates.
    Rect layoutFrame() const;
    std::string identifier;
    std::string layoutDescription() const override;

    void setOwningView(View* view) { owningView_ = view; } // by View::addLayoutGuide

private:
    View* owningView_ = nullptr;
};

} // namespace kit
