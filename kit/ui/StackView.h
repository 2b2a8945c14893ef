#pragma once

#include "kit/ui/View.h"

#include <vector>

namespace kit {

// Lines its arranged subviews up along an axis by making their constraints: ends pinned to the stack,
// neighbours `spacing` apart, sizes as the distribution says, the other axis as the alignment says.
// Hidden arranged views collapse and take no spacing.
class StackView : public View {
public:
    enum class Distribution { fill, fillEqually, fillProportionally, equalSpacing };
    enum class Alignment { fill, leading, center, trailing };
    static constexpr Alignment top = Alignment::leading;
    static constexpr Alignment bottom = Alignment::trailing;

    StackView();
    explicit StackView(std::vector<std::shared_ptr<View>> arrangedSubviews);

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis);
    Distribution distribution() const { return distribution_; }
    void setDistribution(Distribution distribution);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(std::shared_ptr<View> view);
    void insertArrangedSubview(std::shared_ptr<View> view, size_t index);
    // The view stays a subview; it only stops being arranged.
    void removeArrangedSubview(const View* view);

    void willRemoveSubview(View* subview) override;
    void didMoveToWindow() override;
    std::string typeName() const override { return "StackView"; }

protected:
    void subviewHiddenDidChange(View& subview) override;
    void subviewIntrinsicContentSizeDidChange(View& subview) override;

private:
    struct Attributes;
    Attributes attributes() const;
    // In a window the rebuild waits for the engine's next solve; elsewhere it happens at once.
    void rebuildConstraints();
    void rebuildConstraintsNow();
    void addAlongAxis(const std::vector<View*>& visible, const Attributes& a, ConstraintList& out);
    void addSizes(const std::vector<View*>& visible, const Attributes& a, ConstraintList& out);
    void addAcrossAxis(View& view, const Attributes& a, ConstraintList& out);
    void addHidden(View& view, const Attributes& a, ConstraintList& out);

    LayoutAxis axis_ = LayoutAxis::horizontal;
    Distribution distribution_ = Distribution::fill;
    Alignment alignment_ = Alignment::fill;
    double spacing_ = 0;
    std::vector<std::shared_ptr<View>> arranged_;
    ConstraintList generated_;
    std::vector<std::shared_ptr<LayoutGuide>> spacers_;
    bool rebuildPending_ = false;
};

} // namespace kit
