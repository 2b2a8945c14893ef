/*
 * Lets the golfer move and resize the scorecard overlay on the finished video and change its
 * colour and transparency. The pan handlers turn each gesture step into a change of the overlay's
 * layout constraint constants, then lay the view out at once. The minus and plus controls step the
 * percentage shown in the field, and that percentage sets the alpha of the overlay's background. A
 * colour change keeps the current transparency and picks the text frames to match.
 */
#include "src/export/FinalVideoViewController.h"

#include "kit/graphics/SymbolImage.h"

#include <algorithm>
#include <string>

namespace tarvel {

namespace {

// Percentage points per tap. Steps are refused once the field reads at or past either end of the
// 35 to 100 range.
constexpr int transparencyStep = 5;
constexpr int lowestTransparency = 35;
constexpr int highestTransparency = 100;

} // namespace

void FinalVideoViewController::handleScorecardPanGesture(kit::PanGestureRecognizer& recognizer)
{
    using State = kit::GestureRecognizer::State;
    if (recognizer.state() != State::began && recognizer.state() != State::changed)
        return;
    kit::Point travel = recognizer.translationIn(videoView.get());
    scorecardCenterXConstraint->setConstant(scorecardCenterXConstraint->constant() + travel.x);
    scorecardCenterYConstraint->setConstant(scorecardCenterYConstraint->constant() + travel.y);
    // Resetting the translation makes each callback report only the movement since the last one,
    // so adding it to the constants never counts a stretch twice.
    recognizer.setTranslation({0, 0}, videoView.get());
    view()->layoutIfNeeded();
}

void FinalVideoViewController::handleResizeGesture(kit::PanGestureRecognizer& recognizer)
{
    using State = kit::GestureRecognizer::State;
    switch (recognizer.state()) {
    case State::changed: {
        kit::Point travel = recognizer.translationIn(videoView.get());
        // The height follows the width, so a narrowing stops before the overlay would turn inside out.
        double proportional = videoView->bounds().width() * scorecardWidthConstraint->multiplier();
        // A vertical drag counts a quarter as much as a horizontal one: dragging down 40 points
        // widens the overlay by 10.
        double widened = scorecardWidthConstraint->constant() + travel.x + 0.25 * travel.y;
        // The overlay's width is the proportional part plus this constant, so the floor keeps the
        // sum at least minimumOverlayWidth. With a 400-point video, a multiplier of 0.5 and a
        // minimum of 100, the constant cannot go below -100.
        scorecardWidthConstraint->setConstant(std::max(widened, minimumOverlayWidth - proportional));
        recognizer.setTranslation({0, 0}, videoView.get());
        view()->layoutIfNeeded();
        break;
    }
    case State::began:
        kit::View::animate(0.2, [this] { updateResizeDot("arrow.up.left.and.arrow.down.right", 16); });
        break;
    case State::ended:
        kit::View::animate(0.2, [this] { updateResizeDot("circle.fill", 5); });
        break;
    default:
        break;
    }
}

void FinalVideoViewController::updateResizeDot(const std::string& symbolName, double pointSize)
{
    resizeDotView->setImage(kit::symbolImage(symbolName, {pointSize}));
    view()->layoutIfNeeded();
}

void FinalVideoViewController::minusTapped() { stepTransparency(-transparencyStep); }

void FinalVideoViewController::plusTapped() { stepTransparency(transparencyStep); }

void FinalVideoViewController::stepTransparency(int step)
{
    int shown = 0;
    try {
        // Text that does not start with a number throws, and the tap is then ignored with nothing
        // changed.
        shown = std::stoi(percentField->text());
    } catch (const std::exception&) {
        return;
    }
    // The steps stop at the ends of the range rather than clamping into it.
    if ((step < 0 && shown <= lowestTransparency) || (step > 0 && shown >= highestTransparency))
        return;
    int next = shown + step;
    percentField->setText(std::to_string(next));
    // Stored as a fraction, so 95 followed by plus gives 100 in the field and an alpha of 1.0.
    scorecardTransparency = next / 100.0;
    scorecardImageView->setBackgroundColor(scorecardColor.withAlphaComponent(scorecardTransparency));
}

void FinalVideoViewController::colorChanged()
{
    const auto& chosen = colorWell->selectedColor();
    if (!chosen)
        return;
    // The new colour is applied with the current transparency, so changing the colour never resets
    // the alpha.
    scorecardImageView->setBackgroundColor(chosen->withAlphaComponent(scorecardTransparency));
    scorecardColor = *chosen;
    // Dark backgrounds get the white-text frames, light ones the black-text frames.
    isWhite = chosen->light().luma() < 0.6;
    // Runs after isWhite is updated, so the preview uses the frames for the new colour.
    updateScorecardPreview();
}

} // namespace tarvel
