#pragma once

#include "kit/graphics/Animation.h"
#include "kit/ui/ViewAnimation.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit {

class Layer;
class Timer;

// An animation that can be scrubbed: its changes can be shown at any fraction, paused there, run on to
// the end, or stopped where they stand. Changes are made by animation blocks, as with `View::animate`.
class PropertyAnimator : public std::enable_shared_from_this<PropertyAnimator> {
public:
    enum class State { inactive, active, stopped };
    enum class Position { end, start, current };

    static std::shared_ptr<PropertyAnimator> make(double duration, AnimationCurve curve,
                                                  std::function<void()> animations = {});
    ~PropertyAnimator();

    void addAnimations(std::function<void()> animations);
    void addCompletion(std::function<void(Position)> completion);

    State state() const { return state_; }
    bool isRunning() const { return running_; }
    double duration() const { return duration_; }
    double fractionComplete() const { return fraction_; }
    // Makes the animator active and paused at the fraction.
    void setFractionComplete(double fraction);

    void startAnimation();
    void pauseAnimation();
    // Without finishing: the values stay where they are, no completion runs and the animator is inactive
    // again. Otherwise it waits in the stopped state for `finishAnimation`.
    void stopAnimation(bool withoutFinishing);
    void finishAnimation(Position position);

    PropertyAnimator(double duration, AnimationCurve curve);

private:
    struct LayerChange {
        std::weak_ptr<Layer> layer;
        std::string keyPath;
        AnimationValue from, to;
    };
    class Capture;

    void activate();
    void runPendingBlocks();
    void show(double fraction);
    void tick();
    void stopTimer();
    void clearLayerAnimations();
    void keepShownValues();
    void finish(Position position);

    double duration_;
    TimingFunction timing_;
    State state_ = State::inactive;
    bool running_ = false;
    double fraction_ = 0;
    double runStartTime_ = 0;
    double runStartFraction_ = 0;
    std::vector<std::function<void()>> pendingBlocks_;
    std::vector<std::function<void(Position)>> completions_;
    std::vector<LayerChange> layerChanges_;
    std::vector<std::function<void(double)>> customChanges_;
    std::shared_ptr<Timer> timer_;
    std::string keyPrefix_;
};

} // namespace kit
