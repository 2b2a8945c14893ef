#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/ui/Forward.h"
#include "kit/ui/LayoutAnchor.h"
#include "kit/ui/LayoutTypes.h"
#include "kit/ui/layout/Solver.h"

#include <memory>
#include <vector>

namespace kit {

// What anchors and constraints refer to; it outlives its item and then reads as gone.
struct LayoutItemHandle {
    LayoutItem* item = nullptr;
};

// Something auto layout places: a view or a layout guide. Its four variables are its frame in the
// bounds of its container (a view's superview, a guide's owning view).
class LayoutItem {
public:
    LayoutItem();
    virtual ~LayoutItem();
    LayoutItem(const LayoutItem&) = delete;
    LayoutItem& operator=(const LayoutItem&) = delete;

    virtual View* asView() { return nullptr; }
    virtual const View* asView() const { return nullptr; }
    // The view whose bounds this item's frame is measured in.
    virtual View* layoutContainer() const = 0;
    virtual std::string layoutDescription() const = 0;

    LayoutXAxisAnchor leadingAnchor() const { return {handle_, LayoutAttribute::leading}; }
    LayoutXAxisAnchor trailingAnchor() const { return {handle_, LayoutAttribute::trailing}; }
    LayoutXAxisAnchor leftAnchor() const { return {handle_, LayoutAttribute::left}; }
    LayoutXAxisAnchor rightAnchor() const { return {handle_, LayoutAttribute::right}; }
    LayoutXAxisAnchor centerXAnchor() const { return {handle_, LayoutAttribute::centerX}; }
    LayoutYAxisAnchor topAnchor() const { return {handle_, LayoutAttribute::top}; }
    LayoutYAxisAnchor bottomAnchor() const { return {handle_, LayoutAttribute::bottom}; }
    LayoutYAxisAnchor centerYAnchor() const { return {handle_, LayoutAttribute::centerY}; }
    LayoutYAxisAnchor firstBaselineAnchor() const { return {handle_, LayoutAttribute::firstBaseline}; }
    LayoutYAxisAnchor lastBaselineAnchor() const { return {handle_, LayoutAttribute::lastBaseline}; }
    LayoutDimension widthAnchor() const { return {handle_, LayoutAttribute::width}; }
    LayoutDimension heightAnchor() const { return {handle_, LayoutAttribute::height}; }

    // A baseline as a linear function of the item's height: y + heightFactor * height + offset.
    struct BaselineOffset {
        double heightFactor = 1;
        double offset = 0;
    };
    virtual BaselineOffset baselineOffset(LayoutAttribute baseline) const;

    const std::shared_ptr<LayoutItemHandle>& handle() const { return handle_; }

    // The engine's state of this item; only the layout engine touches it.
    struct EngineState {
        layout::Variable x, y, width, height;
        LayoutEngine* engine = nullptr;
        int uses = 0;
        bool usedBySelf = false; // a view placed by constraints takes part while it is in a window
        std::vector<layout::Constraint> frameConstraints;     // autoresizing translation, guide placement
        std::vector<layout::Constraint> intrinsicConstraints; // hugging and compression resistance
    };
    EngineState& engineState() { return engine_; }
    const EngineState& engineState() const { return engine_; }

private:
    std::shared_ptr<LayoutItemHandle> handle_;
    EngineState engine_;
};

} // namespace kit
