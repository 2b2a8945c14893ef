#pragma once

#include "kit/graphics/Animation.h"
#include "kit/ui/Forward.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

enum class AnimationCurve { easeInOut, easeIn, easeOut, linear };

// Options of a view animation, combined with `|`; the curve bits are those of `curve(…)`.
enum AnimationOptions : unsigned {
    animationOptionsNone = 0,
    allowUserInteraction = 1u << 1,
    beginFromCurrentState = 1u << 2,
    animationRepeat = 1u << 3,
    animationAutoreverse = 1u << 4,
    curveEaseInOut = 0u << 16,
    curveEaseIn = 1u << 16,
    curveEaseOut = 2u << 16,
    curveLinear = 3u << 16,
    transitionNone = 0u << 20,
    transitionCrossDissolve = 5u << 20,
};
inline AnimationOptions operator|(AnimationOptions a, AnimationOptions b)
{
    return static_cast<AnimationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
AnimationCurve curveOf(AnimationOptions options);
TimingFunction timingFunction(AnimationCurve curve);

class Layer;

namespace detail {

// The animation a view property change joins while a block of `View::animate` or a property animator
// runs. Outside any block, or inside `performWithoutAnimation`, changes happen at once.
class AnimationTransaction {
public:
    virtual ~AnimationTransaction() = default;
    // Animates `keyPath` of `layer` from its value on screen now to the model value just set.
    virtual void animate(Layer& layer, const std::string& keyPath, const AnimationValue& from,
                         const AnimationValue& to) = 0;
    // A change that is not a layer property; it is applied with the progress of the animation.
    virtual void animateCustom(std::function<void(double progress)> apply) { apply(1); }

    static AnimationTransaction* current();
    static void push(AnimationTransaction* transaction);
    static void pop();
};

// Pushes a transaction for the scope.
class TransactionScope {
public:
    explicit TransactionScope(AnimationTransaction* transaction) { AnimationTransaction::push(transaction); }
    ~TransactionScope() { AnimationTransaction::pop(); }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
};

// Records a model change of a layer property with the current transaction, if any.
void layerPropertyWillChange(Layer& layer, const std::string& keyPath, const AnimationValue& from,
                             const AnimationValue& to);

// The window whose tree a layer is drawn in, if any.
Window* windowOfLayer(const Layer& layer);

} // namespace detail

} // namespace kit
