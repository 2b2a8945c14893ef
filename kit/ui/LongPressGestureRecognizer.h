#pragma once

#include "kit/ui/GestureRecognizer.h"

#include <memory>

namespace kit {

class Timer;

// A touch held still for `minimumPressDuration` begins the gesture; moving more than `allowableMovement`
// before then fails it. Once begun, every movement is a change, however far it goes. A duration of 0
// begins at touch-down, so the recognizer acts as a drag that starts on contact.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    LongPressGestureRecognizer();
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    std::string typeName() const override { return "LongPressGestureRecognizer"; }

protected:
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void reset() override;

private:
    void stopWaiting();

    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    Point start_;
    std::shared_ptr<Timer> timer_;
};

} // namespace kit
