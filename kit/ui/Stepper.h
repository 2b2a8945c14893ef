#pragma once

#include "kit/ui/Control.h"

namespace kit {

// A − and + pair of the platform's look (94 × 32) that steps a value between a minimum and a maximum. A
// touch on either half steps at once and sends value changed; the half that would leave the range is
// greyed and does nothing (unless the value wraps).
class Stepper : public Control {
public:
    Stepper();

    double value() const { return value_; }
    // Clamped to the range.
    void setValue(double value);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double maximum);
    double stepValue() const { return step_; }
    void setStepValue(double step);
    bool wraps() const { return wraps_; }
    void setWraps(bool wraps);

    // What a touch on the half would do, as a tap on it does.
    void increment();
    void decrement();

    Size intrinsicContentSize() const override { return size; }
    Size sizeThatFits(Size) const override { return size; }
    bool beginTracking(const Touch& touch, const Event* event) override;
    bool continueTracking(const Touch& touch, const Event* event) override;
    void endTracking(const Touch* touch, const Event* event) override;
    void cancelTracking(const Event* event) override;
    void draw(QPainter& painter, const RenderContext& context) const override;
    std::string typeName() const override { return "Stepper"; }

    static constexpr Size size{94, 32};

private:
    enum class Half { none, minus, plus };

    Rect body() const;
    Half halfAt(Point point) const;
    bool canStep(Half half) const;
    void step(Half half);

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 100;
    double step_ = 1;
    bool wraps_ = false;
    Half pressed_ = Half::none;
};

} // namespace kit
